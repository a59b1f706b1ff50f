#include "record/RecordDraw.h"

#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "core/FrameState.h"
#include "core/ReplicaFont.h"
#include "text/StringFunc.h"
#include "text/WindowTexts.h"

namespace tv {
namespace {

const QColor kGrey(192, 192, 192);
const QColor kOrange(255, 128, 0);

int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

// Plain pixel drawing straight into the image's rows: the same pixels on every machine.
class Pixels {
 public:
  explicit Pixels(QImage& image) : image_(image), w_(image.width()), h_(image.height()) {}
  void Colour(const QColor& c) { rgb_ = c.rgb(); }
  void Width(int w) { width_ = w; }
  void Point(double x, double y) { Set(Px(x), Px(y)); }
  void Line(double x0, double y0, double x1, double y1) { LineInt(Px(x0), Px(y0), Px(x1), Px(y1)); }
  void LineInt(int x0, int y0, int x1, int y1) {
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const bool steep = -dy > dx;
    for (int err = dx + dy;;) {
      Set(x0, y0);
      if (width_ > 1) steep ? Set(x0 + 1, y0) : Set(x0, y0 + 1);
      if (x0 == x1 && y0 == y1) break;
      const int e2 = 2 * err;
      if (e2 >= dy) { err += dy; x0 += sx; }
      if (e2 <= dx) { err += dx; y0 += sy; }
    }
  }
  // A closed outline through the points.
  void Outline(std::initializer_list<QPointF> pts) {
    const QPointF* prev = nullptr;
    for (const QPointF& p : pts) {
      if (prev) Line(prev->x(), prev->y(), p.x(), p.y());
      prev = &p;
    }
  }

 private:
  void Set(int x, int y) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = rgb_;
  }
  QImage& image_;
  int w_, h_;
  QRgb rgb_ = 0xff000000;
  int width_ = 1;
};

void Text(QPainter& p, int x, int y, const QString& text, const QColor& colour, bool bold) {
  p.setFont(ReplicaFont(bold));
  p.setPen(colour);
  p.drawText(QRect(x, y, 4096, 64), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

QColor FrameColour(const QColor& held, const QColor& standard) { return held.isValid() ? held : standard; }

double PlotW(const QImage& i) { return i.width() - 50; }
double PlotH(const QImage& i) { return i.height() - 50; }

QImage Blank(QSize size, const QColor& background) {
  QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(background);
  return image;
}

}  // namespace

QColor RecordBackground(bool colour) { return colour ? QColor(0, 0, 0) : QColor(255, 255, 255); }

QColor RecordTraceColour(const RecordItem& item) {
  if (!item.ColourDisplay) return Qt::black;
  if (item.Channel == QLatin1String("CH1")) return FrameColour(Frame().Ch1Colour, QColor(255, 255, 0));
  if (item.Channel == QLatin1String("CH2")) return FrameColour(Frame().Ch2Colour, QColor(0, 255, 255));
  return Qt::black;
}

void DrawRecordGraticule(QImage& image, bool colour) {
  const double W = PlotW(image), H = PlotH(image);
  Pixels px(image);
  px.Colour(colour ? kGrey : Qt::black);
  px.Width(2);
  px.Line(26, 26, W + 25, 26);
  px.Line(26, 25, 26, H + 24);
  px.Line(26, H + 24, W + 25, H + 24);
  px.Line(W + 24, 26, W + 25, H + 24);
  px.Width(1);
  px.Line(25, 25 + H / 2, 25 + W, 25 + H / 2);
  px.Line(25 + W / 2, 25, 25 + W / 2, 25 + H);
  const double y0 = 24 + (H - 1) / 2;
  for (int i = 1; i <= 59; ++i) {
    const double x = 25 + i * W / 60;
    const bool major = i % 5 == 0;
    px.Point(x, 27), px.Point(x, 28);
    px.Point(x, H + 22), px.Point(x, H + 21);
    if (major) {
      px.Point(x, 29), px.Point(x, 30);
      px.Point(x, H + 20), px.Point(x, H + 19);
      px.Line(x, y0 - 1, x, y0 + 6);
    } else {
      px.Line(x, y0, x, y0 + 5);
    }
  }
  const double x0 = 23 + W / 2;
  for (int i = 1; i <= 39; ++i) {
    const double y = 25 + i * H / 40;
    const bool major = i % 5 == 0;
    px.Point(27, y), px.Point(28, y);
    px.Point(W + 22, y), px.Point(W + 21, y);
    if (major) {
      px.Point(29, y), px.Point(30, y);
      px.Point(W + 20, y), px.Point(W + 19, y);
      px.Line(x0 - 1, y, x0 + 6, y);
    } else {
      px.Line(x0, y, x0 + 5, y);
    }
  }
  // The dotted rows stop at H and the columns at W (not at the far edges), so the bottom and
  // right edges never get dots.
  for (int k = 0; 25 + k * H / 8 <= H; ++k)
    for (int j = 0; j <= 60; ++j) px.Point(25 + j * W / 60, 25 + k * H / 8);
  for (int k = 0; 25 + k * W / 12 <= W; ++k)
    for (int j = 0; j <= 40; ++j) px.Point(25 + k * W / 12, 25 + j * (H - 1) / 40);
  QPainter p(&image);
  Text(p, 25, 10, QStringLiteral("VEXAL"), colour ? kOrange : Qt::black, true);
}

void DrawRecordChannelInfo(QImage& image, const QColor& colour, const QString& channelText,
                           const QString& offsetText, const QString& voltDivText) {
  const double W = PlotW(image), H = PlotH(image);
  const double off = ParseVoltageReply(offsetText), vdiv = ParseVoltageReply(voltDivText);
  const bool ch1 = channelText == QLatin1String("CH1");
  // A volts/div that reads 0 has no level to mark; the texts still show.
  const double yOff = vdiv != 0 ? H / 2 - off / vdiv * H / 8 : 0;
  const bool marker = yOff > 0 && yOff < H;
  const double y = yOff + 20;
  if (marker) {
    Pixels px(image);
    px.Colour(colour);
    px.Outline({{6, y}, {19, y}, {23, y + 5}, {19, y + 10}, {6, y + 10}, {6, y}});
  }
  QPainter p(&image);
  if (marker) Text(p, 10, Px(y - 1), ch1 ? QStringLiteral("1") : QStringLiteral("2"), colour, false);
  const int textY = Px(H + 31);
  Text(p, 25, textY, ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 "), colour, true);
  Text(p, Px(W * 5 / 60 + 25), textY, QStringLiteral("Volt/Div: ") + voltDivText, colour, true);
  Text(p, Px(W * 18 / 60 + 25), textY, QStringLiteral("Offset: ") + offsetText, colour, true);
}

void DrawRecordTimeInfo(QImage& image, bool colour, const QString& timeDivText, const QString& delayText) {
  const double W = PlotW(image), H = PlotH(image);
  const double delay = ParseTimeReply(delayText), tdiv = ParseTimeReply(timeDivText);
  const QColor marker = colour ? kOrange : Qt::black;
  // A time/div that reads 0 has no trigger position; the texts still show.
  const double xT = tdiv != 0 ? W / 2 - delay / tdiv * W / 12 : 0;
  const bool marked = xT > 0 && xT < W;
  const double m = xT + 21;
  if (marked) {
    Pixels px(image);
    px.Colour(marker);
    const double c = W / 2 + 21;
    px.Outline({{c, 26}, {c + 8, 26}, {c + 4, 30}, {c, 26}});
    px.Outline({{m, 30}, {m + 8, 30}, {m + 8, 40}, {m + 4, 44}, {m, 40}, {m, 30}});
  }
  QPainter p(&image);
  if (marked) Text(p, Px(m + 1), 31, QStringLiteral("T"), marker, false);
  const int y = Px(H + 31);
  Text(p, Px(W * 45 / 60 + 25), y, QStringLiteral("Delay: ") + delayText, marker, false);
  Text(p, Px(W / 2 + 25), y, QStringLiteral("TimeDiv: ") + timeDivText, colour ? Qt::white : Qt::black, true);
}

void DrawRecordTrace(QImage& image, const QColor& colour, const QList<std::int16_t>& samples, int currentFrame,
                     int pointsAcross) {
  const double W = PlotW(image), H = PlotH(image);
  const qsizetype base = qsizetype(currentFrame - 1) * kRecordFrameSize;
  // Only a frame the samples hold whole is drawn.
  if (currentFrame < 1 || base + kRecordFrameSize > samples.size() || pointsAcross <= 0) return;
  const std::int16_t* s = samples.constData() + base;
  const double scale = H / 200;
  Pixels px(image);
  px.Colour(colour);
  // Samples 213 and 214 share the left edge; each later one moves W / pointsAcross on.
  int x = 25, y = Px(25 + s[214] * scale);
  px.LineInt(25, Px(25 + s[213] * scale), x, y);
  const double g0 = 25 + W / 300, step = W / pointsAcross;
  for (int i = 0, k = 215; k < kRecordFrameSize; ++i, ++k) {
    const double g = g0 + i * step;
    if (g > W + 24 + 1e-9) break;
    const int nx = Px(g - 0.1), ny = Px(25 + s[k] * scale);
    px.LineInt(x, y, nx, ny);
    x = nx, y = ny;
  }
}

QImage DrawRecordEmptyPlot(const RecordItem& item, QSize size) {
  QImage image = Blank(size, RecordBackground(item.ColourDisplay));
  DrawRecordGraticule(image, item.ColourDisplay);
  return image;
}

QImage DrawRecordFrame(const RecordItem& item, QSize size) {
  QImage image = DrawRecordEmptyPlot(item, size);
  const QColor trace = RecordTraceColour(item);
  DrawRecordChannelInfo(image, trace, item.Channel, item.Offset, item.VoltDiv);
  DrawRecordTimeInfo(image, item.ColourDisplay, item.TimeDiv, item.Delay);
  DrawRecordTrace(image, trace, item.Samples, item.CurrentFrame, 600);
  return image;
}

QString RecordStatusWord(int replayState, int language) {
  switch (replayState) {
    case 0: return RecordStateWord(RecordReplaying, language);
    case 1: return RecordStateWord(RecordPaused, language);
    case 2: return RecordStateWord(RecordStopped, language);
    default: return {};
  }
}

QImage DrawRecordStatus(QSize size, const QString& word, const QString& counter) {
  QImage image = Blank(size, Qt::black);
  QPainter p(&image);
  Text(p, 30, 8, word, Qt::white, true);
  if (!counter.isEmpty()) Text(p, image.width() - 70, 8, counter, QColor(0, 255, 0), true);
  return image;
}

QString RecordCounterText(const RecordItem& item) {
  return QString::number(item.CurrentFrame) + QLatin1Char('/') + QString::number(item.LastFrame);
}

}  // namespace tv
