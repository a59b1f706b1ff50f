// Reply parsers, unit entries and command texts.
#include <QObject>
#include <QVariant>
#include <cmath>
#include <initializer_list>

#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace tv {

// One flag for the whole program, returned by reference so that the parsers can write it. Each
// parse overwrites it, so a caller has to read it before the next one. It tells a failed reading,
// returned as 0, from a real zero.
bool& ParseOk() {
  static bool ok = false;
  return ok;
}

QString CutAtLineFeed(const QString& text) {
  const qsizetype lf = text.indexOf(u'\n');
  return lf < 0 ? text : text.left(lf);
}

namespace {

bool HasNoValueMark(const QString& reply) {
  return reply.contains(u'>') || reply.contains(u'*') || reply.contains(u'<');
}

// One of the two factors is nonzero, and `multiply` decides which is used. Dividing by 1e3 avoids
// the rounding error that 1e-3 already carries in binary. The suffix is for TimeReplyToText, which
// does not apply the factor; a prefix with an empty suffix in its list would lose its scale.
struct Prefix {
  char16_t letter;
  double multiply;  // 0: divide by `divide`
  double divide;
  const char* suffix;
};

// What a unit parser found: the number and the prefix letter before the unit marker (a digit
// before the marker means no prefix). Nothing when the reply gives no number.
struct UnitReading {
  double number = 0;
  const Prefix* prefix = nullptr;  // null: a digit stood before the marker
};

// For "2.50mV" and the marker V, the marker is at 5, the letter before it is m, and LeadingNumber
// gets "2.50". Letters are compared by case, so m and M stay apart. A blank before the marker fits
// no test, so "5 V" gives no reading.
std::optional<UnitReading> ReadUnitReply(const QString& reply, char16_t marker,
                                         std::initializer_list<const Prefix*> prefixes) {
  if (HasNoValueMark(reply)) return std::nullopt;
  const QString cut = CutAtLineFeed(reply);
  const qsizetype at = cut.indexOf(QChar(marker));
  // The character before the marker; none when the marker is missing or first.
  const QChar c = at > 0 ? cut[at - 1] : QChar();
  for (const Prefix* p : prefixes)
    if (at > 0 && c == QChar(p->letter)) return UnitReading{LeadingNumber(QStringView(cut).left(at - 1)), p};
  if (at > 0 && c >= u'0' && c <= u'9') return UnitReading{LeadingNumber(QStringView(cut).left(at)), nullptr};
  return std::nullopt;
}

double ParseUnitReply(const QString& reply, char16_t marker, std::initializer_list<const Prefix*> prefixes) {
  const auto r = ReadUnitReply(reply, marker, prefixes);
  ParseOk() = r.has_value();
  if (!r) return 0;
  if (!r->prefix) return r->number;
  return r->prefix->multiply != 0 ? r->number * r->prefix->multiply : r->number / r->prefix->divide;
}

constexpr Prefix kPico = {u'p', 0, 1e12, "E-12"};
constexpr Prefix kNano = {u'n', 0, 1e9, "E-9"};
constexpr Prefix kMicro = {u'u', 0, 1e6, "E-6"};
constexpr Prefix kMilli = {u'm', 0, 1e3, "E-3"};
constexpr Prefix kKilo = {u'k', 1e3, 0, ""};
constexpr Prefix kMega = {u'M', 1e6, 0, ""};
constexpr Prefix kGiga = {u'G', 1e9, 0, ""};

}  // namespace

double ParsePercentReply(const QString& reply) {
  ParseOk() = false;
  if (HasNoValueMark(reply)) return 0;
  const QString cut = CutAtLineFeed(reply);
  const qsizetype at = cut.indexOf(u'%');
  if (at < 0) return 0;
  // The percent sign alone makes the parse count as good; the character before it is not checked,
  // unlike in ReadUnitReply. The result is a fraction: 45% gives 0.45.
  ParseOk() = true;
  return LeadingNumber(QStringView(cut).left(at)) / 100;
}

double ParseFrequencyReply(const QString& reply) {
  return ParseUnitReply(reply, u'H', {&kGiga, &kMega, &kKilo, &kMilli});
}

double ParseVoltageReply(const QString& reply) {
  return ParseUnitReply(reply, u'V', {&kPico, &kNano, &kMicro, &kMilli, &kKilo});
}

double ParseTimeReply(const QString& reply) { return ParseUnitReply(reply, u's', {&kPico, &kNano, &kMicro, &kMilli}); }

// Takes M, which ParseVoltageReply refuses, but not p or n: "3nV" fails here and "3MV" fails
// there.
double ParseLargeVoltageReply(const QString& reply) {
  return ParseUnitReply(reply, u'V', {&kMicro, &kMilli, &kKilo, &kMega});
}

// Leaves the number unscaled and writes the prefix as an exponent: "2.5ms" becomes the pattern's
// text for 2.5 followed by E-3. A failed reading gives an empty text.
QString TimeReplyToText(const QString& reply) {
  const auto r = ReadUnitReply(reply, u's', {&kPico, &kNano, &kMicro, &kMilli});
  ParseOk() = r.has_value();
  if (!r) return {};
  QString text = ApplyNumberPattern(r->number, u"0.000###########");
  if (r->prefix) text += QLatin1String(r->prefix->suffix);
  return text;
}

// ---- Unit entries ------------------------------------------------------------------------

namespace {

const QString kOutOfRange = QStringLiteral("???.?");

UnitEntry Entry(double shown, int position, const char* const units[5]) {
  UnitEntry e;
  e.boxText = ApplyNumberPattern(shown, u"0.000");
  e.position = position;
  e.shown = e.boxText + QLatin1String(units[position]);
  return e;
}

UnitEntry OutOfRange(int position, const char* const units[5]) {
  return {kOutOfRange, position, kOutOfRange + QLatin1String(units[position])};
}

// The order of each array is also the order the unit list must have, since Show puts the same
// position into its currentIndex.
const char* const kVoltUnits[5] = {"MV", "kV", "V", "mV", "uV"};
const char* const kFrequencyUnits[5] = {"GHz", "MHz", "KHz", "Hz", "mHz"};
const char* const kTimeUnits[5] = {"ps", "ns", "us", "ms", "s"};

QString Show(QObject* box, QObject* units, const UnitEntry& e) {
  if (box) box->setProperty("text", e.boxText);
  if (units) units->setProperty("currentIndex", e.position);
  return e.shown;
}

}  // namespace

// The magnitude picks the unit and the signed value is scaled: -0.25 has magnitude 0.25 and shows
// as -250 mV. Zero passes all the tests and ends in uV.
UnitEntry VoltageEntry(double v) {
  const auto* u = kVoltUnits;
  if (v > 1e9 || v <= -1e9) return OutOfRange(2, u);
  const double m = std::abs(v);
  if (m >= 1e6) return Entry(v / 1e6, 0, u);
  if (m >= 1000) return Entry(v / 1000, 1, u);
  if (m >= 1) return Entry(v, 2, u);
  if (m >= 0.001) return Entry(v * 1000, 3, u);
  return Entry(v * 1e6, 4, u);
}

// Negative values are out of range here, unlike in the voltage and time entries, so the tests need
// no magnitude. 1500 gives 1.5 KHz.
UnitEntry FrequencyEntry(double v) {
  const auto* u = kFrequencyUnits;
  if (v > 1e12 || v < 0) return OutOfRange(3, u);
  if (v >= 1e9) return Entry(v / 1e9, 0, u);
  if (v >= 1e6) return Entry(v / 1e6, 1, u);
  if (v >= 1000) return Entry(v / 1000, 2, u);
  if (v >= 1) return Entry(v, 3, u);
  return Entry(v * 1000, 4, u);
}

UnitEntry TimeEntry(double v) {
  const auto* u = kTimeUnits;
  const double m = std::abs(v);
  if (m >= 1000) return OutOfRange(4, u);
  if (m >= 1) return Entry(v, 4, u);
  if (m >= 0.001) return Entry(v * 1000, 3, u);
  if (m >= 1e-6) return Entry(v * 1e6, 2, u);
  if (m >= 1e-9) return Entry(v * 1e9, 1, u);
  return Entry(v * 1e12, 0, u);
}

// Takes a fraction, as ParsePercentReply returns it; the single unit sits at position 0.
UnitEntry PercentEntry(double v) {
  UnitEntry e;
  e.boxText = ApplyNumberPattern(v * 100, u"0.00");
  e.position = 0;
  e.shown = e.boxText + u'%';
  return e;
}

QString ShowVoltage(QObject* box, QObject* units, double v) { return Show(box, units, VoltageEntry(v)); }
QString ShowFrequency(QObject* box, QObject* units, double v) { return Show(box, units, FrequencyEntry(v)); }
QString ShowTime(QObject* box, QObject* units, double v) { return Show(box, units, TimeEntry(v)); }
QString ShowPercent(QObject* box, QObject* units, double v) { return Show(box, units, PercentEntry(v)); }

// ---- Command texts -----------------------------------------------------------------------

namespace {

// The instrument reads a point whatever the region, so every comma becomes one.
QString CommandNumber(double v, const char* unit) {
  QString text = ApplyNumberPattern(v, u"0.0########################") + QLatin1String(unit);
  text.replace(u',', u'.');
  return text;
}

// `units` runs from the nano unit to the base unit. The limits are inclusive: 0.001 gives 1 of the
// milli unit, while 0.002 stays 0.002 of the base unit. Zero and negative values meet the first
// test and are written in the nano unit.
QString UnitCommandText(double v, const char* const units[4]) {
  if (v <= 1e-9) return CommandNumber(v * 1e9, units[0]);
  if (v <= 1e-6) return CommandNumber(v * 1e6, units[1]);
  if (v <= 0.001) return CommandNumber(v * 1000, units[2]);
  return CommandNumber(v, units[3]);
}

}  // namespace

QString TimeToText(double seconds) {
  static const char* const units[4] = {"ns", "us", "ms", "s"};
  return UnitCommandText(seconds, units);
}

QString VoltageToText(double volts) {
  static const char* const units[4] = {"nv", "uv", "mv", "v"};
  return UnitCommandText(volts, units);
}

QString TimeToPointText(double seconds, const QString&) {
  QString text = TimeToText(seconds);
  text.replace(u',', u'.');
  return text;
}

}  // namespace tv
