// The one reply reader of the controller: where a reply is cut, what it may be, and the form its
// field may hold, which the control-file reader checks too.
#include <gtest/gtest.h>

#include <optional>

#include "controller/SettingReplies.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace {

using R = tv::ControllerSettingsRecord;
using tv::ReplyStatus;

TEST(SettingReplies, NumberReplies) {
  // The mantissa may lack digits on one side of the point, but not on both, and the exponent is
  // optional.
  for (const char* good : {"0", "-0.75", "+5.000E-07", ".5", "5.", "1e3", "2E+20"})
    EXPECT_TRUE(tv::IsNumberReply(good)) << good;
  // The whole text must be a number: a unit, a blank or an exponent without digits spoils it. The
  // last entry is a full-width digit, which a check for Unicode digits would let through. Blanks
  // are refused here because the reader trims them beforehand.
  for (const char* bad : {"", ".", "-", "E5", "1e", "1e+", "5.000E-07s", " 1", "1 ", "0x10", "1..2", "--1", "１"})
    EXPECT_FALSE(tv::IsNumberReply(QString::fromUtf8(bad))) << bad;
}

// What the trigger reports: stopped only for STOP; triggered, armed and waiting, or sweeping on its
// own is running. Any other word is no setting and keeps the field.
TEST(SettingReplies, RunStateWords) {
  tv::Language() = 1;
  // The expected texts are words of the label table, so that table must be loaded before any reply
  // is read.
  tv::LoadStateLabels(1);
  struct Case {
    const char* reply;
    ReplyStatus status;
    const char* text;
  };
  const Case cases[] = {
      {"RUN\n", ReplyStatus::Setting, "RUN"},     {"STOP\n", ReplyStatus::Setting, "STOP"},
      {"T'D\n", ReplyStatus::Setting, "RUN"},     {"WAIT\n", ReplyStatus::Setting, "RUN"},
      {"AUTO\n", ReplyStatus::Setting, "RUN"},    {"STOPPED\n", ReplyStatus::NoSetting, ""},
      {"stop\n", ReplyStatus::NoSetting, ""},     {"\n", ReplyStatus::NoSetting, ""},
  };
  for (const Case& c : cases) {
    // Words are compared whole and by case, which is why STOPPED and stop are refused although
    // they resemble STOP.
    const tv::SettingReply r = tv::ReadSettingReply(QString::fromLatin1(c.reply), tv::RunStateRule(), &R::RunState);
    EXPECT_EQ(r.status, c.status) << c.reply;
    EXPECT_EQ(r.text, QString::fromLatin1(c.text)) << c.reply;
  }
}

TEST(SettingReplies, OneReaderCutsTrimsAndChecksTheReplyAndItsField) {
  tv::Language() = 1;
  tv::LoadStateLabels(1);
  struct Case {
    const char* what;
    // An empty optional means that nothing came back and gives NoReply. A line with nothing in it
    // did come back and gives NoSetting.
    std::optional<QString> raw;
    tv::ReplyRule rule;
    // A member pointer tells the reader which field the text is meant for, so the text can be
    // checked against the form of that field.
    QString R::*field;
    ReplyStatus status;
    const char* text;
  };
  // Both channels of the check matter: the table says which replies count, the label function what
  // is stored for them.
  const auto onOff = tv::WordRule(tv::kOnOffReplies, tv::OnOffLabel);
  // The order of work shows in the cases: the reply is cut at the first line end, so "OFF\rON" is
  // OFF, then trimmed, then converted by the rule, and at last checked against the field. A scale
  // of 0 is a valid number but is refused, since levels are divided by the scale. ACLINE passes
  // only where the rule is made with true.
  const Case cases[] = {
      {"CR LF reads as LF", QStringLiteral("ON\r\n"), onOff, &R::Ch1Display, ReplyStatus::Setting, "ON"},
      {"a lone CR ends it too", QStringLiteral("OFF\rON\n"), onOff, &R::Ch1Display, ReplyStatus::Setting, "OFF"},
      {"blanks around", QStringLiteral("  Y-T \t\n"), tv::FormatRule(), &R::TimeFormat, ReplyStatus::Setting, "Y-T"},
      {"scanning is Roll", QStringLiteral("SCANNING\n"), tv::FormatRule(), &R::TimeFormat, ReplyStatus::Setting,
       "Roll"},
      {"no reply", std::nullopt, onOff, &R::Ch1Display, ReplyStatus::NoReply, ""},
      {"empty", QStringLiteral("\n"), onOff, &R::Ch1Display, ReplyStatus::NoSetting, ""},
      {"a number where a word goes", QStringLiteral("1\n"), onOff, &R::Ch1Display, ReplyStatus::NoSetting, ""},
      {"out of range", QStringLiteral(">1.0\n"), tv::NumberRule(tv::NormVolt), &R::Ch1Offset, ReplyStatus::NoSetting,
       ""},
      {"a source no trigger has", QStringLiteral("XYZ12\n"), tv::SourceRule(true), &R::EdgeSource,
       ReplyStatus::NoSetting, ""},
      {"the AC line of the edge trigger", QStringLiteral("ACLINE\n"), tv::SourceRule(true), &R::EdgeSource,
       ReplyStatus::Setting, "AC"},
      {"the AC line elsewhere", QStringLiteral("ACLINE\n"), tv::SourceRule(false), &R::PulseSource,
       ReplyStatus::NoSetting, ""},
      {"a logic channel", QStringLiteral("D15\n"), tv::SourceRule(false), &R::SlopeSource, ReplyStatus::Setting, "D15"},
      {"threshold word", QStringLiteral("CMOS\n"), tv::ThresholdRule(), &R::LaThreshold, ReplyStatus::Setting, "CMOS"},
      {"user threshold", QStringLiteral("USER 1.5\n"), tv::ThresholdRule(), &R::LaThreshold, ReplyStatus::Setting,
       "1.50V"},
      {"garbage threshold", QStringLiteral("GARBAGE\n"), tv::ThresholdRule(), &R::LaThreshold,
       ReplyStatus::NoSetting, ""},
      {"a scale of 0", QStringLiteral("0\n"), tv::ScaleRule(), &R::Ch1VoltDiv, ReplyStatus::NoSetting, ""},
      // The reply is a number, but its text is no volts: the field refuses it.
      {"a text the field cannot hold", QStringLiteral("5E-7\n"), tv::NumberRule(tv::NormTime3), &R::Ch1VoltDiv,
       ReplyStatus::NoSetting, ""},
  };
  for (const Case& c : cases) {
    const tv::SettingReply r = tv::ReadSettingReply(c.raw, c.rule, c.field);
    // The text is compared for accepted replies only; for the others the status is what counts.
    EXPECT_EQ(r.status, c.status) << c.what;
    // Display texts carry the regional decimal separator.
    if (c.status == ReplyStatus::Setting) {
      // The table is written with points, so "1.50V" is expected as "1,50V" where the comma is the
      // decimal separator.
      EXPECT_EQ(r.text, QString::fromLatin1(c.text).replace(u'.', tv::DecimalSeparator())) << c.what;
    }
  }
}

}  // namespace
