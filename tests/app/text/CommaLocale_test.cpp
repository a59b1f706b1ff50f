// The whole chain under a region that writes a decimal comma, taken from the system locale as
// the program takes it: display texts carry the comma, readings and command texts a point.
#include <gtest/gtest.h>

#include "support/CommaRegion.h"
#include "support/QtPrinters.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace {

TEST(CommaLocale, DisplayTextsTakeTheRegionalSeparator) {
  ASSERT_EQ(tv::DecimalSeparator(), ",");
  EXPECT_EQ(tv::NormVolt("1.5"), "1,50V");
  EXPECT_EQ(tv::NormTime4("0.05"), "50,00ms");
  EXPECT_EQ(tv::NormFrequency("1000"), "1,000kHz");
  EXPECT_EQ(tv::NormPercent("0.05"), "5,00%");
  EXPECT_EQ(tv::NormVolt("0"), "0.00uV");  // the fixed texts keep their point
  EXPECT_EQ(tv::TimeReplyToText("2.5us"), "2,500E-6");
}

TEST(CommaLocale, ReadingAndCommandTextsUseAPoint) {
  EXPECT_DOUBLE_EQ(tv::LeadingNumber(u"1.5"), 1.5);
  EXPECT_DOUBLE_EQ(tv::LeadingNumber(u"1,5"), 1);
  EXPECT_DOUBLE_EQ(tv::ParseVoltageReply("2.50mV"), 0.0025);
  EXPECT_EQ(tv::TimeToText(0.0015), "0.0015s");
  EXPECT_EQ(tv::VoltageToText(2e-4), "0.2mv");
  EXPECT_EQ(tv::LevelToVoltsFrom("-1.00div", "CH1", "0.2", "0.1"), "-.3");
  EXPECT_EQ(tv::GeneralNumberText(0.25, true), " .25");
}

}  // namespace

int main(int argc, char** argv) { return tvtest::RunInCommaRegion(argc, argv); }
