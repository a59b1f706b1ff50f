/*
 * Turns the texts and button numbers of the item editor into the texts it writes back.
 * ScaledByUnit checks the typed text with IsNumberText, multiplies it by the factor from
 * CtrlUnitFactor and lets GeneralNumber format the product. ThresholdFieldFor asks
 * ThresholdPresetVolts about the entry. No result depends on an earlier call.
 */
#include "controller/CtrlEditorValues.h"

#include <QRegularExpression>

#include "text/NormValue.h"

namespace tv {
namespace {

// What each unit button multiplies the typed number by, in the order of CtrlUnit.
constexpr double kUnitFactors[5] = {1e-3, 1e-6, 1e-9, 1e-12, 1e-3};

// The LA threshold presets: the entry and the volts it stands for.
struct ThresholdPreset {
  const char* entry;
  const char* volts;
};
constexpr ThresholdPreset kThresholdPresets[] = {{"TTL", "1.4"}, {"ECL", "-1.3"}, {"CMOS", "2.5"}};

}  // namespace

// An index outside 0 to 4 gives 1.0 and so leaves the number unscaled.
double CtrlUnitFactor(int index) { return index >= 0 && index < 5 ? kUnitFactors[index] : 1.0; }

bool IsNumberText(const QString& text) {
  static const QRegularExpression kNumber(
      QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
  return kNumber.match(text).hasMatch();
}

QString GeneralNumber(double value) {
  QString t = GeneralNumberText(value, false);
  // Puts in the zero before a leading point: ".5" becomes "0.5" and "-.5" becomes "-0.5".
  if (t.startsWith(u'.')) t.prepend(u'0');
  else if (t.startsWith(QLatin1String("-."))) t.insert(1, u'0');
  return t;
}

std::optional<QString> ScaledByUnit(const QString& typed, int unit) {
  if (!IsNumberText(typed)) return std::nullopt;
  // "20" with UnitMicro gives 20 x 1e-6, written as 2E-05.
  return GeneralNumber(LeadingNumber(typed) * CtrlUnitFactor(unit));
}

std::optional<QString> ThresholdPresetVolts(const QString& entry) {
  for (const ThresholdPreset& p : kThresholdPresets)
    if (entry == QLatin1String(p.entry)) return QString::fromLatin1(p.volts);
  return std::nullopt;
}

ThresholdFieldValue ThresholdFieldFor(const QString& entry) {
  const std::optional<QString> preset = ThresholdPresetVolts(entry);
  return {preset.value_or(QStringLiteral("1.0")), !preset};
}

}  // namespace tv
