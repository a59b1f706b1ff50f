/*
 * Pure arithmetic on trigger levels: with scale 0.5 and offset 1, 3 divisions become 0.5 V, and
 * 0.5 V becomes 3 divisions again.
 */
#include "controller/TriggerLevel.h"

#include "text/NormValue.h"

namespace tv {

double LevelVolts(double divisions, double scale, double offset) { return divisions * scale - offset; }

std::optional<double> LevelDivisions(double volts, double scale, double offset) {
  if (scale == 0) return std::nullopt;
  return (volts + offset) / scale;
}

QString DivisionText(double divisions) {
  return ApplyNumberPattern(divisions, u"#0.00") + QStringLiteral("div");
}

}  // namespace tv
