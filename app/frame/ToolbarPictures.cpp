/*
 * Supplies the program's small pictures, painted in code where no theme icon is used. ToolbarIcon
 * asks the desktop theme first and falls back to DrawnToolbarPicture, which picks a drawing by key
 * and shares the helpers Page and Screen. The lamp and the product picture are drawn separately,
 * the latter from rectangles that ProductPictureLayout computes beforehand. The painters draw in
 * order, so later shapes cover earlier ones.
 */
#include "frame/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>
#include <algorithm>
#include <initializer_list>

namespace tv {
namespace {

// Theme names tried in order for each key; keys without a fitting theme picture are drawn.
QStringList ThemeNames(const QString& key) {
  if (key == QLatin1String("New")) return {QStringLiteral("document-new")};
  if (key == QLatin1String("Open")) return {QStringLiteral("document-open")};
  if (key == QLatin1String("Save")) return {QStringLiteral("document-save-all"), QStringLiteral("document-save")};
  if (key == QLatin1String("Connect")) return {QStringLiteral("network-transmit-receive"), QStringLiteral("network-wired")};
  if (key == QLatin1String("Disconnect")) return {QStringLiteral("network-offline")};
  if (key == QLatin1String("Setting")) return {QStringLiteral("preferences-system")};
  return {};
}

// A page with its top right corner cut off: at width 14 the cut is 4.2 units. The outline uses the
// pen the caller has set.
void Page(QPainter& p, const QRectF& r, const QColor& fill) {
  QPainterPath path;
  const qreal fold = r.width() * 0.3;
  path.moveTo(r.topLeft());
  path.lineTo(r.right() - fold, r.top());
  path.lineTo(r.right(), r.top() + fold);
  path.lineTo(r.bottomRight());
  path.lineTo(r.bottomLeft());
  path.closeSubpath();
  p.setBrush(fill);
  p.drawPath(path);
}

// A small screen with a trace, the common ground of the instrument pictures.
void Screen(QPainter& p, const QRectF& r, const QColor& trace, int kind) {
  p.setBrush(QColor(20, 30, 40));
  p.drawRoundedRect(r, 2, 2);
  QPen pen(trace, 1.6);
  p.setPen(pen);
  QPolygonF line;
  // Twenty-one points span the screen with a margin of 2 at both sides. Since y grows downward, a
  // negative offset lifts the trace.
  for (int i = 0; i <= 20; ++i) {
    const qreal x = r.left() + 2 + (r.width() - 4) * i / 20.0;
    qreal y = r.center().y();
    switch (kind) {
      // The angle reaches 4 pi at i = 20, which makes two full periods.
      case 0: y += std::sin(i * M_PI / 5.0) * r.height() * 0.3; break;      // sine
      // The level changes every five points: 0 to 4 are high, 5 to 9 low, and so on.
      case 1: y += ((i / 5) % 2 ? 1 : -1) * r.height() * 0.25; break;        // square
      // The factors run -2, 0, 2, -1, 1 and repeat, a jagged line that comes out the same on every
      // drawing.
      default: y += ((i * 7) % 5 - 2) * r.height() * 0.08; break;            // busy record
    }
    line << QPointF(x, y);
  }
  p.drawPolyline(line);
  // Restores a thin pen for the shapes a caller draws next. The brush stays dark, so a caller must
  // set its own before filling anything else.
  p.setPen(QPen(Qt::black, 1));
}

}  // namespace

QIcon ToolbarIcon(const QString& key) {
  // The first name the theme has wins. A key with no names skips the loop and is drawn.
  for (const QString& name : ThemeNames(key)) {
    if (QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  }
  return QIcon(DrawnToolbarPicture(key));
}

QPixmap DrawnToolbarPicture(const QString& key, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // The drawings below use a 24 by 24 grid whatever the size; at size 48 one unit covers two
  // pixels, pen widths included.
  p.scale(size / 24.0, size / 24.0);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  const QRectF page(5, 2, 14, 20);
  if (key == QLatin1String("New")) {
    Page(p, page, Qt::white);
    p.setBrush(QColor(250, 200, 40));
    p.drawEllipse(QPointF(18, 6), 3.5, 3.5);
  } else if (key == QLatin1String("Open")) {
    p.setBrush(QColor(230, 190, 90));
    p.drawRect(QRectF(2, 7, 20, 13));
    p.setBrush(QColor(250, 215, 120));
    p.drawPolygon(QPolygonF({QPointF(5, 11), QPointF(23, 11), QPointF(20, 20), QPointF(2, 20)}));
  } else if (key == QLatin1String("Save")) {
    // Two disks, the second shifted by 5 units and painted over the first, stand for saving
    // several documents.
    for (int k : {0, 1}) {
      const QRectF d(2 + k * 5, 2 + k * 5, 15, 15);
      p.setBrush(QColor(60, 90, 160));
      p.drawRoundedRect(d, 1.5, 1.5);
      p.setBrush(Qt::white);
      p.drawRect(QRectF(d.left() + 3, d.top(), 9, 5));
    }
  } else if (key == QLatin1String("Connect") || key == QLatin1String("Disconnect")) {
    const bool on = key == QLatin1String("Connect");
    p.setPen(QPen(QColor(40, 40, 40), 2.2));
    // The cables go first so that the plug halves cover their inner ends. Connected, the halves
    // span 6 to 12 and 12 to 18 and touch; disconnected, they span 4 to 10 and 14 to 20, leaving a
    // gap of 4.
    p.drawLine(QPointF(2, 12), QPointF(on ? 9 : 7, 12));
    p.drawLine(QPointF(on ? 15 : 17, 12), QPointF(22, 12));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(on ? QColor(60, 170, 60) : QColor(190, 60, 50));
    p.drawRoundedRect(QRectF(on ? 6 : 4, 8, 6, 8), 1, 1);
    p.drawRoundedRect(QRectF(on ? 12 : 14, 8, 6, 8), 1, 1);
  } else if (key == QLatin1String("Controller") || key == QLatin1String("Program")) {
    // The instrument's face, screen and two knobs; also the program's icon.
    p.setBrush(QColor(200, 200, 205));
    p.drawRoundedRect(QRectF(1, 4, 22, 16), 2, 2);
    Screen(p, QRectF(3, 6, 11, 12), QColor(255, 255, 0), 0);
    p.setBrush(QColor(90, 90, 100));
    p.drawEllipse(QPointF(18.5, 9), 2.2, 2.2);
    p.drawEllipse(QPointF(18.5, 15.5), 2.2, 2.2);
  } else if (key == QLatin1String("DataSheet") || key == QLatin1String("DataBrowser")) {
    // The branch lines are drawn before the boxes, which then cover their ends.
    p.setPen(QPen(QColor(40, 40, 40), 1.2));
    p.drawLine(QPointF(5, 6), QPointF(5, 19));
    p.drawLine(QPointF(5, 12), QPointF(10, 12));
    p.drawLine(QPointF(5, 19), QPointF(10, 19));
    p.setPen(QPen(QColor(40, 40, 40), 1));
    p.setBrush(QColor(230, 190, 90));
    p.drawRect(QRectF(2, 2, 7, 5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(10, 9, 11, 6));
    p.drawRect(QRectF(10, 16, 11, 6));
  } else if (key == QLatin1String("Wave")) {
    Screen(p, QRectF(1, 3, 22, 18), QColor(255, 255, 0), 0);
  } else if (key == QLatin1String("Measure")) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 3, 20, 18));
    p.setPen(QPen(QColor(0, 120, 200), 2));
    // Four bars at heights 7, 11, 15 and 19, alternately long and short, like lines of text.
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(5, 7 + i * 4), QPointF(i % 2 ? 14 : 19, 7 + i * 4));
  } else if (key == QLatin1String("Data")) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(2, 3, 20, 18));
    for (int i = 1; i < 4; ++i) p.drawLine(QPointF(2, 3 + i * 4.5), QPointF(22, 3 + i * 4.5));
    p.drawLine(QPointF(9, 3), QPointF(9, 21));
  } else if (key == QLatin1String("Record")) {
    Screen(p, QRectF(1, 3, 22, 18), QColor(0, 255, 255), 1);
    p.setBrush(QColor(220, 40, 40));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(18, 7), 3, 3);
  } else if (key == QLatin1String("MemoryWave")) {
    Screen(p, QRectF(1, 3, 22, 18), QColor(0, 255, 0), 2);
  } else if (key == QLatin1String("Setting")) {
    p.setBrush(QColor(150, 150, 160));
    p.translate(12, 12);
    // Eight teeth, 45 degrees apart around the centre, bring the rotation back to its start. They
    // reach in to radius 6, so the hub of radius 7 drawn next hides their inner ends.
    for (int i = 0; i < 8; ++i) {
      p.drawRect(QRectF(-2, -11, 4, 5));
      p.rotate(45);
    }
    p.drawEllipse(QPointF(0, 0), 7, 7);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
  } else {
    // An unknown key still yields a picture, a plain grey page, rather than an empty icon.
    Page(p, page, QColor(220, 220, 220));
  }
  return pm;
}

QPixmap LampPicture(bool connected, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor core = connected ? QColor(40, 220, 60) : QColor(150, 30, 30);
  // The bright centre sits up and to the left of the middle, which makes the lamp look round and
  // lit from that side.
  QRadialGradient g(QPointF(size * 0.38, size * 0.35), size * 0.6);
  g.setColorAt(0, core.lighter(170));
  g.setColorAt(1, core);
  p.setBrush(g);
  p.setPen(QPen(QColor(30, 30, 30), 1));
  // The inset of 1 keeps the outline inside the pixmap.
  p.drawEllipse(QRectF(1, 1, size - 2, size - 2));
  return pm;
}

// For 300 by 208 the screen ends at x = 200 and is 180 high. The strip then starts at 203 and is
// 90 wide, the step is 60 and the diameter min(90, 57) = 57, with centres at y = 44, 104 and 164.
ProductPictureParts ProductPictureLayout(int width, int height) {
  ProductPictureParts parts;
  parts.body = QRectF(4, 4, width - 8, height - 8);
  parts.screen = QRectF(14, 14, width * 0.62, height - 28);
  // The knobs share the strip right of the screen: as wide as the strip allows and as tall as a
  // third of the screen's height, with a gap around each.
  const qreal gap = 3;
  const qreal stripLeft = parts.screen.right() + gap;
  const qreal stripWidth = parts.body.right() - gap - stripLeft;
  const qreal step = parts.screen.height() / 3;
  // Narrow or low pictures can make the strip or the step less the gap negative; the knobs then
  // shrink to nothing instead of getting a negative size.
  const qreal diameter = std::max<qreal>(0, std::min(stripWidth, step - gap));
  for (int i = 0; i < 3; ++i) {
    const QPointF centre(stripLeft + stripWidth / 2, parts.screen.top() + step * (i + 0.5));
    parts.knobs[i] = QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
  }
  return parts;
}

QPixmap ProductPicture(int width, int height) {
  const ProductPictureParts parts = ProductPictureLayout(width, height);
  QPixmap pm(width, height);
  pm.fill(QColor(200, 205, 215));
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(60, 60, 70), 2));
  p.setBrush(QColor(225, 228, 235));
  p.drawRoundedRect(parts.body, 8, 8);
  const QRectF& screen = parts.screen;
  p.setBrush(QColor(10, 20, 30));
  p.drawRect(screen);
  p.setPen(QPen(QColor(60, 70, 80), 1, Qt::DotLine));
  // Seven inner lines here and eleven below divide the screen into 8 rows and 12 columns; the
  // traces are drawn over them.
  for (int i = 1; i < 8; ++i) {
    const qreal y = screen.top() + screen.height() * i / 8;
    p.drawLine(QPointF(screen.left(), y), QPointF(screen.right(), y));
  }
  for (int i = 1; i < 12; ++i) {
    const qreal x = screen.left() + screen.width() * i / 12;
    p.drawLine(QPointF(x, screen.top()), QPointF(x, screen.bottom()));
  }
  QPolygonF ch1, ch2;
  for (int i = 0; i <= 120; ++i) {
    const qreal x = screen.left() + screen.width() * i / 120.0;
    // A period takes 30 steps, so four fit, between 15 and 45 percent of the screen height. The
    // square trace below stays between 62 and 82 percent, so the two never cross.
    ch1 << QPointF(x, screen.top() + screen.height() * (0.3 + 0.15 * std::sin(i * M_PI / 15)));
    ch2 << QPointF(x, screen.top() + screen.height() * (((i / 20) % 2) ? 0.62 : 0.82));
  }
  p.setPen(QPen(QColor(255, 255, 0), 1.5));
  p.drawPolyline(ch1);
  p.setPen(QPen(QColor(0, 255, 255), 1.5));
  p.drawPolyline(ch2);
  // The pen stays inside each knob's circle, so neighbours never touch.
  p.setPen(QPen(QColor(60, 60, 70), 1));
  p.setBrush(QColor(110, 110, 120));
  for (const QRectF& knob : parts.knobs) p.drawEllipse(knob.adjusted(0.5, 0.5, -0.5, -0.5));
  return pm;
}

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is painted from the shapes, so small icons are not shrunken copies of a large one.
  for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(DrawnToolbarPicture(QStringLiteral("Program"), size));
  return icon;
}

}  // namespace tv
