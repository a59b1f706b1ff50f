/*
 * Converts between measured values and the short texts shown for them, and turns what is typed
 * into a zoom box into a zoom factor. The formatters pick a unit by size, and GetTimeVlu reads
 * time texts back into seconds. ApplyZoomEntry parses the entry through ParseZoomEntry, then
 * writes the accepted zoom back in the form ZoomPercentText gives. Nothing is kept between calls.
 */
#include "wave/WaveViewFunc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>
#include <cmath>

#include "core/UiService.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {

QString ConvertVoltToStr(double volts) {
  if (volts >= 1) return ApplyNumberPattern(volts, u"0.0") + QLatin1Char('V');
  return ApplyNumberPattern(volts * 1000, u"0.0") + QStringLiteral("mV");
}

// The rows run from large to small and the first one reached wins, so 0.00025 fails s and ms and
// gives 250 in us. Negative times and those under 1 ps match no row and return an empty string.
QString ConvertTimeToStr(double t) {
  struct Row { double from, scale; const char* unit; };
  static constexpr Row kRows[] = {{1, 1, "s"}, {1e-3, 1e3, "ms"}, {1e-6, 1e6, "us"}, {1e-9, 1e9, "ns"}, {1e-12, 1e12, "ps"}};
  for (const Row& r : kRows)
    if (t >= r.from) return ApplyNumberPattern(t * r.scale, u"0.00") + QLatin1String(r.unit);
  if (t == 0) return QStringLiteral("0.000s");
  return {};
}

QString ConvertFreqToStr(double f) {
  if (f >= 1e9) return ApplyNumberPattern(f / 1e9, u"0.00") + QStringLiteral("GHz");
  if (f >= 1e6) return ApplyNumberPattern(f / 1e6, u"0.00") + QStringLiteral("MHz");
  if (f >= 1000) return ApplyNumberPattern(f / 1000, u"0.00") + QStringLiteral("KHz");
  return ApplyNumberPattern(f, u"0.00") + QStringLiteral("Hz");
}

// The character before the first "s" decides the scale: "50us" gives 50 / 1e6 seconds, "2s" gives
// 2. Any other character there, even a space, gives 0.
double GetTimeVlu(const QString& text) {
  const qsizetype s = text.indexOf(u's');
  if (s <= 0) return 0;  // no "s", or nothing before it
  const QChar c = text.at(s - 1);
  if (c.isDigit() && c.unicode() < 128) return LeadingNumber(QStringView(text).left(s));
  static constexpr struct { char16_t prefix; double divisor; } kPrefixes[] = {
      {u'p', 1e12}, {u'n', 1e9}, {u'u', 1e6}, {u'm', 1e3}};
  for (const auto& p : kPrefixes)
    if (c == QChar(p.prefix)) return LeadingNumber(QStringView(text).left(s - 1)) / p.divisor;
  return 0;
}

std::optional<double> ParseZoomEntry(const QString& text) {
  if (!text.endsWith(u'%')) return std::nullopt;
  bool ok = false;
  const double percent = text.left(text.size() - 1).trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(percent)) return std::nullopt;
  double zoom = percent / 100;
  if (!(zoom >= kMinZoom)) zoom = kMinZoom;
  if (zoom > kMaxZoom) zoom = kMaxZoom;
  // The box shows whole percent and that text is taken as the entry in turn.
  return LeadingNumber(ZoomPercentText(zoom)) / 100;
}

QString ZoomPercentText(double zoom) { return ApplyNumberPattern(zoom, u"0%"); }

double ApplyZoomEntry(QComboBox* box, double current) {
  if (!box) return current;
  double zoom = current;
  if (const auto entered = ParseZoomEntry(box->currentText())) {
    zoom = *entered;
  } else {
    ShowMessage(Strings().MessageTexts[MsgInvalidZoom], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
  }
  const QString shown = ZoomPercentText(zoom);
  if (box->currentText() != shown) {
    // Without the blocker, setEditText would signal a text change to the box's listeners.
    const QSignalBlocker block(box);
    box->setEditText(shown);
  }
  return zoom;
}

}  // namespace tv
