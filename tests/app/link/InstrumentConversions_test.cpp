// The conversions that talk to the instrument, checked on the simulated instrument's command
// log: the trigger level asks for a channel's scale and then its offset, the pattern command
// carries value, mask and edge, and nothing else reaches the instrument.
#include <gtest/gtest.h>

#include "model/ControllerSettings.h"
#include "link/TriggerQueries.h"
#include "support/EmulatorLink.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace {

std::vector<std::string> Log(std::initializer_list<const char*> l) { return {l.begin(), l.end()}; }

class InstrumentConversions : public tvtest::EmulatorLink {
 protected:
  void SetUp() override {
    EmulatorLink::SetUp();
    tv::LoadTreeLabels(1);
    ASSERT_TRUE(Connect());
    instrument_.ClearLog();
  }
};

TEST_F(InstrumentConversions, LevelToVoltsAsksScaleThenOffset) {
  instrument_.Execute(":CHANNEL1:SCALE 0.2");
  instrument_.Execute(":CHANNEL1:OFFSET 0.1");
  instrument_.Execute(":CHANNEL2:SCALE 0.5");
  instrument_.ClearLog();
  EXPECT_EQ(tv::LevelToVolts("-1.00div", "CH1"), "-.3");
  EXPECT_EQ(instrument_.Commands(), Log({":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"}));
  instrument_.ClearLog();
  EXPECT_EQ(tv::LevelToVolts("2.00div", "CH2"), "1");
  EXPECT_EQ(instrument_.Commands(), Log({":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?"}));

  // The other sources cost no traffic.
  instrument_.ClearLog();
  EXPECT_EQ(tv::LevelToVolts("0.50div", "EXT"), ".1");
  EXPECT_EQ(tv::LevelToVolts("0.50div", "EXT5"), ".5");
  EXPECT_EQ(tv::LevelToVolts("0.50div", "ACLINE"), "0");
  EXPECT_EQ(tv::LevelToVolts("0.50div", "DIGITAL3"), "0");
  EXPECT_TRUE(instrument_.Commands().empty());

  EXPECT_EQ(tv::SourceScale("CH2"), "5.000E-01");  // the reply as it comes
  EXPECT_EQ(instrument_.Commands(), Log({":CHANNEL2:SCALE?"}));
}

TEST_F(InstrumentConversions, SendPatternTriggerSendsOneCommand) {
  tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  const tv::ControllerSettingsRecord kept = s;
  s.TriggerMethod = "PATTERN";
  for (int i = 1; i <= 16; ++i) s.PatternCode[i] = "X";
  s.PatternCode[16 - 3] = "H";
  s.PatternCode[16 - 0] = "Rising";
  s.PatternCode[16 - 9] = "Falling";
  const auto nodes = tv::SendPatternTrigger(0);
  ASSERT_TRUE(WaitForCommands(1));
  EXPECT_EQ(instrument_.Commands(), Log({":TRIGGER:PATTERN:PATTERN 8,9,0,1"}));
  EXPECT_EQ(instrument_.Setting(":TRIGGER:PATTERN:PATTERN"), "8,9,0,1");
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].text, "D9 [X]");

  instrument_.ClearLog();
  s.TriggerMethod = "DURATION";
  for (int i = 1; i <= 16; ++i) s.DurationCode[i] = "X";
  tv::SendPatternTrigger(1);
  ASSERT_TRUE(WaitForCommands(1));
  EXPECT_EQ(instrument_.Commands(), Log({":TRIGGER:DURATION:PATTERN 0,0"}));
  s = kept;
}

}  // namespace
