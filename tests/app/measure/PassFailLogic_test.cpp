// The rules of the Pass/Fail limits dialog on their own.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include "measure/PassFailLogic.h"
#include "PointTest.h"

namespace tv {
namespace {

// Checks the limits rules without a window, by feeding texts, unit choices and type changes to
// PassFailLogic and reading its View and WorkingTable. Each test adjusts table_ first and builds
// the logic afterwards, because the logic works on its own copy. Types are chosen by their place
// in the dialog's list, while the tables are indexed in storage order, so the two numbers often
// differ for one measure.
class PassFail : public tvtest::PointTest {
 protected:
  // The base call fixes the decimal point and must stay, or the expected texts would depend on the
  // region. Limits of 0.1 and 0.2 read as 100 and 200 mV, or as 10 % and 20 %.
  void SetUp() override {
    PointTest::SetUp();
    for (MeasureValue& v : table_) {
      v.LimitTest = true;
      v.UnderLimit = 0.1;
      v.OverLimit = 0.2;
    }
  }
  MeasureTable table_{};
};

// Places in the type list. The matching table indexes are 0, 15, 14, 7, 10 and 16.
constexpr int kVpp = 0, kVamp = 4, kVpre = 8, kFrequency = 10, kPeriod = 11, kDutyPlus = 16;

TEST_F(PassFail, OpensOnVppWithVoltUnits) {
  table_[0].LimitTest = false;
  PassFailLogic l(table_);
  EXPECT_EQ(l.SelectedType(), kVpp);
  EXPECT_EQ(l.View().units, QStringList({"MV", "kV", "V", "mV", "uV"}));
  EXPECT_FALSE(l.View().enabled);
  EXPECT_EQ(l.View().underText, "100.000");
  EXPECT_EQ(l.View().underUnit, 3);
  // Edits of a disabled entry are not taken.
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("5")), TypedLimit::Ignored);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[0].UnderLimit, 0.1);
}

TEST_F(PassFail, PercentAndVoltEntriesShowBack) {
  PassFailLogic l(table_);
  l.SelectType(kDutyPlus);
  EXPECT_EQ(l.View().units, QStringList({"%"}));
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("50")), TypedLimit::Stored);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[16].UnderLimit, 0.5);
  l.SelectType(kVamp);
  EXPECT_EQ(l.OverUnitChosen(3), TypedLimit::Stored);  // "200.000" now read as mV
  // The text stays as typed until the type is shown again; then 1500 mV comes back as "1.500" with
  // V.
  EXPECT_EQ(l.OverTextEdited(QStringLiteral("1500")), TypedLimit::Stored);
  l.SelectType(kDutyPlus);
  EXPECT_EQ(l.View().underText, "50.00");
  l.SelectType(kVamp);
  EXPECT_EQ(l.View().overText, "1.500");
  EXPECT_EQ(l.View().units[l.View().overUnit], "V");
  EXPECT_DOUBLE_EQ(l.WorkingTable()[15].OverLimit, 1.5);
}

TEST_F(PassFail, TypingCharacterByCharacterKeepsTheLastNumber) {
  PassFailLogic l(table_);
  l.SelectType(kFrequency);
  ASSERT_EQ(l.UnderUnitChosen(2), TypedLimit::Stored);  // kHz
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("1")), TypedLimit::Stored);
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("12")), TypedLimit::Stored);
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("12x")), TypedLimit::Invalid);
  EXPECT_TRUE(l.View().underText.isEmpty());
  // The rejected text cleared the box but not the limit: 12 kHz is still stored as 12000.
  EXPECT_DOUBLE_EQ(l.WorkingTable()[7].UnderLimit, 12000);
  // A lone minus stores nothing and says nothing; 1e999 is no limit.
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("-")), TypedLimit::Ignored);
  EXPECT_EQ(l.UnderTextEdited(QStringLiteral("1e999")), TypedLimit::Invalid);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[7].UnderLimit, 12000);
}

TEST_F(PassFail, NegativeTimeAndOutOfRangeTexts) {
  table_[10].UnderLimit = -5e-9;
  // Too large for the largest unit, so the view shows a placeholder instead of digits.
  table_[10].OverLimit = 5000;
  PassFailLogic l(table_);
  l.SelectType(kPeriod);
  EXPECT_EQ(l.View().underText, "-5.000");
  EXPECT_EQ(l.View().units[l.View().underUnit], "ns");
  EXPECT_EQ(l.View().overText, "???.?");
  EXPECT_EQ(l.View().units[l.View().overUnit], "s");
  // "???.?" fails the number test when its unit is chosen; the limit stays.
  EXPECT_EQ(l.OverUnitChosen(4), TypedLimit::Invalid);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[10].OverLimit, 5000);
}

TEST_F(PassFail, OverUnitRaisesAnOverLimitBelowTheUnder) {
  PassFailLogic l(table_);
  l.SelectType(kVpre);
  EXPECT_EQ(l.OverTextEdited(QStringLiteral("5")), TypedLimit::Stored);  // 5 % < 10 %
  EXPECT_DOUBLE_EQ(l.WorkingTable()[14].OverLimit, 0.05);
  // Typing accepts an over limit below the under one, since a half-typed number may be too small
  // for a moment. Choosing the unit does compare them and lifts 0.05 to 0.1.
  EXPECT_EQ(l.OverUnitChosen(0), TypedLimit::Stored);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[14].OverLimit, 0.1);
  EXPECT_EQ(l.View().overText, l.View().underText);
}

TEST_F(PassFail, OkChecksEveryEntryAndRaisesTheFirstBadOne) {
  table_[7] = {QString(), true, 1, 5, QString()};   // Frequency: over 1 below under 5
  table_[10] = {QString(), true, 1, 9, QString()};  // Period too, later in the list
  PassFailLogic l(table_);
  // Entries are checked in list order, and each refusal repairs and selects just one. Frequency
  // comes first, Period on the second call, and the third finds nothing left to raise.
  EXPECT_FALSE(l.Accept());
  EXPECT_EQ(l.SelectedType(), kFrequency);
  EXPECT_DOUBLE_EQ(l.WorkingTable()[7].OverLimit, 5);
  EXPECT_EQ(l.View().overText, l.View().underText);
  EXPECT_FALSE(l.Accept());
  EXPECT_EQ(l.SelectedType(), kPeriod);
  EXPECT_TRUE(l.Accept());
  // Equal limits are fine.
  EXPECT_DOUBLE_EQ(l.WorkingTable()[10].OverLimit, l.WorkingTable()[10].UnderLimit);
}

TEST_F(PassFail, EnabledSwitchAndEditsAcrossTypes) {
  PassFailLogic l(table_);
  // Switches only the type now selected, so Frequency is still enabled when it is chosen next.
  l.SetLimitTest(false);
  EXPECT_FALSE(l.View().enabled);
  EXPECT_FALSE(l.WorkingTable()[0].LimitTest);
  l.SelectType(kFrequency);
  EXPECT_TRUE(l.View().enabled);
  l.SelectType(99);  // no such type: nothing changes
  EXPECT_EQ(l.SelectedType(), kFrequency);
  EXPECT_EQ(table_[0].LimitTest, true);  // the item's own table is untouched
}

}  // namespace
}  // namespace tv
