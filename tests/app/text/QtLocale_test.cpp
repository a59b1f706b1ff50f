// The language switch sets Qt's default locale (Chinese, or US English), which Qt's own widgets
// and dialogs follow, while every number text the program writes or reads itself stays as it
// was: under a region with a decimal comma the display texts keep the region's comma in Chinese
// too, and readings and command texts keep their point.
#include <gtest/gtest.h>

#include <QLocale>

#include "support/FrameFixture.h"
#include "support/CommaRegion.h"
#include "support/QtPrinters.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace {

// What the program's own formatters and readers give, one text each.
QStringList ProgramNumbers() {
  return {tv::NormVolt("1.5"),
          tv::NormTime4("0.05"),
          tv::NormFrequency("1000"),
          tv::NormPercent("0.05"),
          tv::TimeReplyToText("2.5us"),
          tv::TimeToText(0.0015),
          tv::VoltageToText(2e-4),
          tv::LevelToVoltsFrom("-1.00div", "CH1", "0.2", "0.1"),
          tv::GeneralNumberText(1234.25, true),
          QString::number(tv::LeadingNumber(u"1.5")),
          QString::number(tv::ParseVoltageReply("2.50mV"))};
}

TEST(QtLocale, FollowsTheLanguageWhileTheProgramsNumbersStay) {
  tv::test::TempSettings settings;  // the switch stores the language
  // Chinese first, before anything has read the regional separator.
  tv::SwitchLanguage(0);
  EXPECT_EQ(QLocale().language(), QLocale::Chinese);
  EXPECT_EQ(QLocale().territory(), QLocale::China);
  const QStringList expected = {"1,50V",     "50,00ms", "1,000kHz", "5,00%",   "2,500E-6", "0.0015s",
                                "0.2mv",     "-.3",     " 1234.25", "1.5",     "0.0025"};
  EXPECT_EQ(ProgramNumbers(), expected);
  // Qt's own number texts do follow the language.
  EXPECT_EQ(QLocale().toString(1234.5), "1,234.5");

  tv::SwitchLanguage(1);
  EXPECT_EQ(QLocale().language(), QLocale::English);
  EXPECT_EQ(ProgramNumbers(), expected);
  // The region itself is untouched: it is what the program's display texts read.
  EXPECT_EQ(QLocale::system().decimalPoint(), ",");

  // An index that is no language changes nothing.
  tv::ApplyLanguage(2);
  EXPECT_EQ(QLocale().language(), QLocale::English);
}

}  // namespace

int main(int argc, char** argv) { return tvtest::RunInCommaRegion(argc, argv); }
