// The Measure list's row table, the pass/fail rule and the reader of typed limits.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <cmath>
#include <set>

#include "measure/MeasureRows.h"
#include "PointTest.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// Checks the rules behind the Measure list as plain functions, with no window open. The row table
// links a row to its name, entry and icon; a row's LimitFamily then decides how limits are shown,
// which units are offered and how a reading is judged. Limits are kept in base units, with
// percentages as fractions, so typed text is scaled on the way in and formatted again on the way
// out. Most tests here walk a table of cases or compare single results.
class MeasureRules : public tvtest::PointTest {};

TEST_F(MeasureRules, RowsJoinTheThreeOrders) {
  std::set<int> names, entries, icons;
  for (const MeasureRow& r : kMeasureRows) {
    names.insert(r.nameIndex);
    entries.insert(r.entry);
    icons.insert(r.icon);
  }
  // A set drops duplicates, so a size of 18 means that many different numbers; a number used twice
  // in an 18-row table would leave 17.
  EXPECT_EQ(names.size(), 18u);
  EXPECT_EQ(entries.size(), 18u);
  EXPECT_EQ(icons.size(), 18u);
  // Row 5 is Vamp: name 4, entry 15; row 11 Frequency: name 10, entry 7; row 14 Period.
  EXPECT_EQ(MeasureNameOf(1, kMeasureRows[4].nameIndex), "Vamp");
  EXPECT_EQ(kMeasureRows[4].entry, 15);
  EXPECT_EQ(MeasureNameOf(1, kMeasureRows[10].nameIndex), "Frequency");
  EXPECT_EQ(kMeasureRows[10].entry, 7);
  EXPECT_EQ(MeasureNameOf(1, kMeasureRows[13].nameIndex), "Period");
  EXPECT_EQ(kMeasureRows[13].entry, 10);
  // The icon has an order of its own: row index 13 has entry 10 but icon 12, so none of these
  // numbers can stand in for another.
  EXPECT_EQ(kMeasureRows[13].icon, 12);
  // The type list of the limits dialog: position 9 is Vpre, entry 14, percent.
  ASSERT_NE(RowOfName(8), nullptr);
  EXPECT_EQ(RowOfName(8)->entry, 14);
  EXPECT_EQ(RowOfName(8)->family, LimitFamily::Percent);
  // Name indexes run from 0 to 17; one outside that range gives null, which callers must check
  // before they use the row.
  EXPECT_EQ(RowOfName(18), nullptr);
  EXPECT_EQ(RowOfName(-1), nullptr);
}

// The lower limit comes before the upper one here. The test copies them into MeasureValue by field
// name, so the order of that type's fields does not matter.
struct RuleCase {
  LimitFamily family;
  const char* value;
  bool test;
  double under, over;
  const char* en;
  const char* zh;
};

// The cases fix the order of the checks: no test or an empty value gives no text, an unreadable
// value gives a bare Fail, then the lower limit is checked, then the upper. With under 2 and over
// 1, 1.5V breaks both limits and is reported as under, while 2.5V passes the first check and is
// reported as over.
TEST_F(MeasureRules, PassFailRule) {
  const RuleCase cases[] = {
      {LimitFamily::Volts, "1.00V", true, 1, 2, "Pass", "通过"},  // equal to the lower limit
      {LimitFamily::Volts, "2.00V", true, 1, 2, "Pass", "通过"},  // equal to the upper limit
      {LimitFamily::Volts, "0.5V", true, 1, 2, "Fail [Under Limit]", "失败 [低于下限]"},
      {LimitFamily::Volts, "2.5V", true, 1, 2, "Fail [Over Limit]", "失败 [高于上限]"},
      // Under 2, over 1: nothing passes; below the lower limit is said first.
      {LimitFamily::Volts, "0.5V", true, 2, 1, "Fail [Under Limit]", "失败 [低于下限]"},
      {LimitFamily::Volts, "2.5V", true, 2, 1, "Fail [Over Limit]", "失败 [高于上限]"},
      {LimitFamily::Volts, "1.5V", true, 2, 1, "Fail [Under Limit]", "失败 [低于下限]"},
      {LimitFamily::Volts, "*****", true, 1, 2, "Fail", "失败"},
      {LimitFamily::Volts, "<1.0V", true, 0, 2, "Fail", "失败"},
      {LimitFamily::Volts, ">1.0V", true, 0, 2, "Fail", "失败"},
      {LimitFamily::Volts, "garbage", true, 0, 2, "Fail", "失败"},
      {LimitFamily::Volts, "\r\n", true, 0, 2, "Fail", "失败"},
      {LimitFamily::Volts, "1.5MV", true, 1e6, 2e6, "Pass", "通过"},    // mega
      {LimitFamily::Volts, "1.5mV", true, 1e-3, 2e-3, "Pass", "通过"},  // milli
      {LimitFamily::Volts, "1.5MV", true, 1e-3, 2e-3, "Fail [Over Limit]", "失败 [高于上限]"},
      {LimitFamily::Hertz, "1.000kHz", true, 999, 1001, "Pass", "通过"},
      {LimitFamily::Hertz, "1.000KHz", true, 0, 1e9, "Fail", "失败"},  // "K" is no prefix
      {LimitFamily::Seconds, "10.00us", true, 1e-6, 2e-6, "Fail [Over Limit]", "失败 [高于上限]"},
      {LimitFamily::Percent, "50.0%", true, 0.4, 0.6, "Pass", "通过"},
      {LimitFamily::Percent, "*", true, 0.4, 0.6, "Fail", "失败"},
      // Not tested: no text at all.
      {LimitFamily::Volts, "0.5V", false, 1, 2, "", ""},
      {LimitFamily::Volts, "", true, 1, 2, "", ""},
  };
  for (const RuleCase& c : cases) {
    MeasureValue v;
    v.Value = QString::fromUtf8(c.value);
    v.LimitTest = c.test;
    v.UnderLimit = c.under;
    v.OverLimit = c.over;
    EXPECT_EQ(PassFailText(c.family, v, 1), QString::fromUtf8(c.en)) << c.value << " " << c.under << " " << c.over;
    EXPECT_EQ(PassFailText(c.family, v, 0), QString::fromUtf8(c.zh)) << c.value;
    // A language number other than 0 and 1 gives an empty text, even for a value that fails.
    EXPECT_EQ(PassFailText(c.family, v, 2), QString()) << c.value;
  }
}

TEST_F(MeasureRules, LimitTextsFollowTheFamily) {
  EXPECT_EQ(LimitEntry(LimitFamily::Hertz, 1e6).shown, "1.000MHz");
  // Shown limits write a capital K, whereas the unit list and the accepted readings use kHz, so
  // these texts cannot be matched against each other.
  EXPECT_EQ(LimitEntry(LimitFamily::Hertz, 1000).shown, "1.000KHz");
  EXPECT_EQ(LimitEntry(LimitFamily::Percent, 0.6).shown, "60.00%");
  EXPECT_EQ(LimitEntry(LimitFamily::Seconds, 1e-6).shown, "1.000us");
  EXPECT_EQ(LimitEntry(LimitFamily::Volts, 0.2).shown, "200.000mV");
  EXPECT_EQ(LimitEntry(LimitFamily::Volts, 2e9).shown, "???.?V");
  // The prefix follows the size without the sign: -5e-9 is shown in nanoseconds.
  EXPECT_EQ(LimitEntry(LimitFamily::Seconds, -5e-9).shown, "-5.000ns");
}

// unit is a position in LimitUnits for the same family, so 3 means mV for volts but Hz for hertz.
// value counts only when the outcome is Stored.
struct TypedCase {
  const char* box;
  LimitFamily family;
  int unit;
  TypedLimit::Outcome outcome;
  double value;
};

// The typed number is multiplied by the unit's factor: "12" with hertz unit 2, kHz, is stored as
// 12000. Text that is empty or just a minus sign is Ignored, as typing may not be finished, while
// text that can never become a number is Invalid. The range is checked after scaling too: 1e308
// fits a double, but times 1e6 it does not.
TEST_F(MeasureRules, TypedLimitIsTheNumberTimesItsUnit) {
  const TypedCase cases[] = {
      {"1.5", LimitFamily::Volts, 3, TypedLimit::Stored, 0.0015},  // mV
      {"1.5", LimitFamily::Volts, 2, TypedLimit::Stored, 1.5},
      {"1.", LimitFamily::Volts, 2, TypedLimit::Stored, 1},  // not 0
      {"1.5", LimitFamily::Volts, 0, TypedLimit::Stored, 1.5e6},  // MV is mega
      {"1500", LimitFamily::Volts, 3, TypedLimit::Stored, 1.5},
      {"50", LimitFamily::Percent, 0, TypedLimit::Stored, 0.5},
      {"-5", LimitFamily::Volts, 2, TypedLimit::Stored, -5},
      {" 2e3 ", LimitFamily::Hertz, 3, TypedLimit::Stored, 2000},
      {".5", LimitFamily::Seconds, 1, TypedLimit::Stored, 0.5e-9},
      {"12", LimitFamily::Hertz, 2, TypedLimit::Stored, 12000},
      {"", LimitFamily::Volts, 2, TypedLimit::Ignored, 0},
      {"-", LimitFamily::Volts, 2, TypedLimit::Ignored, 0},
      {"12x", LimitFamily::Volts, 2, TypedLimit::Invalid, 0},
      {"???.?", LimitFamily::Volts, 2, TypedLimit::Invalid, 0},
      {"1e999", LimitFamily::Volts, 2, TypedLimit::Invalid, 0},
      {"1e308", LimitFamily::Volts, 0, TypedLimit::Invalid, 0},  // beyond a double once in volts
      {"--5", LimitFamily::Volts, 2, TypedLimit::Invalid, 0},
      {"1,5", LimitFamily::Volts, 2, TypedLimit::Invalid, 0},
      {"1.5", LimitFamily::Volts, 7, TypedLimit::Invalid, 0},  // no unit selected
  };
  for (const TypedCase& c : cases) {
    const TypedLimit t = ReadTypedLimit(QString::fromUtf8(c.box), c.family, c.unit);
    EXPECT_EQ(t.outcome, c.outcome) << c.box;
    if (c.outcome == TypedLimit::Stored) {
      // Compared with a small tolerance, because products such as 1.5 times 0.001 are not exact in
      // binary.
      EXPECT_DOUBLE_EQ(t.value, c.value) << c.box;
    }
  }
}

// The order is part of the contract, since a unit is passed on as its position. Volts and hertz
// run from large to small but seconds from small to large, so position 0 is mega, giga or pico
// depending on the family.
TEST_F(MeasureRules, UnitListsAndFactors) {
  EXPECT_EQ(LimitUnits(LimitFamily::Volts), QStringList({"MV", "kV", "V", "mV", "uV"}));
  EXPECT_EQ(LimitUnits(LimitFamily::Hertz), QStringList({"GHz", "MHz", "kHz", "Hz", "mHz"}));
  EXPECT_EQ(LimitUnits(LimitFamily::Seconds), QStringList({"ps", "ns", "us", "ms", "s"}));
  EXPECT_EQ(LimitUnits(LimitFamily::Percent), QStringList({"%"}));
  EXPECT_DOUBLE_EQ(LimitUnitFactor(LimitFamily::Seconds, 0), 1e-12);
  // Percent has one unit, at position 0. A position past the end gives factor 0, which no real
  // unit has.
  EXPECT_EQ(LimitUnitFactor(LimitFamily::Percent, 1), 0);
}

}  // namespace
}  // namespace tv
