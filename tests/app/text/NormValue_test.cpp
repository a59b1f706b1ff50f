// Leading-number reading, number patterns and the value formatters, under a decimal point and a
// decimal comma: the display texts take the regional separator, the reading never does.
#include <gtest/gtest.h>

#include <QStringList>

#include "support/QStringPrinter.h"
#include "text/NormValue.h"

namespace {

using tv::LeadingNumber;

// Checks the readers and formatters against tables of inputs and expected results, with a loop
// over each table that names the failing input. The parameterised tests run once per separator,
// which the fixture sets before the test body. Expected display texts are written with a point and
// pass through Local() before the comparison; a result compared without Local() has to be the same
// in both runs. The last test uses no fixture and runs once.
class SeparatorTest : public ::testing::TestWithParam<QString> {
 protected:
  void SetUp() override { tv::OverrideDecimalSeparator(GetParam()); }
  void TearDown() override { tv::OverrideDecimalSeparator(QString()); }
  // A display text written with a point, as the regional separator would write it.
  QString Local(const char* text) const {
    QString s = QString::fromUtf8(text);
    // The fixed texts for zero and out of range keep their point.
    static const QStringList fixedTexts = {"??.?V", "??.???", "0.00uV", "0.00s", "0.000s", "0.0000s"};
    // Has to come before the replacement. The whole text must match, so "0.00dB" and "0.00%" are
    // not covered and do take the comma.
    if (fixedTexts.contains(s)) return s;
    return s.replace(u'.', GetParam());
  }
};

INSTANTIATE_TEST_SUITE_P(Separators, SeparatorTest, ::testing::Values(QString("."), QString(",")),
                         [](const auto& info) { return info.param == "." ? "Point" : "Comma"; });

// Blanks, tabs and line feeds are skipped even between digits, so "1 5" is 15, but a carriage
// return ends the reading and "\r5" gives 0. D works as an exponent letter like E, an exponent
// without digits is dropped ("1e+" is 1), and "&O17" is octal, 1*8+7 = 15.
TEST_P(SeparatorTest, LeadingNumberReadsWithAPointWhateverTheRegion) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"1 5", 15},         {"1.5e-3", 0.0015},  {"2D2", 200},        {"5.00V", 5},
      {"1,5", 1},          {"&H1F", 31},        {"", 0},             {"V", 0},
      {"  -2.5\tV", -2.5}, {"\n7\n", 7},         {"+.5", 0.5},        {"5.", 5},
      {"1.2.3", 1.2},      {"1e", 1},           {"1e+", 1},          {"2d-1", 0.2},
      {"-", 0},            {".", 0},            {"&O17", 15},        {"&h ff", 255},
      {"&X1", 0},          {"- 3 . 2 5", -3.25}, {"2.0e-3\n", 0.002}, {"0.00div", 0},
      {"007.50", 7.5},     {"\r5", 0},          {"1E3kHz", 1000},    {"1e-400", 0},
      {"0.000000000000000000000000000000000000000000000000000000001", 1e-57},
      {"12345678901234567890123456789012345678901234567890", 1.2345678901234568e49},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(LeadingNumber(QString::fromUtf8(c.text)), c.value) << c.text;
  // Far beyond a double: the largest magnitude instead of an overflow.
  EXPECT_GT(LeadingNumber(u"1e400"), 1e308);
  EXPECT_LT(LeadingNumber(u"-1D99999999999"), -1e308);
}

// A 0 in the pattern forces a digit and a # shows one only when needed, so 0.5 under "#.00" gives
// ".50" and 0 under "###" gives an empty text. The point stays even without decimals ("5."), %
// multiplies by 100, and halves round away from zero: -2.5 becomes "-3".
TEST_P(SeparatorTest, NumberPatterns) {
  const struct {
    double value;
    const char* pattern;
    bool single;
    const char* text;
  } cases[] = {
      {0.5, "#.00", false, ".50"},        {0, "###", false, ""},
      {1000, "###", false, "1000"},        {5.5, "#0.00dB", false, "5.50dB"},
      {0.05, "0.00%", false, "5.00%"},     {0.5, "00.0%", false, "50.0%"},
      {-0.2, "0.00%", false, "-20.00%"},   {2.345, "0.00", false, "2.35"},
      {-2.345, "0.00", false, "-2.35"},    {0.125, "0.00", false, "0.13"},
      {2.5, "###", false, "3"},            {-2.5, "###", false, "-3"},
      {9.9998, "#.00", true, "10.00"},     {999.999, "#000.0", false, "1000.0"},
      {5, "#.##", false, "5."},            {0.0015, "0.0########################", false, "0.0015"},
      {2.0, "0.0########################", false, "2.0"},
      {500, "0.000###########", false, "500.000"},
      {1.23456789, "0.000###########", false, "1.23456789"},
      {0.033, "0.0####", false, "0.033"},  {12.3456, "0.000", false, "12.346"},
      {1e20, "###", false, "100000000000000000000"},
      // Taken to 15 (7) significant digits before rounding: 0.1 + 0.2 is 0.300000000000000.
      {0.1 + 0.2, "0.0########################", false, "0.3"},
      {1.0000001, "0.0######", true, "1.0"},  {1.0000001, "0.0######", false, "1.0000001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tv::ApplyNumberPattern(c.value, QString::fromUtf8(c.pattern), c.single), Local(c.text))
        << c.value << " " << c.pattern;
}

// The band is chosen before the rounding: 9.9998 still has two decimals and becomes "10.00V",
// while 9.9999 already gets one, "10.0V". The range is not symmetric: 1e6 gives "1.00MV", but
// -999990 is already out of range.
TEST_P(SeparatorTest, NormVoltBandsAndLimits) {
  const struct {
    const char* arg;
    const char* text;
  } cases[] = {
      {"0", "0.00uV"},      {"0.5", "500mV"},        {"0.02", "20.0mV"},   {"0.002", "2.00mV"},
      {"2e-5", "20.0uV"},   {"5000", "5.00kV"},      {"1e6", "1.00MV"},    {"1e7", "??.?V"},
      {"-1000000", "??.?V"}, {"-999990", "??.?V"},   {"-999989", "-1000kV"}, {"-0.5", "-500mV"},
      {"5e-7", "0.00uV"},   {"-9.9999e-7", "0.00uV"}, {"-2e-6", "-2.00uV"}, {"9.9999", "10.0V"},
      {"9.9998", "10.00V"}, {"999989", "1000kV"},    {"9999899", "10.00MV"}, {"", "0.00uV"},
      {"1.00V", "1.00V"},   {"250", "250V"},         {"25", "25.0V"},      {"2e-4", "200uV"},
      {"-15", "-15.0V"},    {"-20000", "-20.0kV"},   {"1e39", "??.?V"},    {"-1e39", "??.?V"},
  };
  for (const auto& c : cases) EXPECT_EQ(tv::NormVolt(c.arg), Local(c.text)) << c.arg;
}

TEST_P(SeparatorTest, NormTimeBandsAndLimits) {
  const struct {
    const char* arg;
    const char* t3;
    const char* t4;
    const char* t5;
  } cases[] = {
      {"0", "0.00s", "0.000s", "0.0000s"},
      {"0.001", "1.00ms", "1.000ms", "1.0000ms"},
      {"0.00099999", "1.00ms", "1.000ms", "999.99us"},
      {"5e-4", "500us", "500.0us", "500.00us"},
      {"2e-9", "2.00ns", "2.000ns", "2.0000ns"},
      {"1.5", "1.50s", "1.500s", "1.5000s"},
      {"100", "100s", "100.0s", "100.00s"},
      {"1000", "1000s", "1000.0s", "1000.00s"},
      {"-0.001", "-1.00ms", "-1.000ms", "-1.0000ms"},
      {"9.9999e-13", "1.00ps", "1.000ps", "0.0000s"},
      {"1e-13", "0.00s", "0.000s", "0.0000s"},
      {"-9.9999e-13", "-1.00ps", "-1.000ps", "0.0000s"},
      {"-1e-12", "-1.00ps", "-1.000ps", "-1.0000ps"},
      {"0.05", "50.0ms", "50.00ms", "50.000ms"},
      {"1e-5", "10.0us", "10.00us", "10.000us"},
      {"", "0.00s", "0.000s", "0.0000s"},
      {"-250", "-250s", "-250.0s", "-250.00s"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tv::NormTime3(c.arg), Local(c.t3)) << c.arg;
    EXPECT_EQ(tv::NormTime4(c.arg), Local(c.t4)) << c.arg;
    EXPECT_EQ(tv::NormTime5(c.arg), Local(c.t5)) << c.arg;
  }
}

// Zero, negative and empty input give the question marks, as do 0.0009 and 1e12. 999999 stays in
// the kHz band and rounds to "1000.0kHz" instead of moving to MHz.
TEST_P(SeparatorTest, NormFrequencyBandsAndLimits) {
  const struct {
    const char* arg;
    const char* text;
  } cases[] = {
      {"1000", "1.000kHz"},   {"50", "50.00Hz"},     {"0.5", "500.0mHz"}, {"0.001", "1.000mHz"},
      {"2.5e9", "2.500GHz"},  {"1e11", "100.0GHz"},  {"999999", "1000.0kHz"}, {"0.0009", "??.???"},
      {"0", "??.???"},        {"-5", "??.???"},      {"1e12", "??.???"},  {"", "??.???"},
      {"150e6", "150.0MHz"},  {"12.5e6", "12.50MHz"}, {"5", "5.000Hz"},   {"0.05", "50.00mHz"},
  };
  for (const auto& c : cases) EXPECT_EQ(tv::NormFrequency(c.arg), Local(c.text)) << c.arg;
}

// Decibels turn to stars at a magnitude of 10000, keeping a minus in front. For percentages the
// ratio 0.1 gets one decimal, "10.0%", but the negative -0.2 keeps two, "-20.00%".
TEST_P(SeparatorTest, DecibelPercentAndDivision) {
  const struct {
    QString (*f)(const QString&);
    const char* arg;
    const char* text;
  } cases[] = {
      {tv::NormDecibel, "5.5", "5.50dB"},     {tv::NormDecibel, "0", "0.00dB"},
      {tv::NormDecibel, "-20", "-20.0dB"},    {tv::NormDecibel, "150", "150.0dB"},
      {tv::NormDecibel, "99.999", "100.0dB"}, {tv::NormDecibel, "10000", "****dB"},
      {tv::NormDecibel, "-10000", "-****dB"}, {tv::NormDecibel, "-9.9999", "-10.0dB"},
      {tv::NormDecibel, "-150", "-150.0dB"},  {tv::NormPercent, "0.1", "10.0%"},
      {tv::NormPercent, "1", "100.0%"},       {tv::NormPercent, "-0.2", "-20.00%"},
      {tv::NormPercent, "0.05", "5.00%"},     {tv::NormPercent, "0.5", "50.0%"},
      {tv::NormPercent, "", "0.00%"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.f(c.arg), Local(c.text)) << c.arg;

  const struct {
    const char* a;
    const char* b;
    const char* text;  // nullptr: division error
    const char* scaleAfter;
  } divisions[] = {
      {"0.5", "0.2", "2.50div", " .2"}, {"-1", "3", "-0.33div", " 3"},
      {"1", "0", nullptr, " 0"},        {"0", "0V", nullptr, " 0"},
      {"1.00V", "-0.5V", "-2.00div", "-.5"}, {"1", "1e-5", "100000.00div", " 1E-05"},
  };
  for (const auto& d : divisions) {
    // NormDivision writes the scale back in the form it read, so it needs a variable: "-0.5V"
    // comes back as "-.5".
    QString scale = d.b;
    const auto text = tv::NormDivision(d.a, scale);
    if (d.text) {
      // Stops the test before an empty optional is dereferenced.
      ASSERT_TRUE(text.has_value()) << d.a;
      EXPECT_EQ(*text, Local(d.text));
    } else {
      EXPECT_FALSE(text.has_value()) << d.a;
    }
    // The scale is rewritten even after a division error ("0V" becomes " 0") and keeps its point
    // under a comma, hence no Local().
    EXPECT_EQ(scale, d.scaleAfter);
  }
}

// At most 15 significant digits are written. Exponent form begins at 1e15 and again below 0.0001,
// with at least two exponent digits: 8e-5 is "8E-05", while 123456789012345 is still written out.
TEST(GeneralNumberText, ShortInvariantForm) {
  const struct {
    double v;
    const char* plain;
  } cases[] = {
      {0.1, ".1"},   {-0.2, "-.2"},  {0.5, ".5"},       {-0.3, "-.3"},   {0, "0"},
      {1, "1"},      {0.6, ".6"},    {-0.24, "-.24"},   {8e-5, "8E-05"}, {0.0001, ".0001"},
      {1.5e-7, "1.5E-07"}, {1e15, "1E+15"}, {123456789012345, "123456789012345"},
      {1.0 / 3, ".333333333333333"}, {1e-100, "1E-100"}, {250, "250"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tv::GeneralNumberText(c.v, false), c.plain) << c.v;
    // With the flag set, a blank stands where the minus would be, also for zero: 0 becomes " 0",
    // -0.2 stays "-.2".
    const QString blank = (c.v < 0 ? QString() : QString(" ")) + c.plain;
    EXPECT_EQ(tv::GeneralNumberText(c.v, true), blank) << c.v;
  }
}

}  // namespace
