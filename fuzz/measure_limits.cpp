// ctest-labels: measure
// fuzz-max-len: 4096 (a measurement and a limit text past any the instrument sends)
// Measurement values and typed limits of any content through the pass/fail rule, the limit
// reader and the limits dialog's rules: none may read out of bounds, hang or store a limit that
// is not a finite number.
//
// Input: byte 0 the family, byte 1 the unit list position, byte 2 the list type; the rest is the
// measurement text, a NUL, then the typed limit text.
#include <QString>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "measure/MeasureRows.h"
#include "measure/PassFailLogic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const auto family = static_cast<tv::LimitFamily>(data[0] % 4);
  const int unit = static_cast<std::int8_t>(data[1]);
  const int type = data[2] % 20;
  const char* rest = reinterpret_cast<const char*>(data + 3);
  const std::size_t restSize = size - 3;
  std::size_t split = 0;
  while (split < restSize && rest[split] != '\0') ++split;
  const QString value = QString::fromUtf8(rest, static_cast<qsizetype>(split));
  const QString typed = split < restSize
                            ? QString::fromUtf8(rest + split + 1, static_cast<qsizetype>(restSize - split - 1))
                            : QString();

  tv::MeasureValue v;
  v.Value = value;
  v.LimitTest = true;
  v.UnderLimit = 0.1;
  v.OverLimit = 0.2;
  for (int language : {0, 1}) tv::PassFailText(family, v, language);

  const tv::TypedLimit t = tv::ReadTypedLimit(typed, family, unit);
  if (t.outcome == tv::TypedLimit::Stored && !std::isfinite(t.value)) std::abort();
  tv::LimitEntry(family, t.value);

  tv::MeasureTable table{};
  for (tv::MeasureValue& e : table) e.LimitTest = true;
  tv::PassFailLogic logic(table);
  logic.SelectType(type);
  logic.UnderTextEdited(typed);
  logic.OverTextEdited(value);
  logic.UnderUnitChosen(unit);
  logic.OverUnitChosen(unit);
  for (int i = 0; i < 20 && !logic.Accept(); ++i) {
  }
  for (const tv::MeasureValue& e : logic.WorkingTable())
    if (!std::isfinite(e.UnderLimit) || !std::isfinite(e.OverLimit) || e.OverLimit < e.UnderLimit) std::abort();
  return 0;
}
