/*
 * Takes typed limits from the shown text and unit through ReadTypedLimit into the selected row of
 * a table copy, which only a readable number can change. The shown state is rebuilt from that copy
 * when the type or the flag changes, not after a keystroke, so text being typed stays as it is.
 * The two limits may cross during typing; a unit choice for the over limit and Accept put them
 * back in order.
 */
#include "measure/PassFailLogic.h"

namespace tv {

// type_ starts at -1, for which RowOfName gives null, so a valid type must be chosen before
// Selected is used.
PassFailLogic::PassFailLogic(const MeasureTable& table) : table_(table) { SelectType(0); }

MeasureValue& PassFailLogic::Selected() { return table_[RowOfName(type_)->entry]; }

void PassFailLogic::SelectType(int type) {
  if (!RowOfName(type)) return;
  type_ = type;
  ShowLimitEntry();
}

void PassFailLogic::SetLimitTest(bool on) {
  Selected().LimitTest = on;
  ShowLimitEntry();
}

void PassFailLogic::ShowLimitEntry() {
  const MeasureRow& row = *RowOfName(type_);
  const MeasureValue& v = table_[row.entry];
  shown_.family = row.family;
  shown_.units = LimitUnits(row.family);
  const UnitEntry under = LimitEntry(row.family, v.UnderLimit);
  const UnitEntry over = LimitEntry(row.family, v.OverLimit);
  shown_.underText = under.boxText;
  shown_.underUnit = under.position;
  shown_.overText = over.boxText;
  shown_.overUnit = over.position;
  shown_.enabled = v.LimitTest;
}

TypedLimit::Outcome PassFailLogic::StoreUnder() {
  const TypedLimit t = ReadTypedLimit(shown_.underText, shown_.family, shown_.underUnit);
  if (t.outcome == TypedLimit::Stored) Selected().UnderLimit = t.value;
  // Only the box is emptied; an ignored entry such as a lone "-" keeps its text, so typing can go
  // on.
  if (t.outcome == TypedLimit::Invalid) shown_.underText.clear();
  return t.outcome;
}

TypedLimit::Outcome PassFailLogic::StoreOver() {
  const TypedLimit t = ReadTypedLimit(shown_.overText, shown_.family, shown_.overUnit);
  if (t.outcome == TypedLimit::Stored) Selected().OverLimit = t.value;
  if (t.outcome == TypedLimit::Invalid) shown_.overText.clear();
  return t.outcome;
}

TypedLimit::Outcome PassFailLogic::UnderTextEdited(const QString& text) {
  if (!shown_.enabled) return TypedLimit::Ignored;
  shown_.underText = text;
  return StoreUnder();
}

TypedLimit::Outcome PassFailLogic::OverTextEdited(const QString& text) {
  if (!shown_.enabled) return TypedLimit::Ignored;
  shown_.overText = text;
  return StoreOver();
}

TypedLimit::Outcome PassFailLogic::UnderUnitChosen(int unit) {
  if (!shown_.enabled || unit < 0 || unit >= shown_.units.size()) return TypedLimit::Ignored;
  shown_.underUnit = unit;
  return StoreUnder();
}

TypedLimit::Outcome PassFailLogic::OverUnitChosen(int unit) {
  if (!shown_.enabled || unit < 0 || unit >= shown_.units.size()) return TypedLimit::Ignored;
  shown_.overUnit = unit;
  // Kept from before the raise, so the caller still hears of an invalid number.
  const TypedLimit::Outcome outcome = StoreOver();
  RaiseOverLimit();
  return outcome;
}

void PassFailLogic::RaiseOverLimit() {
  MeasureValue& v = Selected();
  if (v.OverLimit < v.UnderLimit) {
    v.OverLimit = v.UnderLimit;
    shown_.overText = shown_.underText;
    shown_.overUnit = shown_.underUnit;
  }
}

bool PassFailLogic::Accept() {
  for (int type = 0; type < kMeasureValueCount; ++type) {
    // Rows with their test off are checked too. Each call mends one row, so two crossed rows mean
    // two refusals before the third call succeeds.
    const MeasureValue& v = table_[RowOfName(type)->entry];
    if (v.OverLimit < v.UnderLimit) {
      SelectType(type);
      RaiseOverLimit();
      // SelectType showed the limits from before the raise, so they are formatted again.
      ShowLimitEntry();
      return false;
    }
  }
  return true;
}

}  // namespace tv
