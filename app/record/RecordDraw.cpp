/*
 * Draws a recorded frame and the status line into images. A plot is built in layers: background,
 * graticule, channel marker and texts, time marks and texts, then the trace. The layers under the
 * trace come from the caller's GridCache under a key naming what they show, so a replay step with
 * unchanged texts draws only the trace anew. DrawRecordFrameOver goes further and puts back only
 * the last trace's pixels, so it needs the same picture, cache and DrawnPixels from call to call.
 */
#include "record/RecordDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QGuiApplication>
#include <QStringList>

#include "core/FrameState.h"
#include "wave/ScreenCanvas.h"
#include "text/StringFunc.h"
#include "text/WindowTexts.h"

namespace tv {
namespace {

const QColor kGrey(192, 192, 192);
const QColor kOrange(255, 128, 0);
constexpr QRgb kBlackRgb = 0xff000000;

// Exact halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

// The colour and weight stay set on the canvas after the call.
void Text(ScreenCanvas& c, double x, double y, const QString& text, const QColor& colour, bool bold) {
  c.SetForeground(colour.rgb());
  c.SetBold(bold);
  c.Text(x, y, text);
}

QColor FrameColour(const QColor& held, const QColor& standard) { return held.isValid() ? held : standard; }

// The plot keeps a margin of 25 pixels on each side, which the drawing code adds to its
// coordinates: an image 650 wide has a plot of 600.
double PlotW(const QImage& i) { return i.width() - 50; }
double PlotH(const QImage& i) { return i.height() - 50; }

// `picture` at `size` filled with `background`, keeping its memory when it has the size.
void Blank(QImage& picture, QSize size, const QColor& background) {
  size = size.expandedTo(QSize(1, 1));
  // A picture that shares its pixels is replaced too, because filling it would first copy pixels
  // that are about to be overwritten.
  if (picture.size() != size || picture.format() != QImage::Format_RGB32 || !picture.isDetached())
    picture = QImage(size, QImage::Format_RGB32);
  picture.fill(background);
}

GridKey RecordGridKey(const RecordItem& item, QSize size) {
  return GridKey{size.expandedTo(QSize(1, 1)), 0, item.ColourDisplay, false, false, RecordFont(), QString()};
}

// The cached plot of a frame also holds its scale texts and marks, which change with the item's
// texts and scheme only.
GridKey RecordFrameKey(const RecordItem& item, QSize size) {
  // The trace colour belongs in the key because the marker and texts use it and it can change
  // through Frame() while the item stays the same. The frame number is left out, so a replay step
  // finds the cached plot.
  GridKey key = RecordGridKey(item, size);
  key.more = QStringList{item.Channel, item.Offset, item.VoltDiv, item.TimeDiv, item.Delay,
                         QString::number(RecordTraceColour(item).rgb())}
                 .join(QLatin1Char('\n'));
  return key;
}

void DrawRecordPlot(QImage& image, const RecordItem& item) {
  image.fill(RecordBackground(item.ColourDisplay));
  DrawRecordGraticule(image, item.ColourDisplay);
  const QColor trace = RecordTraceColour(item);
  DrawRecordChannelInfo(image, trace, item.Channel, item.Offset, item.VoltDiv);
  DrawRecordTimeInfo(image, item.ColourDisplay, item.TimeDiv, item.Delay);
}

}  // namespace

QColor RecordBackground(bool colour) { return colour ? QColor(0, 0, 0) : QColor(255, 255, 255); }

QColor RecordTraceColour(const RecordItem& item) {
  if (!item.ColourDisplay) return Qt::black;
  if (item.Channel == QLatin1String("CH1")) return FrameColour(Frame().Ch1Colour, QColor(255, 255, 0));
  if (item.Channel == QLatin1String("CH2")) return FrameColour(Frame().Ch2Colour, QColor(0, 255, 255));
  return Qt::black;
}

// Draws over the image without clearing it. Positions are fractions of W and H, so the twelve by
// eight divisions scale with the picture.
void DrawRecordGraticule(QImage& image, bool colour) {
  const double W = PlotW(image), H = PlotH(image);
  ScreenCanvas px(image, RecordFont());
  px.SetForeground(colour ? kGrey.rgb() : kBlackRgb);
  px.SetWidth(2);
  px.Line(26, 26, W + 25, 26);
  px.Line(26, 25, 26, H + 24);
  px.Line(26, H + 24, W + 25, H + 24);
  px.Line(W + 24, 26, W + 25, H + 24);
  px.SetWidth(1);
  px.Line(25, 25 + H / 2, 25 + W, 25 + H / 2);
  px.Line(25 + W / 2, 25, 25 + W / 2, 25 + H);
  // The centre ticks straddle the axis: with H = 400 it lies at 225 and the short ticks run from
  // 223.5 to 228.5.
  const double y0 = 24 + (H - 1) / 2;
  // Sixty steps over twelve divisions make five to a division. With W = 600 a tick stands every 10
  // pixels and a longer one every 50; steps 0 and 60 are left to the border.
  for (int i = 1; i <= 59; ++i) {
    const double x = 25 + i * W / 60;
    const bool major = i % 5 == 0;
    px.SetPixel(x, 27), px.SetPixel(x, 28);
    px.SetPixel(x, H + 22), px.SetPixel(x, H + 21);
    if (major) {
      px.SetPixel(x, 29), px.SetPixel(x, 30);
      px.SetPixel(x, H + 20), px.SetPixel(x, H + 19);
      px.Line(x, y0 - 1, x, y0 + 6);
    } else {
      px.Line(x, y0, x, y0 + 5);
    }
  }
  const double x0 = 23 + W / 2;
  for (int i = 1; i <= 39; ++i) {
    const double y = 25 + i * H / 40;
    const bool major = i % 5 == 0;
    px.SetPixel(27, y), px.SetPixel(28, y);
    px.SetPixel(W + 22, y), px.SetPixel(W + 21, y);
    if (major) {
      px.SetPixel(29, y), px.SetPixel(30, y);
      px.SetPixel(W + 20, y), px.SetPixel(W + 19, y);
      px.Line(x0 - 1, y, x0 + 6, y);
    } else {
      px.Line(x0, y, x0 + 5, y);
    }
  }
  // The dotted rows stop at H and the columns at W (not at the far edges), so the bottom and
  // right edges never get dots.
  for (int k = 0; 25 + k * H / 8 <= H; ++k)
    for (int j = 0; j <= 60; ++j) px.SetPixel(25 + j * W / 60, 25 + k * H / 8);
  // With W = 600 the columns run from k = 0 to 11: the last is at 575, and the next, 625, is past
  // W.
  for (int k = 0; 25 + k * W / 12 <= W; ++k)
    for (int j = 0; j <= 40; ++j) px.SetPixel(25 + k * W / 12, 25 + j * (H - 1) / 40);
  Text(px, 25, 10, QStringLiteral("VEXAL"), colour ? kOrange : Qt::black, true);
  px.SetBold(false);
}

// The level is half the plot height less the offset in divisions, so a positive offset moves the
// marker up. With H = 400 and an offset of twice the volts/div, yOff is 200 - 2 * 50 = 100.
void DrawRecordChannelInfo(QImage& image, const QColor& colour, const QString& channelText,
                           const QString& offsetText, const QString& voltDivText) {
  const double W = PlotW(image), H = PlotH(image);
  const double off = ParseVoltageReply(offsetText), vdiv = ParseVoltageReply(voltDivText);
  const bool ch1 = channelText == QLatin1String("CH1");
  // A volts/div that reads 0 has no level to mark; the texts still show.
  const double yOff = vdiv != 0 ? H / 2 - off / vdiv * H / 8 : 0;
  // Levels on or beyond the plot's edges get no marker, which also drops the 0 used when volts/div
  // is 0.
  const bool marker = yOff > 0 && yOff < H;
  // The pointer's tip is drawn at y + 5, that is yOff + 25, the level in image coordinates.
  const double y = yOff + 20;
  ScreenCanvas c(image, RecordFont());
  if (marker) {
    c.SetForeground(colour.rgb());
    c.Polygon({{6, y}, {19, y}, {23, y + 5}, {19, y + 10}, {6, y + 10}});
    Text(c, 10, Px(y - 1), ch1 ? QStringLiteral("1") : QStringLiteral("2"), colour, false);
  }
  const int textY = Px(H + 31);
  Text(c, 25, textY, ch1 ? QStringLiteral("CH1 ") : QStringLiteral("CH2 "), colour, true);
  // These texts start in line with ticks 5 and 18, at x = 75 and 205 for W = 600, and so move
  // apart as the plot widens.
  Text(c, Px(W * 5 / 60 + 25), textY, QStringLiteral("Volt/Div: ") + voltDivText, colour, true);
  Text(c, Px(W * 18 / 60 + 25), textY, QStringLiteral("Offset: ") + offsetText, colour, true);
}

// Works like the channel marker but along the top: a positive delay moves the T left of the
// centre. With W = 600 and a delay of twice the time/div, xT is 300 - 2 * 50 = 200.
void DrawRecordTimeInfo(QImage& image, bool colour, const QString& timeDivText, const QString& delayText) {
  const double W = PlotW(image), H = PlotH(image);
  const double delay = ParseTimeReply(delayText), tdiv = ParseTimeReply(timeDivText);
  const QColor marker = colour ? kOrange : Qt::black;
  // A time/div that reads 0 has no trigger position; the texts still show.
  const double xT = tdiv != 0 ? W / 2 - delay / tdiv * W / 12 : 0;
  const bool marked = xT > 0 && xT < W;
  const double m = xT + 21;
  ScreenCanvas c(image, RecordFont());
  if (marked) {
    c.SetForeground(marker.rgb());
    // The triangle stays at the centre while the T moves. Both shapes are 8 wide with the tip 4
    // in, hence 21 here and in m rather than the margin's 25.
    const double top = W / 2 + 21;
    c.Polygon({{top, 26}, {top + 8, 26}, {top + 4, 30}});
    c.Polygon({{m, 30}, {m + 8, 30}, {m + 8, 40}, {m + 4, 44}, {m, 40}});
    Text(c, Px(m + 1), 31, QStringLiteral("T"), marker, false);
  }
  const int y = Px(H + 31);
  Text(c, Px(W * 45 / 60 + 25), y, QStringLiteral("Delay: ") + delayText, marker, false);
  Text(c, Px(W / 2 + 25), y, QStringLiteral("TimeDiv: ") + timeDivText, colour ? Qt::white : Qt::black, true);
  c.SetBold(false);
}

// Joins the frame's samples from 213 on into one line, until the samples or the plot's width run
// out. A value of 0 lies on the plot's top and 200 on its bottom.
void DrawRecordTrace(QImage& image, const QColor& colour, const QList<std::int16_t>& samples, int currentFrame,
                     int pointsAcross, DrawnPixels* drawn) {
  const double W = PlotW(image), H = PlotH(image);
  // Frames count from 1, so frame 3 starts after two whole frames of samples.
  const qsizetype base = qsizetype(currentFrame - 1) * kRecordFrameSize;
  // Only a frame the samples hold whole is drawn.
  if (currentFrame < 1 || base + kRecordFrameSize > samples.size() || pointsAcross <= 0) return;
  const std::int16_t* s = samples.constData() + base;
  const double scale = H / 200;
  ScreenCanvas c(image, RecordFont());
  c.TrackDrawn(drawn);
  c.SetForeground(colour.rgb());
  // Samples 213 and 214 share the left edge; each later one moves W / pointsAcross on.
  c.Line(25, 25 + s[213] * scale, 25, 25 + s[214] * scale);
  // With W = 600 and 600 points across, sample 215 is at g = 27 and each later one a pixel on; the
  // last that fits is sample 812, at 624.
  const double g0 = 25 + W / 300, step = W / pointsAcross;
  for (int i = 0, k = 215; k < kRecordFrameSize; ++i, ++k) {
    const double g = g0 + i * step;
    // The tiny allowance keeps a last point that rounding error puts just past the edge.
    if (g > W + 24 + 1e-9) break;
    // Taking off 0.1 sends exact halves down each time: 30.5 goes to 30 and 31.5 to 31, where Px
    // alone would give 30 and 32.
    c.LineTo(Px(g - 0.1), 25 + s[k] * scale);
  }
}

QFont RecordFont() { return ReplicaFont(); }

QFont RecordStatusFont() { return QGuiApplication::font(); }

void DrawRecordEmptyPlotInto(QImage& picture, GridCache& grid, const RecordItem& item, QSize size) {
  // The callback may draw only what RecordGridKey covers; anything else would go stale in the
  // cache.
  grid.CopyInto(picture, RecordGridKey(item, size), [&](QImage& image) {
    image.fill(RecordBackground(item.ColourDisplay));
    DrawRecordGraticule(image, item.ColourDisplay);
  });
}

void DrawRecordFrameInto(QImage& picture, GridCache& grid, const RecordItem& item, QSize size) {
  grid.CopyInto(picture, RecordFrameKey(item, size), [&](QImage& image) { DrawRecordPlot(image, item); });
  // Drawn on the picture and not in the callback, so the cached plot stays free of traces.
  DrawRecordTrace(picture, RecordTraceColour(item), item.Samples, item.CurrentFrame, 600);
}

QRegion DrawRecordFrameOver(QImage& picture, GridCache& grid, const RecordItem& item, QSize size,
                            DrawnPixels& trace) {
  // Must run before trace is cleared, since the pixels to put back are those noted in it.
  const bool kept = grid.RestoreInto(picture, RecordFrameKey(item, size),
                                     [&](QImage& image) { DrawRecordPlot(image, item); }, trace);
  std::vector<DrawnPixels::Rows> before;
  // The old bands are kept aside so that the returned region covers the erased trace as well as
  // the new one.
  if (kept) before.swap(trace.bands);
  trace.Clear();
  // Sixteen bands across keep the area shown again close to the traces at few rectangles.
  trace.bandWidth = std::max(32, (picture.width() + 15) / 16);
  DrawRecordTrace(picture, RecordTraceColour(item), item.Samples, item.CurrentFrame, 600, &trace);
  return kept ? trace.Region(before) : QRegion(picture.rect());
}

QImage DrawRecordEmptyPlot(const RecordItem& item, QSize size) {
  GridCache grid;
  QImage picture;
  DrawRecordEmptyPlotInto(picture, grid, item, size);
  return picture;
}

QImage DrawRecordFrame(const RecordItem& item, QSize size) {
  GridCache grid;
  QImage picture;
  DrawRecordFrameInto(picture, grid, item, size);
  return picture;
}

// Replay states have their own numbering, so each is mapped by hand to the constant
// RecordStateWord takes.
QString RecordStatusWord(int replayState, int language) {
  switch (replayState) {
    case 0: return RecordStateWord(RecordReplaying, language);
    case 1: return RecordStateWord(RecordPaused, language);
    case 2: return RecordStateWord(RecordStopped, language);
    default: return {};
  }
}

QRect DrawRecordStatusInto(QImage& picture, QSize size, const QString& word, const QString& counter,
                           GridCache* words) {
  const QFont font = RecordStatusFont();
  auto background = [&](QImage& image) {
    image.fill(Qt::black);
    ScreenCanvas c(image, font);
    Text(c, 30, 8, word, Qt::white, true);
  };
  size = size.expandedTo(QSize(1, 1));
  // The counter's place, with room for a glyph that reaches left of its pen position.
  const int counterX = size.width() - 70;
  const QRect counterArea(counterX - 16, 0, size.width() - counterX + 16, size.height());
  QRect changed = QRect(QPoint(0, 0), size);
  if (words) {
    // The word is part of the key, so a new state redraws the line, while the counter is not and
    // can change freely. The intersection clips the area on pictures narrower than 86 pixels,
    // where it would start left of the edge.
    if (words->RestoreInto(picture, GridKey{size, 0, false, false, false, font, word}, background, counterArea))
      changed = counterArea & changed;
  } else {
    Blank(picture, size, Qt::black);
    background(picture);
  }
  ScreenCanvas c(picture, font);
  // With an empty counter the earlier one is still gone, wiped by the restore or the fill above.
  if (!counter.isEmpty()) Text(c, counterX, 8, counter, QColor(0, 255, 0), true);
  return changed;
}

QImage DrawRecordStatus(QSize size, const QString& word, const QString& counter) {
  QImage picture;
  DrawRecordStatusInto(picture, size, word, counter);
  return picture;
}

QString RecordCounterText(const RecordItem& item) {
  return QString::number(item.CurrentFrame) + QLatin1Char('/') + QString::number(item.LastFrame);
}

}  // namespace tv
