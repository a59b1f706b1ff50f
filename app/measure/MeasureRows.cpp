/*
 * Holds the row order of the Measure list and the number work behind it: reading values, writing
 * limits, judging pass or fail and taking in typed limits. A row's LimitFamily selects the parser,
 * the formatter and the unit list, so the three must agree on one scale. Typed limits are stored
 * in volts, hertz, seconds or, for percent, as a fraction, and PassFailText compares the parsed
 * values directly with the stored limits.
 */
#include "measure/MeasureRows.h"

#include <QRegularExpression>
#include <cmath>

namespace tv {

// The array order is the display order. The second number of each row equals the place of its
// keyword in kMeasureKeywords: Vamp has 15, where VAMPLITUDE stands.
const std::array<MeasureRow, kMeasureValueCount> kMeasureRows = {{
    {0, 0, 1, LimitFamily::Volts},     // Vpp
    {1, 1, 2, LimitFamily::Volts},     // Vmax
    {2, 2, 3, LimitFamily::Volts},     // Vmin
    {3, 3, 4, LimitFamily::Volts},     // Vavg
    {4, 15, 5, LimitFamily::Volts},    // Vamp
    {6, 4, 6, LimitFamily::Volts},     // Vtop
    {7, 5, 7, LimitFamily::Volts},     // Vbase
    {5, 6, 8, LimitFamily::Volts},     // Vrms
    {9, 13, 9, LimitFamily::Percent},  // Vover
    {8, 14, 10, LimitFamily::Percent}, // Vpre
    {10, 7, 11, LimitFamily::Hertz},   // Frequency
    {12, 8, 13, LimitFamily::Seconds}, // Rise Time
    {13, 9, 14, LimitFamily::Seconds}, // Fall Time
    {11, 10, 12, LimitFamily::Seconds},// Period
    {14, 11, 15, LimitFamily::Seconds},// Pulse Width+
    {15, 12, 16, LimitFamily::Seconds},// Pulse Width-
    {16, 16, 17, LimitFamily::Percent},// Duty+
    {17, 17, 18, LimitFamily::Percent},// Duty-
}};

// Gives a pointer into the constant table, or null when no row has the name, so callers must test
// it.
const MeasureRow* RowOfName(int nameIndex) {
  for (const MeasureRow& row : kMeasureRows)
    if (row.nameIndex == nameIndex) return &row;
  return nullptr;
}

bool ReadMeasureValue(LimitFamily family, const QString& value, double& out) {
  switch (family) {
    case LimitFamily::Volts: out = ParseLargeVoltageReply(value); break;
    case LimitFamily::Hertz: out = ParseFrequencyReply(value); break;
    case LimitFamily::Seconds: out = ParseTimeReply(value); break;
    case LimitFamily::Percent: out = ParsePercentReply(value); break;
  }
  // Tells how the parse just made went, so no other parse may come between; on false, `out` must
  // not be used.
  return ParseOk();
}

UnitEntry LimitEntry(LimitFamily family, double v) {
  switch (family) {
    case LimitFamily::Volts: return VoltageEntry(v);
    case LimitFamily::Hertz: return FrequencyEntry(v);
    case LimitFamily::Seconds: return TimeEntry(v);
    case LimitFamily::Percent: break;
  }
  return PercentEntry(v);
}

QString PassFailWordOf(PassFailWord word, int language) {
  static const char* const kWords[4][2] = {{"通过", "Pass"},
                                           {"失败", "Fail"},
                                           {"失败 [低于下限]", "Fail [Under Limit]"},
                                           {"失败 [高于上限]", "Fail [Over Limit]"}};
  if (language != 0 && language != 1) return {};
  // The enumerator is the row index, so the words must keep the order of PassFailWord.
  return QString::fromUtf8(kWords[static_cast<int>(word)][language]);
}

// The limits themselves pass: with 1 V and 2 V, a value of 2 V passes and 2.5 V is over. A value
// that cannot be read fails without naming a limit.
QString PassFailText(LimitFamily family, const MeasureValue& value, int language) {
  if (value.Value.isEmpty() || !value.LimitTest) return {};
  double v = 0;
  if (!ReadMeasureValue(family, value.Value, v)) return PassFailWordOf(PassFailWord::Fail, language);
  if (v < value.UnderLimit) return PassFailWordOf(PassFailWord::UnderLimit, language);
  if (v > value.OverLimit) return PassFailWordOf(PassFailWord::OverLimit, language);
  return PassFailWordOf(PassFailWord::Pass, language);
}

namespace {

struct Unit {
  const char* name;
  double factor;
};
constexpr Unit kVoltUnits[] = {{"MV", 1e6}, {"kV", 1e3}, {"V", 1}, {"mV", 1e-3}, {"uV", 1e-6}};
constexpr Unit kHertzUnits[] = {{"GHz", 1e9}, {"MHz", 1e6}, {"kHz", 1e3}, {"Hz", 1}, {"mHz", 1e-3}};
constexpr Unit kSecondUnits[] = {{"ps", 1e-12}, {"ns", 1e-9}, {"us", 1e-6}, {"ms", 1e-3}, {"s", 1}};
constexpr Unit kPercentUnits[] = {{"%", 0.01}};

// The counts are written by hand and must follow the length of the arrays.
std::pair<const Unit*, int> UnitsOf(LimitFamily family) {
  switch (family) {
    case LimitFamily::Volts: return {kVoltUnits, 5};
    case LimitFamily::Hertz: return {kHertzUnits, 5};
    case LimitFamily::Seconds: return {kSecondUnits, 5};
    case LimitFamily::Percent: break;
  }
  return {kPercentUnits, 1};
}

}  // namespace

// A name's position in this list is the `unit` index LimitUnitFactor expects.
QStringList LimitUnits(LimitFamily family) {
  QStringList names;
  const auto [units, count] = UnitsOf(family);
  for (int i = 0; i < count; ++i) names << QLatin1String(units[i].name);
  return names;
}

double LimitUnitFactor(LimitFamily family, int unit) {
  const auto [units, count] = UnitsOf(family);
  // 0 marks an index without a unit; no real factor is 0, and ReadTypedLimit relies on that.
  return unit >= 0 && unit < count ? units[unit].factor : 0;
}

TypedLimit ReadTypedLimit(const QString& box, LimitFamily family, int unit) {
  // A decimal number with optional sign, point and exponent, blanks around it.
  static const QRegularExpression kNumber(QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
  // An empty box or a lone minus sign gives the default result, apart from Invalid; a box of
  // blanks goes on and fails the pattern.
  if (box.isEmpty() || box == u"-") return {};
  if (!kNumber.match(box).hasMatch()) return {TypedLimit::Invalid, 0};
  bool ok = false;
  const double number = box.trimmed().toDouble(&ok);
  const double factor = LimitUnitFactor(family, unit);
  // "2.5" with ms gives 0.0025, and "50" with % gives 0.5. The product can overflow where the
  // number did not, as 1e305 with MV does, so the finite test is made on it.
  const double value = number * factor;
  // 1e999 and its like are no limit a test can use; neither is a box without a unit beside it.
  if (!ok || factor == 0 || !std::isfinite(value)) return {TypedLimit::Invalid, 0};
  return {TypedLimit::Stored, value};
}

}  // namespace tv
