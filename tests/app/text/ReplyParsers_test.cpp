// Reply parsers with ParseOk, unit entries and command texts, under a decimal point and a decimal
// comma (command texts always carry a point).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include "support/QStringPrinter.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace {

using namespace tv;

// Runs device replies through the parsers, and values through the functions that fill an entry box
// with its unit list or build command texts. Parsers report success through the shared ParseOk()
// flag besides their return value, so the tests set that flag before each call and read it
// straight after. Tests on the fixture run once per separator; the plain ones run once, because
// their results hold no regional text. The widgets used here need the QApplication that main()
// creates.
class Separator : public ::testing::TestWithParam<QString> {
 protected:
  void SetUp() override { OverrideDecimalSeparator(GetParam()); }
  void TearDown() override { OverrideDecimalSeparator(QString()); }
  QString Local(QString s) const {
    // Out-of-range texts keep their point in both runs. Zero has no such exception here: "0.000uV"
    // is expected as "0,000uV" under a comma.
    if (s.startsWith(QLatin1String("???"))) return s;
    return s.replace(u'.', GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Separators, Separator, ::testing::Values(QString("."), QString(",")),
                         [](const auto& info) { return info.param == "." ? "Point" : "Comma"; });

// Only the line feed and what follows it go; a carriage return before it stays.
TEST(ReplyParsers, CutAtLineFeed) {
  EXPECT_EQ(CutAtLineFeed("1.00V\n"), "1.00V");
  EXPECT_EQ(CutAtLineFeed("a\r\nb"), "a\r");
  EXPECT_EQ(CutAtLineFeed("whole"), "whole");
  EXPECT_EQ(CutAtLineFeed(""), "");
  EXPECT_EQ(CutAtLineFeed("\nrest"), "");
}

// A failed parse returns 0, so only the flag tells it from a real zero. Unit letters are
// case-sensitive ("10.0KHz" fails), and one trailing line feed is accepted but nothing after it.
// The two voltage parsers differ in range: "1.0MV" passes only the large one, "20nV" only the
// other. A lone "%" counts as a valid 0, a lone "V" does not.
TEST(ReplyParsers, UnitParsersSetParseOk) {
  const struct {
    double (*parse)(const QString&);
    const char* reply;
    double value;
    bool ok;
  } cases[] = {
      {ParseFrequencyReply, "1.000kHz", 1000, true},   {ParseFrequencyReply, "50.00Hz", 50, true},
      {ParseFrequencyReply, "2.5MHz", 2.5e6, true},    {ParseFrequencyReply, "10.0mHz", 0.01, true},
      {ParseFrequencyReply, "1.5GHz", 1.5e9, true},    {ParseFrequencyReply, "10.0KHz", 0, false},
      {ParseFrequencyReply, "1.0e3", 0, false},        {ParseFrequencyReply, "<2Hz", 0, false},
      {ParseVoltageReply, "500mV", 0.5, true},         {ParseVoltageReply, "2.00V\n", 2, true},
      {ParseVoltageReply, "5.00 V", 0, false},         {ParseVoltageReply, "1.0MV", 0, false},
      {ParseVoltageReply, "20nV", 20e-9, true},        {ParseVoltageReply, "3pV", 3e-12, true},
      {ParseVoltageReply, "-1.5kV", -1500, true},      {ParseVoltageReply, "V", 0, false},
      {ParseVoltageReply, "", 0, false},               {ParseVoltageReply, "1.00V\n*", 0, false},
      {ParseLargeVoltageReply, "1.0MV", 1e6, true},    {ParseLargeVoltageReply, "20nV", 0, false},
      {ParseLargeVoltageReply, "1.5mV", 0.0015, true}, {ParseLargeVoltageReply, "1.V", 0, false},
      {ParseLargeVoltageReply, "1.00V", 1, true},      {ParseTimeReply, "500.0us", 0.0005, true},
      {ParseTimeReply, "1.000ms", 0.001, true},        {ParseTimeReply, "2.000s", 2, true},
      {ParseTimeReply, "*****", 0, false},             {ParseTimeReply, "100ns", 100e-9, true},
      {ParseTimeReply, "2ks", 0, false},               {ParseTimeReply, "s", 0, false},
      {ParsePercentReply, "35.00%", 0.35, true},       {ParsePercentReply, "%", 0, true},
      {ParsePercentReply, "35.00", 0, false},          {ParsePercentReply, ">35%", 0, false},
      {ParsePercentReply, "50%\n", 0.5, true},         {ParsePercentReply, "", 0, false},
  };
  for (const auto& c : cases) {
    // Starts the flag at the opposite of the expected value, so a parser that leaves it untouched
    // fails the row.
    ParseOk() = !c.ok;
    EXPECT_DOUBLE_EQ(c.parse(c.reply), c.value) << c.reply;
    EXPECT_EQ(ParseOk(), c.ok) << c.reply;
  }
}

// The unit becomes an exponent and the number itself is not rescaled: "500.0us" gives
// "500.000E-6". Decimals are filled up to three, longer ones are kept, and a failed parse gives an
// empty text.
TEST_P(Separator, TimeReplyToText) {
  const struct {
    const char* reply;
    const char* text;
    bool ok;
  } cases[] = {
      {"500.0us", "500.000E-6", true}, {"1.000s", "1.000", true},     {"1.23456789ns", "1.23456789E-9", true},
      {">1s", "", false},              {"10.00us", "10.000E-6", true}, {"100ns", "100.000E-9", true},
      {"0.0000s", "0.000", true},      {"2.5ps", "2.500E-12", true},  {"3ms\n", "3.000E-3", true},
      {"1.0", "", false},              {"1ks", "", false},            {"", "", false},
  };
  for (const auto& c : cases) {
    ParseOk() = !c.ok;
    EXPECT_EQ(TimeReplyToText(c.reply), Local(c.text)) << c.reply;
    EXPECT_EQ(ParseOk(), c.ok) << c.reply;
  }
}

// Each function writes to the box, selects the unit's position in the list and returns the whole
// text. Voltage and frequency lists run from the largest unit down, the time list from ps up to s.
// Out-of-range values select the base unit, and for voltage 1e9 is still shown while -1e9 is not.
TEST_P(Separator, UnitEntries) {
  const struct {
    QString (*show)(QObject*, QObject*, double);
    double v;
    const char* shown;
    int position;
  } cases[] = {
      {ShowVoltage, 0.0015, "1.500mV", 3},    {ShowVoltage, 0, "0.000uV", 4},
      {ShowVoltage, -0.5, "-500.000mV", 3},   {ShowVoltage, 1e9, "1000.000MV", 0},
      {ShowVoltage, -1e9, "???.?V", 2},       {ShowVoltage, 12.3456, "12.346V", 2},
      {ShowVoltage, 2500, "2.500kV", 1},      {ShowVoltage, -1e6, "-1.000MV", 0},
      {ShowVoltage, 1.5e9, "???.?V", 2},      {ShowFrequency, 1000, "1.000KHz", 2},
      {ShowFrequency, 0, "0.000mHz", 4},      {ShowFrequency, 1.5e12, "???.?Hz", 3},
      {ShowFrequency, -1, "???.?Hz", 3},      {ShowFrequency, 1e12, "1000.000GHz", 0},
      {ShowFrequency, 2.5e6, "2.500MHz", 1},  {ShowFrequency, 50, "50.000Hz", 3},
      {ShowTime, 999, "999.000s", 4},         {ShowTime, 1000, "???.?s", 4},
      {ShowTime, 2e-6, "2.000us", 2},         {ShowTime, 0, "0.000ps", 0},
      {ShowTime, 1e-13, "0.100ps", 0},        {ShowTime, -5e-9, "-5.000ns", 1},
      {ShowTime, -0.25, "-250.000ms", 3},     {ShowTime, -1000, "???.?s", 4},
      {ShowPercent, 0.25, "25.00%", 0},       {ShowPercent, -0.5, "-50.00%", 0},
  };
  QLineEdit box;
  QComboBox units;
  units.addItems({"a", "b", "c", "d", "e"});
  for (const auto& c : cases) {
    // Starts the list away from the expected position, so the function has to select it itself.
    units.setCurrentIndex(c.position == 1 ? 2 : 1);
    const QString shown = c.show(&box, &units, c.v);
    EXPECT_EQ(shown, Local(c.shown)) << c.v;
    EXPECT_TRUE(shown.startsWith(box.text())) << c.v;
    EXPECT_EQ(units.currentIndex(), c.position) << c.v;
  }
  // Without a box and a list the text is still returned.
  EXPECT_EQ(ShowVoltage(nullptr, nullptr, 1), Local("1.000V"));
}

// The unit is the smallest one that is not below the value, so 1e-6 is "1.0us" but 2e-6 is already
// "0.002ms". Zero and negative values therefore end up in the smallest unit: -2 gives
// "-2000000000.0nv". The comparison leaves out Local() because the point must survive a comma
// region.
TEST_P(Separator, CommandTextsCarryAPoint) {
  const struct {
    QString (*f)(double);
    double v;
    const char* text;
  } cases[] = {
      {TimeToText, 5e-7, "0.5us"},      {TimeToText, 1e-6, "1.0us"},       {TimeToText, 2e-6, "0.002ms"},
      {TimeToText, 0.001, "1.0ms"},     {TimeToText, 0.0015, "0.0015s"},   {TimeToText, 3.3e-8, "0.033us"},
      {TimeToText, 0, "0.0ns"},         {TimeToText, -0.001, "-1000000.0ns"}, {TimeToText, 1e-7, "0.1us"},
      {TimeToText, 0.0025, "0.0025s"},  {TimeToText, 1e-9, "1.0ns"},       {TimeToText, 12.5, "12.5s"},
      {VoltageToText, 0.05, "0.05v"},   {VoltageToText, 2e-4, "0.2mv"},    {VoltageToText, 1e-9, "1.0nv"},
      {VoltageToText, 5e-7, "0.5uv"},   {VoltageToText, -2, "-2000000000.0nv"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.f(c.v), c.text) << c.v;
  // The second argument does not show in the result, which equals that of TimeToText.
  EXPECT_EQ(TimeToPointText(0.0015, "ignored"), "0.0015s");
}

}  // namespace

// Replaces GoogleTest's stock main, since Qt requires a QApplication before the first widget is
// constructed.
int main(int argc, char** argv) {
  // The unit entries fill real boxes and lists.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
