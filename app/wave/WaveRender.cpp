/*
 * Turns a wave item into a picture: RenderWaveInto lays down the grid, DrawOSC adds markers,
 * traces and scale texts, and DrawCursors puts the cursors and their readouts on top. Samples are
 * rows counted from the top of a 300 by 200 graticule, which is scaled by the zoom and shifted by
 * a 25-pixel margin that does not scale. In a split screen a drawing is moved to, or squeezed
 * into, a half of 100 rows. The drawing functions share the canvas's colour, pen width, bold flag
 * and current point, so their order matters and a changed pen must be put back. DrawCursors also
 * writes the limited cursor positions back to the caller.
 */
#include "wave/WaveRender.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>
#include <optional>

#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "wave/CursorStyle.h"
#include "wave/WaveViewFunc.h"

namespace tv {
namespace {

constexpr QRgb kBlack = 0xff000000, kWhite = 0xffffffff, kOrange = 0xffff8000;
constexpr QRgb kYellow = 0xffffff00, kCyan = 0xff00ffff, kGreen = 0xff00ff00;
// Far enough outside any picture that a coordinate beyond it is clipped rather than walked.
constexpr double kFar = 1 << 20;

// Compared letter for letter with the item's trigger mode; a match selects the split layout in
// which each channel has its own half, sample window and time base.
const QString kAlternation = QStringLiteral("ALTERNATION");

int Nearest(double v) {
  // Only NaN differs from itself. It is sent far outside the picture, because converting it to int
  // would be undefined; the clamp below does the same for infinities and huge values. Halves go to
  // the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
  if (!(v == v)) return static_cast<int>(kFar);
  return static_cast<int>(std::nearbyint(std::clamp(v, -kFar, kFar)));
}
// A trace x: computed in double, 0.1 taken off, then single precision, then rounded.
int NearestSingle(double x) { return Nearest(static_cast<double>(static_cast<float>(x - 0.1))); }

// NaN fails both comparisons and ends up as kMinZoom, so later divisions by the zoom and loops
// that step by it get a usable number.
double SafeZoom(double z) { return (z >= kMinZoom && z <= kMaxZoom) ? z : (z > kMaxZoom ? kMaxZoom : kMinZoom); }

// The bounded element reader: an index outside the array ends the trace that asked for it.
std::optional<double> At(const QList<std::int32_t>& a, qint64 k) {
  if (k < 0 || k >= a.size()) return std::nullopt;
  return a[static_cast<qsizetype>(k)];
}

// A count outside 1..600 falls back to 600, which is two samples per column. This also keeps zero
// out of the step division in the trace loops.
int Points(int pointsAcross) { return (pointsAcross >= 1 && pointsAcross <= 600) ? pointsAcross : 600; }

// A column window as the instrument sends it lies in 0..299; only the part inside is drawn.
bool ClampWindow(int& first, int& last) {
  // A window of -5..310 becomes 0..299, and one wholly outside is refused. A window whose first
  // column lies after its last is not refused; the trace loops then end after their opening
  // stroke.
  if (first > 299 || last < 0) return false;
  first = std::max(first, 0);
  last = std::min(last, 299);
  return true;
}

QString General(double v) { return GeneralNumberText(v, false); }

QRgb Rgb(const QColor& c) { return c.rgb(); }

}  // namespace

QFont WaveFont() { return ReplicaFont(); }

// ---- Context -----------------------------------------------------------------------------

WaveDrawContext CurrentDrawContext() {
  WaveDrawContext c;
  c.onWord = Strings().StateWords[OnWord];
  const FrameState& f = Frame();
  // A colour the frame has not set, like an empty measure name below, leaves the default of
  // WaveDrawContext in place.
  if (f.Ch1Colour.isValid()) c.ch1Colour = f.Ch1Colour;
  if (f.Ch2Colour.isValid()) c.ch2Colour = f.Ch2Colour;
  if (f.MathColour.isValid()) c.mathColour = f.MathColour;
  if (f.LaColour.isValid()) c.laColour = f.LaColour;
  if (f.LaSelectedColour.isValid()) c.laSelectedColour = f.LaSelectedColour;
  c.linkEModel = Link().EModel;
  if (!Strings().MeasureNames[5].isEmpty()) c.vrmsName = Strings().MeasureNames[5];
  return c;
}

QSize WavePictureSize(double zoom) {
  const double z = SafeZoom(zoom);
  // Zoom 2 gives 700 × 500 pixels: the scaled graticule of 600 × 400 with 25 pixels at the left
  // and top, and the rest for the texts at the right and bottom.
  return {Nearest(350 * z), Nearest(250 * z)};
}

// ---- Graticule ---------------------------------------------------------------------------

void DrawWaveGrid(ScreenCanvas& c, const WaveItem& item, double zoom) {
  DrawScrGrid(c, SafeZoom(zoom), item.ColourDisplay, item.GridOn, item.SplitDisplay);
}

// ---- Analogue channels -------------------------------------------------------------------

void DrawChannelMarker(ScreenCanvas& c, double z, bool ch2, const QString& offsetText, const QString& voltDiv,
                       const QString& triggerMode, bool fftSplit) {
  const bool alt = triggerMode == kAlternation;
  const double div = (alt || fftSplit) ? 2 : 1;
  const double offset = ParseVoltageReply(offsetText);
  const double scale = ParseVoltageReply(voltDiv);
  // The ground level as a row of the unsplit graticule, with 25 rows to a division and row 100 in
  // the middle. An offset of 1 V at 500 mV per division gives 100 - 2 · 25 = 50.
  const double pos = 100 - offset / scale * 25;
  // Without a usable scale the ground level is unknown: only the scale text is drawn.
  if (scale != 0 && std::isfinite(pos)) {
    const QString digit = ch2 ? QStringLiteral("2") : QStringLiteral("1");
    if (pos > 0 && pos < 200) {
      // In alternation mode CH2 is measured from the top of the lower half. The arrow's tip is 5
      // below y0, so at zoom 1 an unsplit row 50 gives y0 = 70 and a tip at 75, which is 25 + 50.
      const double b = alt ? 25 + Nearest(100 * z) : 25;
      const double y0 = ch2 ? pos / div * z + b - 5 : pos / div * z + 20;
      c.Polygon({{6, y0}, {19, y0}, {23, y0 + 5}, {19, y0 + 10}, {6, y0 + 10}});
      c.SetBold(false);
      c.Text(10, y0 - 1, digit);
    } else if (pos >= 200) {
      // Ground at or below the bottom edge: the marker becomes a pentagon pointing down, with its
      // tip 17 pixels below y0. For CH1 the division by 2 puts it at the end of the upper half.
      const double y0 = ch2 ? 200 * z + 10 : 200 / div * z + 10;
      c.Polygon({{12, y0}, {22, y0}, {22, y0 + 13}, {17, y0 + 17}, {12, y0 + 13}});
      c.SetBold(false);
      c.Text(14, ch2 ? y0 + 1 : y0 + 2, digit);
    } else {
      // Ground at or above the top edge: the same pentagon is mirrored to point up, so its tip is
      // 17 pixels above y0.
      const double y0 = (ch2 && div == 2) ? 100 * z + 40 : 40;
      c.Polygon({{12, y0}, {22, y0}, {22, y0 - 13}, {17, y0 - 17}, {12, y0 - 13}});
      c.SetBold(false);
      c.Text(14, ch2 ? y0 - 14 : y0 - 13, digit);
    }
  }
  // The scale text is bold and stands apart from the marker, so it appears whether or not the
  // ground level could be worked out.
  c.SetBold(true);
  if (ch2) c.Text(75 * z + 25, 203 * z + 25, QStringLiteral("CH2 ") + voltDiv);
  else c.Text(25, 203 * z + 25, QStringLiteral("CH1 ") + voltDiv);
}

void DrawChannelTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross, bool ch2,
                      const SystemData& sd, const QString& triggerMode, bool fftOn, bool rollMode) {
  int first, last;
  double base = 25;
  qint64 start;
  bool halving;
  if (triggerMode != kAlternation) {
    first = sd.ScreenFirst;
    last = sd.ScreenLast;
    if (!ClampWindow(first, last)) return;
    // Two samples belong to a column, and the one for column 0 is element 214. Roll mode starts
    // there whatever the window's first column is, so its data fill the window from the left.
    start = rollMode ? 214 : 2 * qint64{first} + 214;
    halving = fftOn && sd.FftFullScreen == 0;
  } else {
    first = ch2 ? sd.AltCh2First : sd.AltCh1First;
    last = ch2 ? sd.AltCh2Last : sd.AltCh1Last;
    if (!ClampWindow(first, last)) return;
    // In alternation mode CH2 gets the lower half, and both channels are drawn at half height
    // through the lambda below.
    if (ch2) base = 200 * z / 2 + 25;
    start = 2 * qint64{first} + 214;
    halving = true;
  }
  auto y = [&](double v) { return halving ? base + (v / 2) * z : base + v * z; };
  const auto before = At(samples, start - 1), at = At(samples, start);
  if (!before || !at) return;
  const double x0 = Nearest(first * z) + 25;
  // The opening stroke joins two neighbouring samples in one column and leaves the current point
  // at the later one, from which the LineTo calls go on. It needs the element before the start,
  // hence the check of both.
  c.Line(x0, y(*before), x0, y(*at));
  const double step = z * 300 / Points(pointsAcross);
  // With zoom 1, the window 0..299 and 600 points, x runs from 26 to 324 in steps of 0.5. That is
  // 597 further samples, elements 215 to 811.
  const double bound = (last + 1) * z + 24;
  qint64 k = start;
  for (double x = x0 + z; x <= bound; x += step) {
    const auto v = At(samples, ++k);
    if (!v) return;
    // Taking 0.1 off makes half positions fall to the left: 26.5 and 27.5 become 26 and 27.
    // Rounding them directly would give 26 and 28, since halves go to the even pixel, and the
    // columns would be unevenly filled.
    c.LineTo(Nearest(x - 0.1), y(*v));
  }
}

namespace {

// The top mark and the marker of one trigger point g (screen column), dy lower.
void DrawTriggerGlyphs(ScreenCanvas& c, double z, double g, double dy) {
  // The small triangle marks the middle of the graticule and does not depend on g. Only the T
  // marker follows the trigger column.
  c.Polygon({{150 * z + 21, dy + 26}, {150 * z + 29, dy + 26}, {150 * z + 25, dy + 30}});
  // Inside the screen the marker points down at the column, its tip at g · z + 25. Close to or
  // beyond an edge it turns into an arrow at that edge, pointing outwards to where the trigger
  // lies.
  if (g > 3 && g < 296) {
    const double x = g * z + 21;
    c.Polygon({{x, dy + 30}, {x + 8, dy + 30}, {x + 8, dy + 40}, {x + 4, dy + 44}, {x, dy + 40}});
    c.SetBold(false);
    c.Text(x + 1, dy + 31, QStringLiteral("T"));
  } else if (g >= 296) {
    const double x = 300 * z + 8;
    c.Polygon({{x, dy + 30}, {x + 12, dy + 30}, {x + 16, dy + 35}, {x + 12, dy + 40}, {x, dy + 40}});
    c.SetBold(false);
    c.Text(x + 3, dy + 30, QStringLiteral("T"));
  } else {
    c.Polygon({{42, dy + 30}, {30, dy + 30}, {26, dy + 35}, {30, dy + 40}, {42, dy + 40}});
    c.SetBold(false);
    c.Text(33, dy + 30, QStringLiteral("T"));
  }
}

// The trigger column of a delay and a time base; none when the time base reads 0.
std::optional<double> TriggerColumn(const QString& timeDiv, const QString& delay) {
  const double d = ParseTimeReply(delay);
  const double t = ParseTimeReply(timeDiv);
  if (t == 0) return std::nullopt;
  // A division is 25 columns wide and column 150 is the middle. A delay of 1 ms at 500 us per
  // division gives 150 - 2 · 25 = 100, so a positive delay moves the trigger to the left.
  const double g = 150 - d / t * 25;
  if (!std::isfinite(g)) return std::nullopt;
  return g;
}

void DrawTriggerMarksAlt(ScreenCanvas& c, double z, const WaveItem& item, bool colour) {
  const auto g1 = TriggerColumn(item.AltCh1TimeDiv, item.AltCh1TimeOffset);
  const auto g2 = TriggerColumn(item.AltCh2TimeDiv, item.AltCh2TimeOffset);
  // Both columns must be known: if one time base cannot be used, the delay and time base texts of
  // both channels are left out as well.
  if (!g1 || !g2) return;
  c.SetForeground(colour ? kOrange : kBlack);
  DrawTriggerGlyphs(c, z, *g1, 0);
  // The second channel's glyphs are the same shapes moved down by half the graticule height, and
  // the texts below follow the same split.
  DrawTriggerGlyphs(c, z, *g2, 100 * z);
  c.SetForeground(colour ? kYellow : kBlack);
  c.SetBold(false);
  c.Text(150 * z + 25, 203 * z + 25, QStringLiteral("Delay1: ") + item.AltCh1TimeOffset);
  c.SetBold(true);
  c.Text(138 * z + 25, 85 * z + 25, item.AltCh1TimeDiv);
  c.SetBold(false);
  c.SetForeground(colour ? kCyan : kBlack);
  c.Text(230 * z + 25, 203 * z + 25, QStringLiteral("Delay2: ") + item.AltCh2TimeOffset);
  c.SetBold(true);
  c.Text(138 * z + 25, 185 * z + 25, item.AltCh2TimeDiv);
}

void DrawXY(ScreenCanvas& c, double z, const WaveItem& item, bool colour) {
  c.SetForeground(colour ? kGreen : kBlack);
  // The wider pen makes the dots visible. It stays set on the canvas, so it goes back to 1 before
  // the texts and whatever is drawn next.
  c.SetWidth(2);
  const int n = Points(item.PointsAcross);
  for (int i = 1; i <= n; ++i) {
    const auto x = At(item.Ch1Samples, i + 212), y = At(item.Ch2Samples, i + 212);
    if (!x || !y) break;
    // Samples count rows from the top, so a higher voltage has a smaller value. Subtracting CH1
    // from 250 makes it grow to the right and puts its middle value 100 at column 150, the centre
    // of the screen.
    c.SetPixel((250 - *x) * z + 25, *y * z + 25);
  }
  c.SetWidth(1);
  c.SetBold(true);
  c.Text(110 * z + 25, 10, QStringLiteral("X-Y Mode"));
  c.SetForeground(colour ? kYellow : kBlack);
  c.Text(25, 204 * z + 25, QStringLiteral("CH1 ") + item.Ch1VoltDiv);
  c.SetForeground(colour ? kCyan : kBlack);
  c.Text(75 * z + 25, 204 * z + 25, QStringLiteral("CH2 ") + item.Ch2VoltDiv);
}

}  // namespace

void DrawTriggerMark(ScreenCanvas& c, double z, const QString& timeDiv, const QString& delay, bool colour) {
  const auto g = TriggerColumn(timeDiv, delay);
  // Without a trigger column the delay and time base texts are skipped too.
  if (!g) return;
  c.SetForeground(colour ? kOrange : kBlack);
  DrawTriggerGlyphs(c, z, *g, 0);
  c.SetBold(false);
  c.Text(200 * z + 25, 203 * z + 25, QStringLiteral("Delay:") + delay);
  c.SetForeground(colour ? kWhite : kBlack);
  c.SetBold(true);
  c.Text(150 * z + 25, 203 * z + 25, timeDiv);
}

// ---- Math, FFT and logic -----------------------------------------------------------------

void DrawMathMarker(ScreenCanvas& c, double z, const SystemData& sd, const QString& triggerMode, bool fftOn) {
  const double v = 100.0 - (fftOn ? sd.FftMarkerRow : sd.MathMarkerRow);
  // When the marker's row is off the screen, the scale texts further down are not drawn either.
  if (v <= 0 || v >= 200) return;
  const bool alt = triggerMode == kAlternation;
  const double half = Nearest(100 * z);
  // The row is divided by d and then moved down by o. With a marker row of 20 at zoom 1, v is 80;
  // squeezed into the lower half the tip lies at 80 / 2 + 25 + 100 = 165.
  double d = 1, o = 0;
  if (!fftOn) {
    if (alt) d = 2, o = half;
  } else if (alt) {
    // In alternation mode the spectrum can sit in either half, so the offset follows
    // MathLowerHalf, while a plain math trace goes to the lower half.
    d = 2;
    o = sd.MathLowerHalf != 0 ? half : 0;
  } else if (sd.FftFullScreen == 0) {
    d = 2, o = half;
  }
  const double y = v / d * z + 25 - 5 + o;
  c.Polygon({{6, y}, {19, y}, {23, y + 5}, {19, y + 10}, {6, y + 10}});
  c.SetBold(false);
  c.Text(9, Nearest(y - 3), QStringLiteral("m"));
  c.SetBold(true);
  const double yt = Nearest(214 * z + 25);
  // Operator 3 has two scales, a level and a frequency one. The others have a single voltage
  // scale, to which operator 2 adds a 2.
  if (sd.MathOperator == 3) {
    const QString level = sd.FftScaleDb != 0 ? NormDecibel(General(sd.FftDbDiv)) + QStringLiteral("Vrms/div ")
                                             : NormVolt(General(sd.FftVrmsDiv)) + QStringLiteral("rms/div  ");
    c.Text(25, yt, QStringLiteral("FFT ") + level);
    c.Text(Nearest(150 * z + 25), yt, NormFrequency(General(sd.FftHzDiv)) + QStringLiteral("/div"));
  } else {
    QString text = QStringLiteral("Math scale ") + NormVolt(General(sd.MathVoltDiv));
    if (sd.MathOperator == 2) text += QLatin1Char('2');
    c.Text(25, yt, text);
  }
}

void DrawMathTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                   const SystemData& sd, const QString& triggerMode) {
  const bool alt = triggerMode == kAlternation;
  // Alternation mode has no math window of its own: the trace uses that of CH2 and shares the
  // lower half with it.
  int first = alt ? sd.AltCh2First : sd.ScreenFirst;
  int last = alt ? sd.AltCh2Last : sd.ScreenLast;
  if (!ClampWindow(first, last)) return;
  auto y = [&](double v) { return alt ? (100 * z + 25) + v / 2 * z : 25 + v * z; };
  // Math samples start at element 2 for column 0, not at 214 as the channels do. The element
  // before it opens the trace, so element 0 is not read.
  qint64 k = 2 * qint64{first} + 2;
  const auto before = At(samples, k - 1), at = At(samples, k);
  if (!before || !at) return;
  const double x0 = Nearest(first * z) + 25;
  c.Line(x0, y(*before), x0, y(*at));
  const double step = z * 300 / Points(pointsAcross);
  const double bound = (last + 1) * z + 24;
  for (double x = x0 + z; x <= bound; x += step) {
    const auto v = At(samples, ++k);
    if (!v) return;
    c.LineTo(NearestSingle(x), y(*v));
  }
}

void DrawFftTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                  const SystemData& sd, const QString& triggerMode, std::uint8_t eModel) {
  static constexpr int kSpans[8] = {500, 5000, 2500, 1000, 500, 250, 100, 25};
  const int code = sd.FftZoomCode;
  // Codes outside 1..7 take a span of 500, and the table's first entry is not used. Half the span
  // is the number of columns from the spectrum's start to its end.
  const double span = (code >= 1 && code <= 7) ? kSpans[code] : 500;
  const int p = sd.FftPosition;
  // The spectrum would end at column 150 - p + span / 2. For a span of 500 and p = 400 that is
  // column 0, so from there on nothing is left to show.
  if ((span + 300) / 2 <= p) return;
  const int c0 = std::max(0, 150 - p);
  const double x0 = Nearest(z * c0) + 25;
  const int cL = std::min(150 - p + Nearest(span / 2), 299);
  // The spectrum starts at column 150 - p. If that is left of the screen, two elements are skipped
  // for each hidden column: p = 200 hides 50 columns, so drawing starts at element 102 instead of
  // 2. With p = 100 it starts at column 50 with element 2.
  qint64 k = std::max<qint64>(2, 2 * qint64{p} - 298);
  const double step = z * 300 / Points(pointsAcross);
  const double bound = cL * z + 24;
  // The instrument's FFT holds elements 1..2048: a span reaching past them ends there, also in
  // the larger arrays of an item read from a file.
  auto At = [&samples](qint64 k) { return k <= 2048 ? tv::At(samples, k) : std::nullopt; };
  const auto before = At(k - 1), at = At(k);
  if (!before || !at) return;
  if (sd.FftFullScreen != 0) {
    auto y = [&](double v) { return 25 + v * z; };
    c.Line(x0, y(*before), x0, y(*at));
    for (double x = x0 + z; x <= bound; x += step) {
      const auto v = At(++k);
      if (!v) return;
      c.LineTo(NearestSingle(x), y(*v));
    }
    return;
  }
  // The split spectrum goes to the lower half unless alternation mode asks for the upper one.
  const double b = (triggerMode == kAlternation && sd.MathLowerHalf == 0) ? 25 : 100 * z + 25;
  const double e = eModel == 0 ? 12.5 : 0;
  // Rows keep their full scale in the half screen and are cut at 100 so that the trace cannot run
  // below its half. With the shift of 12.5, a value of 95 would be 107.5 and is drawn at 100.
  auto u = [&](double v) { return std::min(v + e, 100.0); };
  c.Line(x0, b + u(*before) * z, x0, b + Nearest(u(*at)) * z);
  for (double x = x0 + z; x <= bound; x += step) {
    const auto v = At(++k);
    if (!v) return;
    c.LineTo(NearestSingle(x), b + u(*v) * z);
  }
}

namespace {

void DrawLaLabel(ScreenCanvas& c, double y, int n) {
  c.SetBold(false);
  if (n < 10) {
    c.Text(5, y, QStringLiteral("D") + QString::number(n));
  } else {
    // Two-digit labels are placed digit by digit at a 5-pixel pitch, which keeps them narrow
    // enough for the left margin.
    c.Text(5, y, QStringLiteral("D"));
    c.Text(12, y, QString::number(n / 10));
    c.Text(17, y, QString::number(n % 10));
  }
}

bool LaChannelShown(const SystemData& sd, int n) { return (sd.LaMask >> n) & 1; }

// One logic channel from the unpacked words (each word advances half a column).
void DrawLaTrace(ScreenCanvas& c, double z, const std::vector<std::uint16_t>& w, int n, int h, double r,
                 const SystemData& sd, double base, int first, int last) {
  // The low level lies on the channel's row and the high level h - 1 scaled rows above it, so that
  // h rows are covered with both ends counted.
  const double height = Nearest((h - 1) * z);
  const double yLo = base + r, yHi = base + r - height;
  const auto size = static_cast<qsizetype>(w.size());
  auto bit = [&](qsizetype j) { return (w[static_cast<std::size_t>(j)] >> n) & 1; };
  auto edge = [&](double x) { c.Line(x, yHi, x, yLo); };
  auto run = [&](double x1, double x2, int level) {
    const double y = level ? yHi : yLo;
    c.Line(x1, y, x2, y);
  };
  if (size < 2) return;
  const double x0 = first * z + 25;
  bool steady;
  int level;
  // Two words make one column. Equal bits give a known starting level; different ones are an edge
  // in the first column, and the next pair then decides the level to go on with.
  if (bit(0) == bit(1)) {
    level = bit(0);
    c.SetPixel(x0, level ? yHi : yLo);
    steady = true;
  } else {
    if (size < 4) return;
    edge(x0);
    steady = false;
    // Only two low bits count as low here. A mixed pair counts as high, which the loop treats as
    // the start of another pulse.
    level = (bit(2) == 0 && bit(3) == 0) ? 0 : 1;
  }
  (void)sd;
  // From here on p is the x already reached, level the line's height there, and steady tells
  // whether the last pair had equal bits.
  double p = Nearest(x0);
  qsizetype k = 2;
  const double bound = (last + 1) * z + 24;
  for (double x = x0 + z; x <= bound;) {
    const double x1 = NearestSingle(x);
    // A pair must be complete, so the trace ends quietly when the words run out before the window
    // does.
    if (k + 1 >= size) return;
    const int a = bit(k), b = bit(k + 1);
    k += 2;
    // The pair's second word lies half a column further. At zoom 2 the first pair of the loop for
    // column 0 gets x1 = 27 and x2 = 28; at zoom 1 both round to 26 and the runs shrink to a
    // pixel.
    x += z / 2;
    const double x2 = NearestSingle(x);
    if (a == b) {
      run(p, x1, level);
      // The old level is held up to x1, where an edge leads to the new one if they differ.
      if (level != a) edge(x1);
      run(x1, x2, a);
      steady = true;
      level = a;
    } else if (steady) {
      // The first mixed pair after a steady one is drawn as a single edge at its end. For bits 1
      // 1, 0 1, 0 0 the line stays high through the second pair, drops at x2 and runs low through
      // the third.
      run(p, x1, level);
      run(x1, x2, level);
      edge(x2);
      steady = false;
      level = 1 - level;
    } else {
      // A mixed pair following another one stands for a fast signal: the line is brought low, runs
      // to x2 and rises there. A row of such pairs thus gives one pulse per column.
      if (level == 1) {
        run(p, x1, 1);
        edge(x1);
        run(x1, x2, 0);
      } else {
        run(p, x1, 0);
        run(x1, x2, 0);
      }
      edge(x2);
      level = 1;
    }
    p = x2;
    x += z / 2;
  }
}

}  // namespace

void DrawLaLabels(ScreenCanvas& c, double z, const SystemData& sd, bool fftSplit, bool colour,
                  const WaveDrawContext& context) {
  const double base = fftSplit ? 25 - 100 * z : 25;
  // LaRows already contains the 25-pixel margin, so it is taken off before scaling and comes back
  // through base. A row of 125 at zoom 1 without a split puts the label's top at 113, 12 pixels
  // above the channel's low level.
  auto y = [&](int n) { return Nearest(base + (sd.LaRows[static_cast<std::size_t>(n)] - 25) * z - 12); };
  c.SetForeground(colour ? Rgb(context.laColour) : kBlack);
  // The selected channel is left out here and drawn last, so that its colour lies on top where
  // labels overlap. DrawLaTraces keeps the same order.
  for (int n = 0; n < 16; ++n)
    if (n != sd.LaSelected && LaChannelShown(sd, n)) DrawLaLabel(c, y(n), n);
  // A selected channel beyond D15 is none.
  if (sd.LaSelected < 16 && LaChannelShown(sd, sd.LaSelected)) {
    c.SetForeground(colour ? Rgb(context.laSelectedColour) : kBlack);
    DrawLaLabel(c, y(sd.LaSelected), sd.LaSelected);
  }
}

void DrawLaTraces(ScreenCanvas& c, double z, const QList<std::int32_t>& la, const SystemData& sd, bool fftSplit,
                  bool colour, const WaveDrawContext& context) {
  int first = sd.ScreenFirst, last = sd.ScreenLast;
  if (!ClampWindow(first, last)) return;
  std::vector<std::uint16_t> words;
  words.reserve(1025);
  // A column takes two words of two elements each, hence 4 per column. Elements beyond 2048 are
  // not read even if the array is longer.
  for (qint64 b = 4 * qint64{first} + 425; b <= 2048 && words.size() < 1025; b += 2) {
    const auto lo = At(la, b), hi = At(la, b + 1);
    if (!lo || !hi) break;
    // The low byte comes first and bit n belongs to channel Dn: the elements 1 and 2 make 513, so
    // D0 and D9 are high. The mask brings negative or oversized elements back to 16 bits.
    words.push_back(static_cast<std::uint16_t>((static_cast<std::int64_t>(*lo) + 256 * static_cast<std::int64_t>(*hi)) & 0xFFFF));
  }
  const double base = fftSplit ? 25 - 100 * z : 25;
  auto draw = [&](int n) {
    // D0 to D7 and D8 to D15 have separate heights, while the row is set per channel.
    const int h = n <= 7 ? sd.LaHeightLow : sd.LaHeightHigh;
    const double r = Nearest((sd.LaRows[static_cast<std::size_t>(n)] - 25) * z);
    DrawLaTrace(c, z, words, n, h, r, sd, base, first, last);
  };
  c.SetForeground(colour ? Rgb(context.laColour) : kBlack);
  for (int n = 0; n < 16; ++n)
    if (n != sd.LaSelected && LaChannelShown(sd, n)) draw(n);
  if (sd.LaSelected < 16 && LaChannelShown(sd, sd.LaSelected)) {
    c.SetForeground(colour ? Rgb(context.laSelectedColour) : kBlack);
    draw(sd.LaSelected);
  }
}

// ---- Composition -------------------------------------------------------------------------

void DrawOSC(ScreenCanvas& c, const WaveItem& item, double zoom, const WaveDrawContext& context) {
  if (!item.HasData) return;
  const double z = SafeZoom(zoom);
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool colour = item.ColourDisplay;
  // The item stores the display state as a word, so FFT counts as on only if it equals the on word
  // held in the context.
  const bool fftOn = item.FftDisplay == context.onWord;
  const bool fftSplit = fftOn && sd.FftFullScreen == 0;
  // The canvas may come with a dash or a wider pen from earlier drawing, and the functions below
  // rely on a solid 1-pixel one.
  c.SetDash({});
  c.SetWidth(1);
  if (item.YtMode || item.RollMode) {
    // In black and white, roll mode draws every fetched trace whatever the shown bytes say.
    auto shown = [&](std::uint8_t flag) { return flag == 1 || (!colour && item.RollMode); };
    // Black is set once for the traces that follow; in colour each block chooses its own pen
    // instead.
    if (!colour) c.SetForeground(kBlack);
    if (item.HasCh1) {
      if (colour) c.SetForeground(Rgb(context.ch1Colour));
      // The marker and scale text depend only on the channel having been fetched. The shown flag
      // decides about the trace alone.
      DrawChannelMarker(c, z, false, item.Ch1Offset, item.Ch1VoltDiv, item.TriggerMode, fftSplit);
      if (shown(sd.Ch1Shown))
        DrawChannelTrace(c, z, item.Ch1Samples, item.PointsAcross, false, sd, item.TriggerMode, fftOn, item.RollMode);
    }
    if (item.HasCh2) {
      if (colour) c.SetForeground(Rgb(context.ch2Colour));
      DrawChannelMarker(c, z, true, item.Ch2Offset, item.Ch2VoltDiv, item.TriggerMode, fftSplit);
      if (shown(sd.Ch2Shown))
        DrawChannelTrace(c, z, item.Ch2Samples, item.PointsAcross, true, sd, item.TriggerMode, fftOn, item.RollMode);
    }
    if (item.HasMath) {
      if (colour) c.SetForeground(Rgb(context.mathColour));
      DrawMathMarker(c, z, sd, item.TriggerMode, fftOn);
      if (!fftOn) {
        if (shown(sd.MathShown)) DrawMathTrace(c, z, item.MathSamples, item.PointsAcross, sd, item.TriggerMode);
      } else if (shown(sd.FftShown)) {
        // A negative ReadEModel means that the item does not know its model, and the one of the
        // current link is used. It matters only for the vertical shift of a split spectrum.
        const std::uint8_t eModel = item.ReadEModel >= 0 ? static_cast<std::uint8_t>(item.ReadEModel) : context.linkEModel;
        DrawFftTrace(c, z, item.FftSamples, item.PointsAcross, sd, item.TriggerMode, eModel);
      }
    }
    if (item.HasLa) {
      DrawLaLabels(c, z, sd, fftSplit, colour, context);
      if (shown(sd.LaShown)) DrawLaTraces(c, z, item.LaSamples, sd, fftSplit, colour, context);
    }
    // Trigger marks come after the traces, so they stay visible where they cross them.
    if (item.TriggerMode == kAlternation) DrawTriggerMarksAlt(c, z, item, colour);
    else DrawTriggerMark(c, z, item.TimeDiv, item.TimeOffset, colour);
  } else if (item.XyMode) {
    DrawXY(c, z, item, colour);
  }
}

// ---- Cursor overlay ----------------------------------------------------------------------

namespace {

void Clamp(double& v, double lo, double hi) {
  if (v < lo) v = lo;
  else if (v > hi) v = hi;
}
// The overload for cursor positions kept as whole numbers. A value inside the range is left alone;
// only a limit that replaces it is rounded.
void Clamp(std::int16_t& v, double lo, double hi) {
  if (v < lo) v = static_cast<std::int16_t>(Nearest(lo));
  else if (v > hi) v = static_cast<std::int16_t>(Nearest(hi));
}

// Lines of both cursors of a pair first, then their handles.
void VerticalPair(ScreenCanvas& c, const CursorStyle& g, double xa, double xb, double top, double bottom) {
  c.SetForeground(g.LinePen);
  c.SetDash(g.LineDash);
  // The lines stop 5 pixels short at both ends, which leaves room for the handle triangles whose
  // tips meet them.
  for (double x : {xa, xb}) c.Line(x, top + 5, x, bottom - 5);
  // The dash applies to outlines too, so it must be cleared before the handles are drawn.
  c.SetDash({});
  c.SetForeground(g.HandlePen);
  for (double x : {xa, xb}) {
    c.Polygon({{x - 5, top}, {x + 5, top}, {x, top + 5}});
    c.Polygon({{x - 5, bottom}, {x + 5, bottom}, {x, bottom - 5}});
  }
}

void HorizontalPair(ScreenCanvas& c, const CursorStyle& g, double ya, double yb, double z) {
  const double l = 25, r = 300 * z + 25;
  c.SetForeground(g.LinePen);
  c.SetDash(g.LineDash);
  for (double y : {ya, yb}) c.Line(30, y, r - 5, y);
  c.SetDash({});
  c.SetForeground(g.HandlePen);
  for (double y : {ya, yb}) {
    c.Polygon({{l, y - 5}, {l, y + 5}, {l + 5, y}});
    c.Polygon({{r, y - 5}, {r, y + 5}, {r - 5, y}});
  }
}

// The readouts (DisplayCursorM).
void DisplayCursorM(ScreenCanvas& c, const CursorStyle& g, const WaveItem& item, double z, const WaveCursors& k,
                    const WaveDrawContext& context) {
  const SystemData sd = DecodeSystemData(item.SystemData);
  const bool alt = item.TriggerMode == kAlternation;
  enum class Mode { FftSplit, Alternation, Xy, Full };
  // A split screen wins over X-Y mode, and the trigger mode then tells whether the halves hold two
  // channels or a channel screen above a spectrum.
  const Mode mode = item.SplitDisplay ? (alt ? Mode::Alternation : Mode::FftSplit)
                                      : (item.XyMode ? Mode::Xy : Mode::Full);
  const bool split = mode == Mode::FftSplit || mode == Mode::Alternation;
  const bool fftShown = item.FftDisplay == context.onWord && item.FetchMath;
  const double left = Nearest(300 * z + 25 - 140);
  double upper = 5, lower = 5;
  auto line = [&](bool lowerStack, double x, QRgb colour, const QString& text) {
    // Two stacks of readouts grow downwards on their own, 20 pixels a line. The upper one starts
    // at y = 30 and the lower one 5 pixels into the lower half, so a skipped readout leaves no
    // gap.
    double& offset = lowerStack ? lower : upper;
    const double y = lowerStack ? Nearest(100 * z + 25 + offset) : offset + 25;
    c.SetForeground(colour);
    c.Text(x, y, text);
    offset += 20;
  };
  auto timeLines = [&](double xa, double xb, const QString& timeDiv, bool lowerStack) {
    if (!k.XOn || timeDiv.isEmpty()) return;
    // The 300 columns span 12 divisions. At zoom 2 a distance of 100 pixels is 50 columns or 2
    // divisions, which is 1 ms at 500 us per division.
    const double dT = std::abs(xa - xb) * ParseTimeReply(timeDiv) * 12 / 300 / z;
    const QString t = ConvertTimeToStr(dT);
    // The frequency is worked out from the time as it is shown, so that the two lines agree. A
    // comma from the number format is turned into a point before parsing, and a time that reads 0
    // gives question marks instead of a division by zero.
    const double w = GetTimeVlu(QString(t).replace(u',', u'.'));
    const QString f = w == 0 ? QStringLiteral("???.? Hz") : ConvertFreqToStr(1 / w);
    line(lowerStack, left, g.TimeText, QStringLiteral("1/|X1-X2|=") + f);
    line(lowerStack, left, g.TimeText, QStringLiteral("|X1-X2|   =") + t);
  };
  auto voltLine = [&](double ya, double yb, const QString& voltDiv, QRgb colour, bool lowerStack) {
    if (!k.YOn || voltDiv.isEmpty()) return;
    // The 200 rows span 8 divisions: 50 pixels at zoom 1 and 500 mV per division are 1 V. In a
    // split screen the traces have half the height, so the same distance counts double, 2 V.
    double dV = std::abs(ya - yb) * ParseLargeVoltageReply(voltDiv) * 8 / 200 / z;
    if (split) dV *= 2;
    line(lowerStack, left, colour, QStringLiteral("|Y1-Y2|  =") + ConvertVoltToStr(dV));
  };
  auto fftLines = [&](double xa, double xb, double ya, double yb, bool lowerStack) {
    if (k.XOn) {
      const double dF = std::abs(xa - xb) * sd.FftHzDiv * 12 / 300 / z;
      const QString text = QStringLiteral("FFT|X1-X2|   =") +
                           (sd.FftHzDiv > 0 ? NormFrequency(General(dF)) : QStringLiteral("????"));
      // These texts vary in length, so the start is moved left by 8 pixels per character to keep
      // the end near the right edge.
      line(lowerStack, Nearest(300 * z + 25 - 8.0 * text.size() + 10), g.FftText, text);
    }
    if (k.YOn) {
      const double s = sd.FftScaleDb == 0 ? sd.FftVrmsDiv : sd.FftDbDiv;
      double dA = std::abs(ya - yb) * s * 8 / 200 / z;
      if (split) dA *= 2;
      QString value;
      if (sd.FftScaleDb == 0)
        value = sd.FftVrmsDiv > 0 ? NormVolt(General(dA)) + QStringLiteral("rms") : QStringLiteral("????");
      else
        value = sd.FftDbDiv >= 1 ? NormDecibel(General(dA)) + context.vrmsName : QStringLiteral("????");
      const QString text = QStringLiteral("FFT|Y1-Y2|  =") + value;
      line(lowerStack, Nearest(300 * z + 25 - 8.0 * text.size()), g.FftText, text);
    }
  };
  switch (mode) {
    case Mode::Full:
    case Mode::FftSplit:
      // One pair of cursors measures both channels here. The second pair serves only the spectrum
      // in the lower half.
      timeLines(k.X1, k.X2, item.TimeDiv, false);
      voltLine(k.Y1, k.Y2, item.Ch1VoltDiv, g.Ch1Text, false);
      voltLine(k.Y1, k.Y2, item.Ch2VoltDiv, g.Ch2Text, false);
      if (fftShown) {
        if (mode == Mode::Full) fftLines(k.X1, k.X2, k.Y1, k.Y2, false);
        else fftLines(k.X3, k.X4, k.Y3, k.Y4, true);
      }
      break;
    case Mode::Alternation:
      timeLines(k.X1, k.X2, item.AltCh1TimeDiv, false);
      timeLines(k.X3, k.X4, item.AltCh2TimeDiv, true);
      voltLine(k.Y1, k.Y2, item.Ch1VoltDiv, g.Ch1Text, false);
      voltLine(k.Y3, k.Y4, item.Ch2VoltDiv, g.Ch2Text, true);
      if (fftShown) {
        // The spectrum is read with the cursors of the half it is drawn in, and its lines go to
        // that half's stack.
        if (sd.MathLowerHalf == 0) fftLines(k.X1, k.X2, k.Y1, k.Y2, false);
        else fftLines(k.X3, k.X4, k.Y3, k.Y4, true);
      }
      break;
    case Mode::Xy:
      if (k.XOn)
        line(false, left, g.Ch1Text,
             QStringLiteral("|X1-X2|  =") +
                 ConvertVoltToStr(std::abs(k.X1 - k.X2) * ParseLargeVoltageReply(item.Ch1VoltDiv) * 12 / 300 / z));
      if (k.YOn)
        line(false, left, g.Ch2Text,
             QStringLiteral("|Y1-Y2|  =") +
                 ConvertVoltToStr(std::abs(k.Y1 - k.Y2) * ParseLargeVoltageReply(item.Ch2VoltDiv) * 8 / 200 / z));
      break;
  }
}

}  // namespace

void DrawCursors(QImage& picture, const WaveItem& item, double zoom, WaveCursors& k, const WaveDrawContext& context,
                 std::vector<DrawnText>* log) {
  const double z = SafeZoom(zoom);
  const CursorStyle style = CursorStyleFor(item.ColourDisplay, context.mathColour);
  {
    ScreenCanvas c(picture, WaveFont(), log);
    const double right = 300 * z + 23;
    // The first pair is limited even when the X cursors are off, whereas X3 and X4 are touched
    // only if they are drawn. The limits stay 2 pixels inside the graticule and are stored in the
    // caller's record.
    Clamp(k.X1, 27, right);
    Clamp(k.X2, 27, right);
    if (k.XOn) {
      if (item.SplitDisplay) {
        Clamp(k.X3, 27, right);
        Clamp(k.X4, 27, right);
        VerticalPair(c, style, k.X1, k.X2, 25, 100 * z + 25);
        VerticalPair(c, style, k.X3, k.X4, 100 * z + 25, 200 * z + 25);
      } else {
        VerticalPair(c, style, k.X1, k.X2, 25, 200 * z + 25);
      }
    }
    if (k.YOn) {
      if (item.SplitDisplay) {
        // Each pair is kept within its own half, 2 pixels from the edges: at zoom 1 that is
        // 27..123 for the upper and 127..223 for the lower one.
        Clamp(k.Y1, 27, 100 * z + 23);
        Clamp(k.Y2, 27, 100 * z + 23);
        Clamp(k.Y3, 100 * z + 27, 200 * z + 23);
        Clamp(k.Y4, 100 * z + 27, 200 * z + 23);
        const double mid = 100 * z + 25;
        if (k.Y1 > mid) k.Y1 = 25 * z + 25;
        else if (k.Y2 > mid) k.Y2 = static_cast<std::int16_t>(Nearest(50 * z + 25));
        else if (k.Y3 < mid) k.Y3 = 175 * z + 25;
        else if (k.Y4 < mid) k.Y4 = static_cast<std::int16_t>(Nearest(100 * z + 25));
        HorizontalPair(c, style, k.Y1, k.Y2, z);
        HorizontalPair(c, style, k.Y3, k.Y4, z);
      } else {
        Clamp(k.Y1, 27, 200 * z + 23);
        Clamp(k.Y2, 27, 200 * z + 23);
        HorizontalPair(c, style, k.Y1, k.Y2, z);
      }
    }
    // Readouts come last because they must use the limited positions, so that the values match the
    // lines on screen.
    DisplayCursorM(c, style, item, z, k, context);
  }
}

void RenderWaveInto(QImage& picture, const WaveItem& item, double zoom, WaveCursors& cursors,
                    const WaveDrawContext& context, std::vector<DrawnText>* log, GridCache* grid) {
  const QSize size = WavePictureSize(zoom);
  const QFont font = WaveFont();
  if (grid) {
    // Holds what DrawWaveGrid depends on. The zoom is limited first, so that two requests beyond
    // the same limit find the same cached grid.
    const GridKey key{size, SafeZoom(zoom), item.ColourDisplay, item.GridOn, item.SplitDisplay, font, QString()};
    grid->CopyInto(picture, key, [&](QImage& image) {
      ScreenCanvas c(image, font);
      DrawWaveGrid(c, item, zoom);
    });
  } else if (picture.size() != size || picture.format() != QImage::Format_RGB32 || !picture.isDetached()) {
    // A shared picture is replaced instead of being written to, since detaching it would copy
    // pixels that the grid covers anyway.
    picture = QImage(size, QImage::Format_RGB32);
  }
  {
    ScreenCanvas c(picture, font, log);
    // With a cache the picture already carries its grid, and drawing it again would only repeat
    // that work.
    if (!grid) DrawWaveGrid(c, item, zoom);
    DrawOSC(c, item, zoom, context);
  }
  // Called after the block has ended its canvas, because DrawCursors opens its own on the same
  // picture and an image can have only one active painter.
  DrawCursors(picture, item, zoom, cursors, context, log);
}

// The cursors are passed on by reference, so the caller gets them back limited to the graticule.
QImage RenderWave(const WaveItem& item, double zoom, WaveCursors& cursors, const WaveDrawContext& context,
                  std::vector<DrawnText>* log) {
  QImage picture;
  RenderWaveInto(picture, item, zoom, cursors, context, log);
  return picture;
}

}  // namespace tv
