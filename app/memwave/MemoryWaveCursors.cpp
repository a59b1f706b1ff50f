/*
 * Turns cursor positions held in picture pixels into lines, handles and measured values.
 * DrawCursors first pulls the positions into the grid and writes them back, then draws, and last
 * prints through DisplayCursorM what CursorReadouts works out from those clamped positions. Since
 * positions are pixels at the current zoom, the measurements divide by that zoom, and a change of
 * picture size has to go through RescaleCursors or the readings shift. In split display the lower
 * half is measured with its own pairs.
 */
#include "memwave/MemoryWaveCursors.h"

#include <algorithm>
#include <cmath>

#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "wave/CursorStyle.h"
#include "wave/WaveViewFunc.h"

namespace tv {

void MemoryWaveCursors::SetDefaults() {
  // One division in from the grid's edges, give or take a few pixels, so no two lines meet.
  CursorX1 = 50, CursorX2 = 295;
  // At zoom 1 the unsplit grid's lower limit is 200 + 23, so the first drawing with the Y cursors
  // on brings 239 to 223.
  CursorY1 = 55, CursorY2 = 239;
  CursorX1Lower = 74, CursorX2Lower = 270;
  CursorY1Lower = 162.5;
  CursorY2Lower = 254;
}

namespace {

bool IsAlternation(const MemoryWaveItem& item) { return item.TriggerMode == QLatin1String("ALTERNATION"); }

// The limits may cross, which std::clamp does not allow: at zoom 0.01 the right limit is 26 while
// the left stays 27. A value under lo gets lo; only otherwise is hi looked at.
void Clamp(double& v, double lo, double hi) {
  if (v < lo) v = lo;
  else if (v > hi) v = hi;
}

// Saturates before narrowing, so an oversized position ends at 32767 instead of wrapping to a
// negative pixel.
std::int16_t Whole(double v) { return static_cast<std::int16_t>(std::clamp<long>(RoundEven(v), -32768, 32767)); }

// Time and frequency lines of one pair (frequency first, as printed); none without a time base.
bool TimeTexts(double xa, double xb, double timeDiv, double z, QString& frequency, QString& time) {
  if (!(timeDiv > 0)) return false;
  // 300 · zoom pixels hold 12 divisions. At zoom 1 and 1 ms/div, cursors at 50 and 295 are 245
  // pixels or 9.8 divisions apart, which gives 9.8 ms.
  const double dT = std::abs(xa - xb) * timeDiv * 12 / 300 / z;
  const QString t = ConvertTimeToStr(dT);
  // The frequency is the reciprocal of the time as shown, rounded digits and all.
  const double shown = GetTimeVlu(QString(t).replace(u',', u'.'));
  // A time that reads back as 0 has no reciprocal, so the placeholder stands in for a division by
  // zero.
  frequency = QStringLiteral("1/|X1-X2|=") + (shown != 0 ? ConvertFreqToStr(1 / shown) : QStringLiteral("???.? Hz"));
  time = QStringLiteral("|X1-X2|   =") + t;
  return true;
}

QString VoltText(double ya, double yb, double voltDiv, double z, bool split) {
  // Unsplit, 200 · zoom pixels hold 8 divisions: 100 pixels at zoom 1 and 1 V/div give 4 V, and 8
  // V in a split half.
  double dV = std::abs(ya - yb) * voltDiv * 8 / 200 / z;
  if (split) dV *= 2;  // each half holds 8 divisions in 100 · zoom pixels
  return QStringLiteral("|Y1-Y2|  =") + ConvertVoltToStr(dV);
}

// The line stops 5 pixels short of both edges, where the tips of VerticalMarkers meet it. The dash
// is canvas state, so it is cleared again for whatever is drawn next.
void VerticalCursor(ScreenCanvas& c, const CursorStyle& g, double x, double top, double bottom) {
  c.SetForeground(g.LinePen);
  c.SetDash(g.LineDash);
  c.Line(x, top + 5, x, bottom - 5);
  c.SetDash({});
}

void VerticalMarkers(ScreenCanvas& c, const CursorStyle& g, double x, double top, double bottom) {
  c.SetForeground(g.HandlePen);
  c.Polygon({{x - 5, top}, {x + 5, top}, {x, top + 5}});
  c.Polygon({{x - 5, bottom}, {x + 5, bottom}, {x, bottom - 5}});
}

void HorizontalCursor(ScreenCanvas& c, const CursorStyle& g, double y, double z) {
  const double r = 25 + 300 * z;
  c.SetForeground(g.LinePen);
  c.SetDash(g.LineDash);
  c.Line(30, y, 20 + 300 * z, y);
  c.SetDash({});
  c.SetForeground(g.HandlePen);
  c.Polygon({{25, y - 5}, {25, y + 5}, {30, y}});
  c.Polygon({{r, y - 5}, {r, y + 5}, {r - 5, y}});
}

}  // namespace

std::vector<CursorReadout> CursorReadouts(const MemoryWaveItem& item, double zoom, const MemoryWaveCursors& k) {
  std::vector<CursorReadout> out;
  if (!item.HasCh1 && !item.HasCh2 && !item.HasLa) return out;
  const bool split = item.SplitDisplay;
  // Without ALTERNATION a split screen gets no readouts, although DrawCursors still draws its
  // cursors.
  if (split && !IsAlternation(item)) return out;
  const double z = ClampZoom(zoom);
  const bool colour = item.ColourDisplay;
  const QRgb grey = qRgb(192, 192, 192);
  const QRgb timeColour = colour ? qRgb(255, 0, 255) : grey;
  const QRgb ch1Colour = colour ? qRgb(255, 255, 0) : grey;
  const QRgb ch2Colour = colour ? qRgb(0, 255, 255) : grey;
  const int x = static_cast<int>(RoundEven(300 * z + 25 - 140));
  auto put = [&](const QString& text, double y, QRgb c) { out.push_back({text, x, static_cast<int>(RoundEven(y)), c}); };
  QString f, t;
  // Offset of the next free line. With X cursors and both channels unsplit the lines fall at 30,
  // 50, 70 and 90; without time lines the voltages move up to 30.
  double row = 5;
  if (k.CursorXOn && TimeTexts(k.CursorX1, k.CursorX2, split ? item.AltCh1TimeDiv : item.TimeDiv, z, f, t)) {
    put(f, 25 + row, timeColour), row += 20;
    put(t, 25 + row, timeColour), row += 20;
  }
  double lowerRow = 5;
  if (split && k.CursorXOn && TimeTexts(k.CursorX1Lower, k.CursorX2Lower, item.AltCh2TimeDiv, z, f, t)) {
    put(f, 25 + 100 * z + 5, timeColour);
    put(t, 25 + 100 * z + 25, timeColour);
    lowerRow = 45;
  }
  if (!k.CursorYOn) return out;
  // In split display a positive volts/div decides whether the channel gets a line; otherwise the
  // channel's presence does.
  if (split ? item.Ch1VoltDiv > 0 : item.HasCh1) {
    put(VoltText(k.CursorY1, k.CursorY2, item.Ch1VoltDiv, z, split), 25 + row, ch1Colour);
    row += 20;
  }
  if (split ? item.Ch2VoltDiv > 0 : item.HasCh2) {
    // Split, CH2 is measured with the lower pair; unsplit, both channels share the upper pair and
    // differ only in volts/div.
    if (split) put(VoltText(k.CursorY1Lower, k.CursorY2Lower, item.Ch2VoltDiv, z, true), 25 + 100 * z + lowerRow, ch2Colour);
    else put(VoltText(k.CursorY1, k.CursorY2, item.Ch2VoltDiv, z, false), 25 + row, ch2Colour);
  }
  return out;
}

void DisplayCursorM(ScreenCanvas& canvas, const MemoryWaveItem& item, double zoom, const MemoryWaveCursors& cursors) {
  for (const CursorReadout& r : CursorReadouts(item, zoom, cursors)) {
    canvas.SetForeground(r.colour);
    canvas.Text(r.x, r.y, r.text);
  }
}

void DrawCursors(QImage& picture, const MemoryWaveItem& item, double zoom, MemoryWaveCursors& k,
                 std::vector<DrawnText>* log) {
  if (picture.isNull()) return;
  const double z = ClampZoom(zoom);
  const bool split = item.SplitDisplay;
  const CursorStyle style = CursorStyleFor(item.ColourDisplay);
  {
    ScreenCanvas c(picture, WaveFont(), log);  // the readouts keep the Wave window's font
    // Two pixels inside the grid's right edge at 25 + 300 · zoom, as 27 is on the left.
    const double right = 300 * z + 23;
    // The X cursors stay inside the grid even while hidden, so they come back where they can be
    // grabbed.
    Clamp(k.CursorX1, 27, right);
    Clamp(k.CursorX2, 27, right);
    if (k.CursorXOn) {
      if (split) {
        Clamp(k.CursorX1Lower, 27, right);
        Clamp(k.CursorX2Lower, 27, right);
      }
      const double b = split ? 25 + 100 * z : 25 + 200 * z;
      // Both lines go first, so the handles of either cursor lie on top.
      for (double x : {k.CursorX1, k.CursorX2}) VerticalCursor(c, style, x, 25, b);
      for (double x : {k.CursorX1, k.CursorX2}) VerticalMarkers(c, style, x, 25, b);
      if (split) {
        const double s = 25 + 100 * z, bottom = 25 + 200 * z;
        for (double x : {k.CursorX1Lower, k.CursorX2Lower}) VerticalCursor(c, style, x, s, bottom);
        for (double x : {k.CursorX1Lower, k.CursorX2Lower}) VerticalMarkers(c, style, x, s, bottom);
      }
    }
    if (k.CursorYOn) {
      if (!split) {
        Clamp(k.CursorY1, 27, 200 * z + 23);
        Clamp(k.CursorY2, 27, 200 * z + 23);
      } else {
        Clamp(k.CursorY1, 27, 100 * z + 23);
        Clamp(k.CursorY2, 27, 100 * z + 23);
        Clamp(k.CursorY1Lower, 100 * z + 27, 200 * z + 23);
        // Whole pixels may round just past the limit: at zoom 1.124 the limit 139.4 gives 139, and
        // the next drawing gives 139 again.
        if (k.CursorY2Lower < 100 * z + 27) k.CursorY2Lower = Whole(100 * z + 27);
        else if (k.CursorY2Lower > 200 * z + 23) k.CursorY2Lower = Whole(200 * z + 23);
      }
      HorizontalCursor(c, style, k.CursorY1, z);
      HorizontalCursor(c, style, k.CursorY2, z);
      if (split) {
        HorizontalCursor(c, style, k.CursorY1Lower, z);
        HorizontalCursor(c, style, k.CursorY2Lower, z);
      }
    }
    // Comes after the clamping, so the printed values match the lines just drawn.
    DisplayCursorM(c, item, z, k);
  }
}

void RescaleCursors(MemoryWaveCursors& k, double w0, double h0, double w, double h) {
  if (w0 != 0 && std::isfinite(w0)) {
    // Scales only the distance from the margin: from width 350 to 700, 50 becomes 25 / 350 · 700 +
    // 25 = 75.
    for (double* x : {&k.CursorX1, &k.CursorX2, &k.CursorX1Lower, &k.CursorX2Lower}) *x = (*x - 25) / w0 * w + 25;
  }
  if (h0 != 0 && std::isfinite(h0)) {
    for (double* y : {&k.CursorY1, &k.CursorY2, &k.CursorY1Lower}) *y = (*y - 25) / h0 * h + 25;
    k.CursorY2Lower = Whole((k.CursorY2Lower - 25) / h0 * h + 25);
  }
}

}  // namespace tv
