// Trigger level in volts, the pattern command with its one-edge rule, the pattern reply, volts/div
// at a 1X probe and the refresh percentage.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <set>

#include "model/ControllerSettings.h"
#include "link/TriggerQueries.h"
#include "support/QtPrinters.h"
#include "text/ControllerDefaults.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace {

using namespace tv;

// The words go into tables that outlive a test, so tests that compare translated words load their
// language first.
void Load(int language) {
  LoadStateLabels(language);
  LoadTreeLabels(language);
}

TEST(TriggerLevel, VoltsFromDivisions) {
  const struct {
    const char* level;
    const char* source;
    // May end in a line feed, as "0.2\n" does; an empty text counts as zero.
    const char* scale;
    const char* offset;
    // The text has no zero before the point and takes an exponent when small: 0.01 x 0.008 is
    // "8E-05".
    const char* volts;
  } cases[] = {
      {"0.50div", "EXT", "", "", ".1"},        {"0.50div", "EXT5", "", "", ".5"},
      {"0.50div", "ACLINE", "", "", "0"},      {"0.50div", "D7", "", "", "0"},
      {"-1.00div", "CH1", "0.2\n", "0\n", "-.2"}, {"-1.00div", "CH1", "0.2", "0.1", "-.3"},
      {"2.00div", "CH2", "5.00e-1", "-1", "2"}, {"1.00div", "CH1", "", "", "0"},
      {"0.00div", "CH1", "", "0.25", "-.25"},  {"0.01div", "CH1", "0.008", "0", "8E-05"},
      {"3.00div", "EXT", "", "", ".6"},        {"", "", "", "", "0"},
      {"-0.00div", "ACLINE", "", "", "0"},     {"1.20div", "CH1", "0.2", "0", ".24"},
  };
  for (const auto& c : cases) EXPECT_EQ(LevelToVoltsFrom(c.level, c.source, c.scale, c.offset), c.volts) << c.level << c.source;
  EXPECT_EQ(SourceScale("EXT"), " .2");
  EXPECT_EQ(SourceScale("EXT5"), " 1");
  EXPECT_EQ(SourceScale("AC"), "0");
  EXPECT_EQ(SourceScale("D3"), "");
}

class PatternTrigger : public ::testing::Test {
 protected:
  void SetUp() override {
    Load(1);
    s = ControllerSettingsRecord{};
    s.TriggerMethod = "PATTERN";
  }
  // Codes from D15 down to D0.
  void SetCodes(std::array<QString, 18>& codes, const QString& fromD15) {
    // The text must hold sixteen words parted by single blanks, because the loop reads list[0] to
    // list[15] without a check.
    const QStringList list = fromD15.split(u' ');
    // Word 1 is D15 and word 16 is D0, so channel n sits at index 16 - n. Entries 0 and 17 are
    // left alone.
    for (int i = 1; i <= 16; ++i) codes[i] = list[i - 1];
  }
  ControllerSettingsRecord s;
};

// The command carries a value and a mask, then the edge channel and its polarity. H sets its bit
// in both numbers, L and an edge in the mask alone, X in neither. H on D3 with Rising on D0 gives
// 8, then 8 + 1 = 9, then 0,1. With edges on D7 and D2 and a call for D1, no edge is dropped: the
// value is 65535 - 128 - 4 = 65403 and D7, the first from the D15 end, is named.
TEST_F(PatternTrigger, CommandsOfThePartsExamples) {
  const struct {
    const char* method;
    const char* codes;  // D15 .. D0
    int n;
    const char* command;
  } cases[] = {
      {"PATTERN", "X X X X X X X X X X X X X X X X", 0, ":TRIGGER:PATTERN:PATTERN 0,0"},
      {"EDGE", "X X X X X X X X X X X X X X X X", 0, ":TRIGGER:DURATION:PATTERN 0,0"},
      {"PATTERN", "H L L L L L L L L L L L L L L X", 0, ":TRIGGER:PATTERN:PATTERN 32768,65534"},
      {"PATTERN", "X X X X X X X X X X X X Rising X X X", 3, ":TRIGGER:PATTERN:PATTERN 0,8,3,1"},
      {"PATTERN", "H H H H H H H H Falling H H H H Falling H H", 1,
       ":TRIGGER:PATTERN:PATTERN 65403,65535,7,0"},
      {"PATTERN", "X X X X X X X X X X X X H X X Rising", 0, ":TRIGGER:PATTERN:PATTERN 8,9,0,1"},
      {"PATTERN", "L L L L L L L L L L L L L L L L", 40, ":TRIGGER:PATTERN:PATTERN 0,65535"},
  };
  for (const auto& c : cases) {
    s.TriggerMethod = c.method;
    SetCodes(s.PatternCode, c.codes);
    // Both arrays get the same codes, so the method alone decides the command word; EDGE takes the
    // DURATION form too.
    SetCodes(s.DurationCode, c.codes);
    EXPECT_EQ(PlanPatternTrigger(s, c.n).command, c.command) << c.codes;
  }
}

TEST_F(PatternTrigger, OneEdgeChannelOnly) {
  // D5 rising, D9 falling, called for D5: D9 becomes don't care, in the record and on its node.
  SetCodes(s.PatternCode, "H H H H H H Falling H H H Rising H H H H H");
  const PatternTriggerPlan plan = PlanPatternTrigger(s, 5);
  EXPECT_EQ(s.PatternCode[16 - 9], "X");
  EXPECT_EQ(s.PatternCode[16 - 5], "Rising");
  ASSERT_EQ(plan.nodes.size(), 1u);
  // D9 sits at index 7, which gives node 32 x 11 + 21 = 373. By the same rule D15, at index 1, has
  // node 181 below.
  EXPECT_EQ(plan.nodes[0].node, 32 * (7 + 4) + 21);
  EXPECT_EQ(plan.nodes[0].text, "D9 [X]");
  // D9 leaves both numbers, D5 the value alone: 64991 and 65023.
  EXPECT_EQ(plan.command, QString(":TRIGGER:PATTERN:PATTERN %1,%2,5,1").arg(0xFFFF & ~(1 << 9) & ~(1 << 5)).arg(0xFFFF & ~(1 << 9)));

  // Chinese edge words count the same; the node takes the channel caption.
  Load(0);
  SetCodes(s.PatternCode, QString::fromUtf8("上升沿 X X X X X X X X X X X X X X 下降沿"));
  const PatternTriggerPlan zh = PlanPatternTrigger(s, 0);
  EXPECT_EQ(zh.command, ":TRIGGER:PATTERN:PATTERN 0,1,0,0");  // TriggerMethod stays English PATTERN
  ASSERT_EQ(zh.nodes.size(), 1u);
  EXPECT_EQ(zh.nodes[0].text, "D15 [X]");
  EXPECT_EQ(zh.nodes[0].node, 32 * 5 + 21);
}

TEST_F(PatternTrigger, TheInstrumentsEdgeWordIsTheSameEdgeAndBecomesTheCaption) {
  // A download or an older file holds "RISING": it is D3's edge, never sent as a low level.
  s.TriggerMethod = "PATTERN";
  SetCodes(s.PatternCode, "X X X X X X X X X X X X RISING X X X");
  const PatternTriggerPlan plan = PlanPatternTrigger(s, 0);
  // A low level on D3 would give the same 0,8, so the trailing 3,1 is what proves the edge.
  EXPECT_EQ(plan.command, ":TRIGGER:PATTERN:PATTERN 0,8,3,1");
  EXPECT_EQ(s.PatternCode[16 - 3], "Rising");
  ASSERT_EQ(plan.nodes.size(), 1u);
  EXPECT_EQ(plan.nodes[0].text, "D3 [Rising]");
  EXPECT_EQ(PatternCodeCaption(QString::fromUtf8("下降沿")), "Falling");
  EXPECT_EQ(PatternCodeCaption("FALLING"), "Falling");
  EXPECT_EQ(PatternCodeCaption("L"), "L");
}

TEST_F(PatternTrigger, DurationCodesKeepTheirOwnArray) {
  s.TriggerMethod = "DURATION";
  SetCodes(s.PatternCode, "H H H H H H H H H H H H H H H Rising");
  SetCodes(s.DurationCode, "Rising X X X X X X X X X X X X X X Falling");
  const PatternTriggerPlan plan = PlanPatternTrigger(s, 0);
  EXPECT_EQ(plan.command, ":TRIGGER:DURATION:PATTERN 0,1,0,0");
  // The call is for D0, so D15 gives up its edge, but no node is reported for a duration code.
  EXPECT_EQ(s.DurationCode[1], "X");
  EXPECT_EQ(s.PatternCode[16], "Rising");  // the pattern codes are not touched
  EXPECT_TRUE(plan.nodes.empty());
}

TEST(PatternReply, DecodesValueMaskAndEdge) {
  Load(1);
  std::array<QString, 18> codes;
  // 65280 is 0xFF00: D15 to D8, at indexes 1 to 8, are high. The full mask makes the other eight
  // low instead of X.
  QString reply = "65280,65535,None";
  ParsePatternReply(reply, codes);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(codes[i], i <= 8 ? "H" : "L") << i;
  // The parser uses up the caller's string and leaves its last part there, so keep a copy if the
  // whole reply is needed later.
  EXPECT_EQ(reply, "None");

  reply = "0,0";
  ParsePatternReply(reply, codes);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(codes[i], "X");

  reply = "0,65535,CHAN5, Positive ";
  ParsePatternReply(reply, codes);
  // CHAN5 is index 16 - 5 = 11. Blanks round the word do not matter but its case does: "POSITIVE"
  // below reads as falling.
  EXPECT_EQ(codes[11], "Rising");
  EXPECT_EQ(reply, " Positive ");
  reply = "0,65535,CHAN5,POSITIVE";
  ParsePatternReply(reply, codes);
  EXPECT_EQ(codes[11], "Falling");
  reply = "0,65535,CHAN7";  // no polarity: falling
  ParsePatternReply(reply, codes);
  EXPECT_EQ(codes[9], "Falling");

  // Limits: a fifth part, a short or out-of-range channel part, and missing parts.
  codes.fill("?");
  reply = "1,2,3,4,5";
  ParsePatternReply(reply, codes);
  EXPECT_EQ(codes[16], "?");
  EXPECT_EQ(reply, "5");
  reply = "65535,65535,CH";
  ParsePatternReply(reply, codes);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(codes[i], "H");
  // Channel 16 would lead to index 0 and CHAN-1 below to index 17. Both lie outside the sixteen
  // codes, so the "?" filled in above must survive there.
  reply = "0,65535,CHAN16,Positive";
  ParsePatternReply(reply, codes);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(codes[i], "L");
  reply = "";
  ParsePatternReply(reply, codes);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(codes[i], "X");
  reply = "1e30,-1e30,CHAN-1";
  ParsePatternReply(reply, codes);
  EXPECT_EQ(codes[0], "?");
  EXPECT_EQ(codes[17], "?");
}

// The reading is divided by the probe ratio and given a fitting unit: 2500V at 500X is 5.00V. At
// 1X the text comes back as it is, even when it is no number.
TEST(ProbeAndProgress, VoltsPerDivAtUnityAndProgressText) {
  const struct {
    const char* vpd;
    const char* probe;
    const char* result;
  } cases[] = {
      {"1.00V", "10X", "100mV"}, {"1.00V", "1X", "1.00V"},   {"3.00V", "10X", "10.0V"},
      {"1.00V", "20X", ""},      {"2500V", "500X", "5.00V"}, {"1.00kV", "1000X", "1.00V"},
      {"2.00mV", "2X", "1.00mV"}, {"anything", "1X", "anything"}, {"10.0V", "5X", "2.00V"},
  };
  for (const auto& c : cases) EXPECT_EQ(VoltsPerDivAtUnity(c.vpd, c.probe), c.result) << c.vpd << c.probe;

  EXPECT_EQ(WaveProgressText(7), "7%");
  QWidget window;
  auto* label = new QLabel(&window);
  // The label is found by this object name, so renaming it in the window would stop the display.
  label->setObjectName("LblRefreshValue");
  ShowWaveProgress(&window, 35);
  EXPECT_EQ(label->text(), "35%");
  ShowWaveProgress(nullptr, 1);
}

TEST(ControllerRecord, DefaultsAndFileOrder) {
  Load(1);
  ControllerSettingsRecord s;
  s.MathDisplay = "ON";
  SetControllerDefaults(s);
  auto texts = ControllerFiledTexts(s);
  // Line 2 is the run state, line 194 the grid; the arrays sit at lines 18, 34, 150 and 168.
  EXPECT_EQ(texts[0], &s.RunState);
  EXPECT_EQ(texts[16], &s.LaChannelDisplay[1]);
  EXPECT_EQ(texts[32], &s.LaChannelPosition[1]);
  EXPECT_EQ(texts[51], &s.MathDisplay);
  EXPECT_EQ(texts[148], &s.PatternCode[1]);
  EXPECT_EQ(texts[166], &s.DurationCode[1]);
  EXPECT_EQ(texts[192], &s.DisplayGrid);
  EXPECT_EQ(*texts[0], "RUN");
  // Set before the defaults were applied, and they must not overwrite it.
  EXPECT_EQ(s.MathDisplay, "ON");
  EXPECT_TRUE(s.FftDisplay.isEmpty());
  EXPECT_EQ(s.SlopeLevelB, "0.20div");
  EXPECT_EQ(s.AltCh2SlopeLevelB, "0.00div");
  EXPECT_EQ(s.PulseMode, "+Less Than");
  EXPECT_EQ(s.Ch1Coupling, "AC");
  EXPECT_EQ(s.DurationQualifier, "Less Than");
  EXPECT_TRUE(s.PatternCode[0].isEmpty());
  EXPECT_TRUE(s.PatternCode[17].isEmpty());
  // A set of addresses drops repeats, so equal sizes prove that no field is filed on two lines.
  std::set<QString*> distinct(texts.begin(), texts.end());
  EXPECT_EQ(distinct.size(), texts.size());
  Load(0);
  SetControllerDefaults(s);
  EXPECT_EQ(s.DisplayGrid, QString::fromUtf8("完全"));
  EXPECT_EQ(s.FiledText6, QString::fromUtf8("关闭"));
}

}  // namespace

int main(int argc, char** argv) {
  // Qt needs the application object before the first widget is built, and it has to live until the
  // tests are done.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
