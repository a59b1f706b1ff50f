/*
 * Supplies the parts the measuring windows are built from: the Refresh button, flat buttons,
 * setting labels, channel options and the painted icons. A click goes through RefreshPress to the
 * cycle of the window's kind, and the cycle calls back through ShowStopPictures and
 * SetRefreshEnabled, so the button's look follows the cycle and not the click. Positions are given
 * in twips and turned into pixels when a widget is placed.
 */
#include "measure/RefreshWindow.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRadioButton>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "core/MouseControl.h"
#include "core/Twips.h"

namespace tv {
namespace {

// The Refresh button's pictures: a green turning arrow, or a red stop square during an
// automatic refresh.
QIcon RefreshPicture(bool stop) {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  if (stop) {
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(5, 5, 13, 13);
  } else {
    p.setPen(QPen(QColor(0, 140, 0), 3));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 60 through 280 degrees to 340, leaving an 80 degree gap at the right, by the
    // arrowhead.
    p.drawArc(4, 4, 16, 16, 60 * 16, 280 * 16);
    p.setBrush(QColor(0, 140, 0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(14, 1), QPoint(21, 5), QPoint(14, 9)}));
  }
  // Painting must have ended before the pixmap is handed to the icon.
  p.end();
  return QIcon(pix);
}

}  // namespace

QIcon MeasureIcon(int index) {
  // Drawn once: every load shows the same 18 icons, so the icon cache keeps one picture of each.
  static QIcon icons[kMeasureValueCount + 1];
  // Checked before the cache is touched; the array has one place more than there are icons, so the
  // index is used directly and place 0 stays empty.
  if (index < 1 || index > kMeasureValueCount) return {};
  if (!icons[index].isNull()) return icons[index];
  // A small badge per measurement: its family's colour and its row number.
  static const QColor kColours[4] = {{40, 110, 200}, {200, 120, 30}, {40, 150, 70}, {150, 60, 170}};
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  // Icons 1 to 8 take the first colour, 11 the second, 12 to 16 the third, and 9, 10, 17 and 18
  // the fourth. The ranges are written out here, so a family changed in kMeasureRows does not
  // change the colour.
  const int family = index <= 8 ? 0 : (index == 11 ? 1 : (index >= 12 && index <= 16 ? 2 : 3));
  p.setPen(kColours[family].darker(150));
  p.setBrush(kColours[family]);
  p.drawRoundedRect(0, 0, 15, 15, 3, 3);
  QFont f = p.font();
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(index));
  p.end();
  icons[index] = QIcon(pix);
  return icons[index];
}

RefreshWindow::RefreshWindow(RefreshKind kind, QSize designTwips, QWidget* parent)
    : SheetItemWindow(kind == RefreshKind::Measure ? ItemKind::Measure : ItemKind::Data, designTwips, parent),
      kind_(kind) {
  cmdRefresh = new QToolButton(this);
  cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
  cmdRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  cmdRefresh->setAutoRaise(true);
  cmdRefresh->setIcon(RefreshPicture(false));
  FollowScreenPointer(cmdRefresh);
  connect(cmdRefresh, &QToolButton::clicked, this, &RefreshWindow::RefreshPress);
  setFocusPolicy(Qt::StrongFocus);
}

void RefreshWindow::ShowStopPictures(bool stop) {
  stopShown_ = stop;
  cmdRefresh->setIcon(RefreshPicture(stop));
}

void RefreshWindow::SetRefreshEnabled(bool enabled) { cmdRefresh->setEnabled(enabled); }

void RefreshWindow::RefreshPress() {
  if (Slot() < 0) return;
  Refreshes().Of(kind_).Press(this);
}

void RefreshWindow::Unload() { Refreshes().Of(kind_).WindowUnloaded(this); }

void RefreshWindow::PlaceList(QWidget* list) {
  // A window of 5835 by 5730 twips gives a list of 5635 by 4730, which leaves 100 twips free at
  // the left, right and bottom.
  const int w = PxToTwips(width()) - 200, h = PxToTwips(height()) - 1000;
  if (w > 0 && h > 0) list->setGeometry(TwipsRect(100, 900, w, h));
}

QToolButton* RefreshWindow::FlatButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setGeometry(place);
  b->setAutoRaise(true);
  return b;
}

QLabel* RefreshWindow::SettingLine(const QRect& place, const QColor& back, const QColor& text) {
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("SettingLabel"));
  label->setGeometry(place);
  label->setFrameShape(QFrame::Box);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, back);
  pal.setColor(QPalette::WindowText, text);
  label->setPalette(pal);
  return label;
}

QRadioButton* RefreshWindow::ChannelOption(QWidget* parent, int index, const QString& text, const QRect& place) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(QStringLiteral("OptionCH(%1)").arg(index));
  option->setAutoExclusive(false);
  option->setGeometry(place);
  return option;
}

void RefreshWindow::SelectOption(QAbstractButton* option, std::initializer_list<QAbstractButton*> all) {
  // Without auto-exclusion a click on the checked option clears it, and this checks it again.
  // setChecked does not emit clicked, so handlers of that signal are not called back from here.
  for (QAbstractButton* b : all) b->setChecked(b == option);
}

}  // namespace tv
