/*
 * Paints the picture of a Memory Wave item on a 300 by 200 point graticule, scaled by the zoom and
 * set in a 25-pixel margin. RenderMemoryWave lays the grid and lets DrawOSC put markers, traces,
 * logic rows and trigger marks over it, or the dots of the X-Y view. DrawOSC decodes SystemData
 * once and hands the result to the drawing helpers. Colour, width and boldness are canvas state
 * that passes from one helper to the next, so the order of calls matters. Windows that repaint
 * often can take the grid from a cache through CopyMemoryWaveGrid.
 */
#include "memwave/MemoryWaveRender.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "link/SystemData.h"
#include "memwave/ScreenData.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {

namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kGrey = 0xFFC0C0C0u;
constexpr QRgb kOrange = 0xFFFF8000u;
constexpr QRgb kYellow = 0xFFFFFF00u;
constexpr QRgb kCyan = 0xFF00FFFFu;
constexpr QRgb kGreen = 0xFF00FF00u;

QRgb Rgb(const QColor& c) { return c.isValid() ? c.rgb() : kBlack; }

QString General(double v) { return GeneralNumberText(v, false); }

bool IsAlternation(const MemoryWaveItem& item) { return item.TriggerMode == QLatin1String("ALTERNATION"); }

// NaN fails the first test and infinity the second, so DrawChannelMarker can divide by a value
// that passes.
bool Drawable(float voltDiv) { return voltDiv >= 0.001f && std::isfinite(voltDiv); }

// ---- Channel markers and traces ----------------------------------------------------------------

void DrawChannelMarker(ScreenCanvas& c, double z, bool ch1, float offset, float voltDiv, bool alt, bool fftHalf) {
  // Two halves the height of a division, for a channel that has only half the screen.
  const double h = (alt || fftHalf) ? 2 : 1;
  // The zero line in points from the top of a 200-point screen: offset 0 gives 100, and 2 V at 1
  // V/div gives 50, since a positive offset moves it up.
  const double v = 100 - 25 * static_cast<double>(offset) / static_cast<double>(voltDiv);
  double x, y;
  if (v > 0 && v < 200) {
    x = 6;
    // The marker's tip is 5 pixels below y, so adding 20 puts the tip on the zero line: v = 50 at
    // zoom 1 gives y = 70 and a tip at 75, which is 25 + 50.
    y = v / h * z + (ch1 || !alt ? 0 : static_cast<double>(RoundEven(100 * z))) + 20;
    c.Polygon({{x, y}, {x + 13, y}, {x + 17, y + 5}, {x + 13, y + 10}, {x, y + 10}});
    c.SetBold(false);
    c.Text(x + 4, y - 1, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  } else if (v >= 200) {
    // The zero line is at or below the bottom, so the marker points down at the lower end of the
    // channel's area.
    x = 12;
    y = ch1 ? (200 / h) * z + 10 : 200 * z + 10;
    c.Polygon({{x, y}, {x + 10, y}, {x + 10, y + 13}, {x + 5, y + 17}, {x, y + 13}});
    c.SetBold(false);
    c.Text(x + 2, ch1 ? y + 2 : y + 1, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  } else {
    // The zero line is at or above the top, so the marker points up. A NaN offset also ends here,
    // as it fails both tests above.
    x = 12;
    y = (!ch1 && h == 2) ? 40 + 100 * z : 40;
    c.Polygon({{x, y}, {x + 10, y}, {x + 10, y - 13}, {x + 5, y - 17}, {x, y - 13}});
    c.SetBold(false);
    c.Text(x + 2, ch1 ? y - 13 : y - 14, ch1 ? QStringLiteral("1") : QStringLiteral("2"));
  }
  // The digit is printed light and this line bold. Bold stays on afterwards, so later helpers set
  // the weight they need.
  c.SetBold(true);
  const QString text = (ch1 ? QStringLiteral("Pos1:  ") : QStringLiteral("Pos2:  ")) + NormVolt(General(offset));
  c.Text(ch1 ? 25 : static_cast<double>(RoundEven(75 * z + 25)), static_cast<double>(RoundEven(203 * z + 25)), text);
}

// Joins the screen values into a line. The first two values are the two ends of a vertical stroke
// in the first column, and the line goes on from the second. Values are points down from the top
// of the channel's area. The foreground colour is the caller's.
void DrawChannelTrace(ScreenCanvas& c, double z, const std::array<std::int16_t, kMemoryWaveScreenSize>& e,
                      std::int32_t pointsAcross, bool ch1, const SystemData& sd, bool alt, bool fftHalf) {
  int f, l, start;
  double base = 25, scale, loopEnd;
  if (alt) {
    f = ch1 ? sd.AltCh1First : sd.AltCh2First;
    l = ch1 ? sd.AltCh1Last : sd.AltCh2Last;
    // Under ALTERNATION CH2 is drawn in the lower half, with its values halved like those of CH1.
    if (!ch1) base = 25 + 100 * z;
    scale = 0.5, start = 3, loopEnd = l * z + 25;
  } else {
    f = sd.ScreenFirst, l = sd.ScreenLast;
    if (l > 299) return;
    if (fftHalf) scale = 0.5, start = 2, loopEnd = (l + 1) * z + 24;
    else scale = 1, start = 3, loopEnd = l * z + 25;
  }
  // A window that starts left of the screen holds nothing of this record.
  if (f < 0) return;
  // Only a Data Sheet can carry another count: the screen buffer holds 600 values.
  const std::int32_t pa = (pointsAcross >= 1 && pointsAcross <= 600) ? pointsAcross : 600;
  // Valid only for k inside the screen buffer; the loop below checks that itself.
  auto y = [&](int k) { return base + e[static_cast<std::size_t>(k)] * scale * z; };
  const double x0 = 25 + static_cast<double>(RoundEven(f * z));
  c.Line(x0, y(0), x0, y(1));
  double px = x0, py = y(1);
  // Spreads pa values over 300 · zoom pixels: 300 values advance a full pixel at zoom 1, 600
  // values half a pixel.
  const double step = z * 300 / pa;
  int k = start;
  // Two limits apply: the last column of the window, and the end of the buffer in case the window
  // asks for more values than there are.
  for (double x = x0 + z; x <= loopEnd && k < kMemoryWaveScreenSize; x += step, ++k) {
    // Taking 0.1 off first sends half positions down, so they pair evenly: with half-pixel steps
    // 26 and 26.5 both land on 26, and 27 and 27.5 on 27.
    const double nx = static_cast<double>(RoundEven(static_cast<float>(x - 0.1)));
    const double ny = y(k);
    c.Line(px, py, nx, ny);
    px = nx, py = ny;
  }
}

// ---- Logic rows ------------------------------------------------------------------------------

void Label(ScreenCanvas& c, int i, double y) {
  // Two-digit numbers are set piece by piece at fixed places, so the label's width does not depend
  // on the font's spacing.
  if (i < 10) {
    c.Text(5, y, QStringLiteral("D") + QString::number(i));
  } else {
    c.Text(5, y, QStringLiteral("D"));
    c.Text(12, y, QString::number(i / 10));
    c.Text(17, y, QString::number(i % 10));
  }
}

void DrawLaLabels(ScreenCanvas& c, double z, const SystemData& sd, bool colour, const MemoryWaveLook& look,
                  const QString& fftWord) {
  const double a = (fftWord == look.OnWord && sd.FftFullScreen == 0) ? 25 - 100 * z : 25;
  c.SetForeground(colour ? Rgb(look.LaColour) : kBlack);
  // LaRows holds unzoomed rows that include the 25 margin. At zoom 1, with a = 25, row 222 gives
  // 25 + 197 - 12 = 210, lifting the text above the row's low level.
  auto y = [&](int i) { return static_cast<double>(RoundEven(a + (sd.LaRows[static_cast<std::size_t>(i)] - 25) * z - 12)); };
  for (int i = 0; i < 16; ++i) {
    c.SetBold(false);
    // The selected channel is left for last, so its label lies over neighbours and gets its own
    // colour.
    if (i == sd.LaSelected) continue;
    if ((sd.LaMask >> i) & 1) Label(c, i, y(i));
  }
  // A selection of 16 or more means no row is selected; the test also guards the shift and the
  // table index.
  if (sd.LaSelected < 16 && ((sd.LaMask >> sd.LaSelected) & 1)) {
    c.SetForeground(colour ? Rgb(look.LaSelectedColour) : kBlack);
    Label(c, sd.LaSelected, y(sd.LaSelected));
  }
}

// Draws channel n as a two-level line. Each column has two words in the buffer, and bit n of each
// is the channel's level in one half of the column. s1 and s2 carry the levels at which the
// previous column began and ended, so that the next column joins on.
void DrawLaTrace(ScreenCanvas& c, double z, const SystemData& sd, const std::array<std::int16_t, kMemoryWaveScreenSize>& w,
                 int n, int height, long rowOffset, int f, int l, const MemoryWaveLook& look) {
  if (f < 0) return;
  // With a height of 10 the high level lies 9 pixels above the low one at zoom 1.
  const double hgt = static_cast<double>(RoundEven((height - 1) * z));
  const double b = (look.ControllerFftDisplay == look.OnWord && sd.FftFullScreen == 0) ? 25 - 100 * z : 25;
  const double ylo = b + rowOffset, yhi = ylo - hgt;
  auto bit = [&](int j, int half) -> bool {
    // Words past the end of the buffer read as low.
    const int k = 2 * j + half;
    return k < kMemoryWaveScreenSize && ((static_cast<std::uint16_t>(w[static_cast<std::size_t>(k)]) >> n) & 1);
  };
  auto level = [&](bool high) { return high ? yhi : ylo; };
  const double x0 = 25 + f * z;
  bool s1, s2;
  if (bit(0, 0) == bit(0, 1)) {
    c.SetPixel(x0, level(bit(0, 0)));
    s1 = bit(0, 0), s2 = bit(0, 1);
  } else {
    // Both levels occur in the first column, so it is a full stroke. The next column decides where
    // the line goes on: low if both its halves are low, otherwise high.
    c.Line(x0, yhi, x0, ylo);
    const bool clear = !bit(1, 0) && !bit(1, 1);
    s1 = clear, s2 = !clear;
  }
  double o = static_cast<double>(RoundEven(25 + f * z));
  int j = 1;
  // A column advances m by one zoom step in two halves: u is the place of an edge at its start, d
  // its end.
  for (double m = 25 + f * z + z; m <= (l + 1) * z + 24 && j < kMemoryWaveScreenSize / 2; ++j) {
    const double u = static_cast<double>(RoundEven(static_cast<float>(m - 0.1)));
    m += z / 2;
    const double d = static_cast<double>(RoundEven(static_cast<float>(m - 0.1)));
    m += z / 2;
    const bool c0 = bit(j, 0), c1 = bit(j, 1);
    // A steady column: the line runs on at the old level and changes, if it must, at u.
    if (c0 == c1) {
      c.Line(o, level(s2), u, level(s2));
      if (s2 != c0) c.Line(u, level(s2), u, level(c0));
      c.Line(u, level(c0), d, level(c0));
      s1 = s2 = c0;
    } else if (s1 == s2) {
      // A column holding both levels after a steady one keeps the old level up to d and flips
      // there. Which half was high is not looked at.
      c.Line(o, level(s2), u, level(s2));
      c.Line(u, level(s2), d, level(s2));
      c.Line(d, level(s2), d, level(!s2));
      s1 = s2, s2 = !s2;
    } else {
      // Two changing columns in a row: a high line drops at u, and either way the line stays low
      // until d and rises there. This shows a fast signal as one pulse a column.
      if (s2) {
        c.Line(o, yhi, u, yhi);
        c.Line(u, yhi, u, ylo);
      } else {
        c.Line(o, ylo, u, ylo);
      }
      c.Line(u, ylo, d, ylo);
      c.Line(d, ylo, d, yhi);
      s1 = false, s2 = true;
    }
    o = d;
  }
}

void DrawLaTraces(ScreenCanvas& c, double z, const MemoryWaveItem& item, const SystemData& sd, const MemoryWaveLook& look) {
  c.SetForeground(item.ColourDisplay ? Rgb(look.LaColour) : kBlack);
  // The logic buffer belongs to the logic window's own columns.
  const int f = sd.Word110, l = sd.Word112;
  auto one = [&](int n) {
    // The row offset is already multiplied by the zoom, while the height of 10 is scaled inside
    // DrawLaTrace.
    DrawLaTrace(c, z, sd, item.LaScreenData, n, 10, RoundEven((sd.LaRows[static_cast<std::size_t>(n)] - 25) * z), f, l,
                look);
  };
  for (int n = 0; n < 16; ++n)
    if (n != sd.LaSelected && ((sd.LaMask >> n) & 1)) one(n);
  // Drawn last, so the selected row lies over the others.
  if (sd.LaSelected < 16 && ((sd.LaMask >> sd.LaSelected) & 1)) {
    c.SetForeground(item.ColourDisplay ? Rgb(look.LaSelectedColour) : kBlack);
    one(sd.LaSelected);
  }
}

// ---- Trigger marks and the X-Y view --------------------------------------------------------

// The centre triangle and the position mark of one time base, `dy` pixels down.
void TriggerShapes(ScreenCanvas& c, double z, double timeDiv, double delay, double dy) {
  // The triangle's tip is 4 pixels right of cx, which puts it on the grid's centre at 25 + 150 ·
  // zoom.
  const double cx = 21 + 150 * z;
  c.Polygon({{cx, 26 + dy}, {cx + 8, 26 + dy}, {cx + 4, 30 + dy}});
  if (!(timeDiv > 0)) return;  // no trigger position without a time/div
  // The trigger's place in points across the screen: a delay of 0 gives 150, the centre, and a
  // delay of two divisions gives 100.
  const double p = 150 - 25 * delay / timeDiv;
  const double top = 30 + dy;
  if (p > 3 && p < 296) {
    const double g = 21 + p * z;
    c.Polygon({{g, top}, {g + 8, top}, {g + 8, top + 10}, {g + 4, top + 14}, {g, top + 10}});
    c.SetBold(false);
    c.Text(g + 1, top + 1, QStringLiteral("T"));
  } else if (p >= 296) {
    // The trigger lies off the right edge, so the mark points right from there; past the left edge
    // it points left. A NaN position matches no branch and gets no mark.
    const double g = 8 + 300 * z;
    c.Polygon({{g, top}, {g + 12, top}, {g + 16, top + 5}, {g + 12, top + 10}, {g, top + 10}});
    c.SetBold(false);
    c.Text(g + 3, top, QStringLiteral("T"));
  } else if (p <= 3) {
    c.Polygon({{42, top}, {30, top}, {26, top + 5}, {30, top + 10}, {42, top + 10}});
    c.SetBold(false);
    c.Text(33, top, QStringLiteral("T"));
  }
}

void DrawTriggerMark(ScreenCanvas& c, double z, double timeDiv, double delay, bool colour) {
  c.SetForeground(colour ? kOrange : kBlack);
  TriggerShapes(c, z, timeDiv, delay, 0);
  c.SetBold(false);
  c.Text(25 + 150 * z, 25 + 203 * z, QStringLiteral("Delay:") + NormTime4(General(delay)));
}

void DrawTriggerMarksAlt(ScreenCanvas& c, double z, const MemoryWaveItem& item, bool colour) {
  c.SetForeground(colour ? kOrange : kBlack);
  TriggerShapes(c, z, item.AltCh1TimeDiv, item.AltCh1Delay, 0);
  TriggerShapes(c, z, item.AltCh2TimeDiv, item.AltCh2Delay, 100 * z);
  c.SetBold(false);
  // The delay texts use fixed yellow and cyan, not the channel colours of the look.
  c.SetForeground(colour ? kYellow : kBlack);
  c.Text(25 + 150 * z, 25 + 203 * z, QStringLiteral("Delay1: ") + NormTime4(General(item.AltCh1Delay)));
  c.SetBold(false);
  c.SetForeground(colour ? kCyan : kBlack);
  c.Text(25 + 230 * z, 25 + 203 * z, QStringLiteral("Delay2: ") + NormTime4(General(item.AltCh2Delay)));
}

void DrawXY(ScreenCanvas& c, double z, const MemoryWaveItem& item) {
  const bool colour = item.ColourDisplay;
  c.SetForeground(colour ? kGreen : kBlack);
  c.SetWidth(2);
  const std::int32_t count = (item.PointsAcross >= 1 && item.PointsAcross <= 600) ? item.PointsAcross : 600;
  for (int k = 0; k < count; ++k) {
    // CH1 values count down from the top, so the subtraction mirrors them to the right: the middle
    // row 100 becomes column 150, the middle of the 300 points.
    const std::int16_t a = static_cast<std::int16_t>(250 - item.Ch1ScreenData[static_cast<std::size_t>(k)]);
    c.SetPixel(25 + a * z, 25 + item.Ch2ScreenData[static_cast<std::size_t>(k)] * z);
  }
  // The width would otherwise carry over to whatever is drawn next on this canvas.
  c.SetWidth(1);
  c.SetBold(true);
  c.Text(25 + 110 * z, 10, QStringLiteral("X-Y Mode"));
  c.SetForeground(colour ? kYellow : kBlack);
  c.Text(25, 25 + 204 * z, QStringLiteral("CH1 ") + NormVolt(General(item.Ch1VoltDiv)));
  c.SetForeground(colour ? kCyan : kBlack);
  c.Text(25 + 75 * z, 25 + 204 * z, QStringLiteral("CH2 ") + NormVolt(General(item.Ch2VoltDiv)));
}

}  // namespace

MemoryWaveLook::MemoryWaveLook() : Font(ReplicaFont()) {}

// Gathers global settings into one value, so the drawing functions need only the item and the
// look. A colour that is not valid leaves the look's default in place.
MemoryWaveLook CurrentMemoryWaveLook(double zoom) {
  MemoryWaveLook look;
  look.Zoom = zoom;
  const FrameState& f = Frame();
  if (f.Ch1Colour.isValid()) look.Ch1Colour = f.Ch1Colour;
  if (f.Ch2Colour.isValid()) look.Ch2Colour = f.Ch2Colour;
  if (f.LaColour.isValid()) look.LaColour = f.LaColour;
  if (f.LaSelectedColour.isValid()) look.LaSelectedColour = f.LaSelectedColour;
  look.OnWord = Strings().StateWords[OnWord];
  look.ControllerFftDisplay = ControllerSettings().FftDisplay;
  return look;
}

// Infinity and NaN become 1, and 0 becomes 0.01, so code that divides by the result has no zero to
// meet.
double ClampZoom(double zoom) { return std::isfinite(zoom) ? std::clamp(zoom, 0.01, 10.0) : 1.0; }

QSize MemoryWavePictureSize(double zoom) {
  const double z = ClampZoom(zoom);
  // The 300 by 200 points plus a margin of 25 on all sides, all scaled: 700 by 500 at zoom 2.
  return QSize(static_cast<int>(RoundEven(350 * z)), static_cast<int>(RoundEven(250 * z)));
}

void DrawMemoryWaveGrid(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look,
                        std::vector<DrawnText>* texts) {
  ScreenCanvas c(image, look.Font, texts);
  DrawScrGrid(c, ClampZoom(look.Zoom), item.ColourDisplay, item.GridOn, item.SplitDisplay);
}

void DrawOSC(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<DrawnText>* texts) {
  // An item without a loaded file keeps the bare grid.
  if (!item.FileLoaded) return;
  const double z = ClampZoom(look.Zoom);
  ScreenCanvas c(image, look.Font, texts);
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool colour = item.ColourDisplay;
  const bool alt = IsAlternation(item);
  const bool fftHalf = item.FftDisplay == look.OnWord && sd.FftFullScreen == 0;
  if (item.YtMode) {
    if (!colour) c.SetForeground(kBlack);
    auto channel = [&](bool ch1) {
      const float voltDiv = ch1 ? item.Ch1VoltDiv : item.Ch2VoltDiv;
      // A volts/div below 1 mV (only a Data Sheet carries one) places nothing of the channel.
      if (!Drawable(voltDiv)) return;
      // The marker and the trace both draw in the current foreground, so it has to be set before
      // them.
      if (colour) c.SetForeground(Rgb(ch1 ? look.Ch1Colour : look.Ch2Colour));
      DrawChannelMarker(c, z, ch1, ch1 ? item.Ch1Offset : item.Ch2Offset, voltDiv, alt, fftHalf);
      // The marker is drawn even when the trace is switched off.
      if ((ch1 ? sd.Ch1Shown : sd.Ch2Shown) == 1)
        DrawChannelTrace(c, z, ch1 ? item.Ch1ScreenData : item.Ch2ScreenData, item.PointsAcross, ch1, sd, alt, fftHalf);
    };
    if (item.HasCh1) channel(true);
    if (item.HasCh2) channel(false);
    if (item.HasLa) {
      DrawLaLabels(c, z, sd, colour, look, QStringLiteral("OFF"));
      if (sd.LaShown == 1) DrawLaTraces(c, z, item, sd, look);
    }
    if (item.TriggerMode == QLatin1String("ALTERNATION")) DrawTriggerMarksAlt(c, z, item, colour);
    else DrawTriggerMark(c, z, item.TimeDiv, item.Delay, colour);
  } else if (item.XyMode) {
    DrawXY(c, z, item);
  }
}

QImage RenderMemoryWave(const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<DrawnText>* texts) {
  QImage image(MemoryWavePictureSize(look.Zoom), QImage::Format_RGB32);
  // A new QImage holds undefined pixels and DrawOSC only adds to what is there, so the grid comes
  // first.
  DrawMemoryWaveGrid(image, item, look, texts);
  DrawOSC(image, item, look, texts);
  return image;
}

void CopyMemoryWaveGrid(GridCache& cache, QImage& picture, const MemoryWaveItem& item, const MemoryWaveLook& look) {
  const double z = ClampZoom(look.Zoom);
  // The key has to name whatever the grid drawing depends on. An input added to DrawMemoryWaveGrid
  // but not here would let the cache hand out an outdated grid.
  const GridKey key{MemoryWavePictureSize(z), z, item.ColourDisplay, item.GridOn, item.SplitDisplay, look.Font, QString()};
  cache.CopyInto(picture, key, [&](QImage& image) { DrawMemoryWaveGrid(image, item, look); });
}

}  // namespace tv
