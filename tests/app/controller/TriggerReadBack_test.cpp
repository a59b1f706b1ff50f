// The trigger and time-base read-backs against the simulated instrument over USB in-process, on
// virtual time: the queries in their order, the level formula, the replies that stop a chain.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <string>
#include <vector>

#include "model/ControllerSettings.h"
#include "controller/CtrlTree.h"
#include "controller/TriggerReadBack.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/TransferLink.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

using tvemu::Fault;

// Puts the simulated instrument into a chosen state, runs one read-back, and compares what that
// leaves behind: the commands sent, the fields of the settings record and the messages shown. Set
// changes the instrument directly and then empties the log, so Commands() later holds what the
// read-back itself sent. Answer and Silent replace or suppress a single reply to one query, which
// lets a test break a chain at a chosen step. The settings record is global, so SetUp refills it
// before each test and a test sets just the fields it depends on.
class TriggerReadBack : public tvtest::TransferLink {
 protected:
  // The record is emptied before the defaults go in, so a text left by an earlier test cannot
  // survive in a field the defaults do not fill. The connection comes last, and its ASSERT ends
  // the set-up if the link does not come up.
  void SetUp() override {
    TransferLink::SetUp();
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::SetControllerDefaults(tv::ControllerSettings());
    ASSERT_TRUE(ConnectUsb());
  }

  // Clearing the log after the last command keeps these set-up commands out of the exact sequences
  // and counts checked later.
  void Set(std::initializer_list<const char*> commands) {
    for (const char* c : commands) instrument_.Execute(c);
    instrument_.ClearLog();
  }
  void Answer(const std::string& query, const std::string& text) { tvtest::AnswerOnce(instrument_, query, text); }
  void Silent(const std::string& query) { tvtest::FaultOnce(instrument_, query); }
  tv::ControllerSettingsRecord& S() { return tv::ControllerSettings(); }
  // Looks the word up in the loaded state words, so the expectations follow the language in force
  // instead of repeating its texts.
  QString Word(tv::StateWord w) { return tv::Strings().StateWords[w]; }
};

using Queries = std::vector<std::string>;

// Scale and offset are asked before the level because the level in divisions needs both: 0.75 V at
// 0.5 V/div with no offset gives 1.50div.
TEST_F(TriggerReadBack, EdgeOnAChannelAsksSourceScaleOffsetThenTheMethodInOrder) {
  S().TriggerMethod = Word(tv::EdgeWord);
  Set({":CHANNEL2:SCALE 0.5", ":TRIGGER:EDGE:LEVEL 0.75", ":TRIGGER:EDGE:SENSITIVITY 0.5"});
  // CH2 comes from this one-time reply alone; Set did not select it. The scale and offset queries
  // for channel 2 therefore prove that the chain follows the reported source.
  Answer(":TRIGGER:EDGE:SOURCE?", "CH2\r");  // CR LF reads as LF
  ASSERT_TRUE(tv::GetTriggerMethod());
  EXPECT_EQ(Commands(), (Queries{":TRIGGER:EDGE:SOURCE?", ":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?",
                                 ":TRIGGER:EDGE:SLOPE?", ":TRIGGER:EDGE:SWEEP?", ":TRIGGER:EDGE:COUPLING?",
                                 ":TRIGGER:EDGE:LEVEL?", ":TRIGGER:EDGE:SENSITIVITY?", ":TRIGGER:HOLDOFF?"}));
  EXPECT_EQ(S().EdgeSource, "CH2");
  EXPECT_EQ(S().EdgeLevel, "1.50div");
  EXPECT_EQ(S().EdgeSensitivity, "0.50div");
  EXPECT_EQ(S().EdgeSlope, Word(tv::RisingWord));
  EXPECT_EQ(S().EdgeSweep, Word(tv::AutoWord));
  // The default setup holds 100ns, so 500ns can only have come from the instrument's reply.
  EXPECT_EQ(S().TriggerHoldoff, "500ns");
  EXPECT_TRUE(Messages().isEmpty());
}

// The level is (volts + offset) / scale. CH1 gives (0.4 + 0.2) / 0.5 = 1.20div. EXT gives 0.3 /
// 0.2 = 1.50div and EXT5 gives 0.3 / 1 = 0.30div, with CH1's offset left out of both.
TEST_F(TriggerReadBack, LevelsCountFromTheCentreTheOffsetMoves) {
  struct Case {
    const char* source;
    double volts;
    const char* level;
  };
  // CH1 at 0.5 V/div, offset 0.2 V; the external inputs have fixed scales and no offset.
  const Case cases[] = {{"CHANNEL1", 0.4, "1.20div"}, {"EXT", 0.3, "1.50div"}, {"EXT5", 0.3, "0.30div"}};
  for (const Case& c : cases) {
    S().TriggerMethod = Word(tv::EdgeWord);
    Set({":CHANNEL1:SCALE 0.5", ":CHANNEL1:OFFSET 0.2"});
    instrument_.Execute(std::string(":TRIGGER:EDGE:SOURCE ") + c.source);
    instrument_.Execute(":TRIGGER:EDGE:LEVEL " + std::to_string(c.volts));
    // The two commands above are built at run time and bypass Set, so the log has to be emptied
    // again.
    instrument_.ClearLog();
    ASSERT_TRUE(tv::GetTriggerMethod()) << c.source;
    EXPECT_EQ(S().EdgeLevel, c.level) << c.source;
    const Queries q = Commands();
    // An external source must not ask for a channel's offset, since adding 0.2 V would shift its
    // level.
    EXPECT_EQ(std::count(q.begin(), q.end(), ":CHANNEL1:OFFSET?"), std::string(c.source) == "CHANNEL1" ? 1 : 0);
  }
}

TEST_F(TriggerReadBack, TheAcLineSourceHasNoLevel) {
  S().TriggerMethod = Word(tv::EdgeWord);
  // A level the instrument does not have must leave the old text standing, so the field starts
  // with a value that a wrongly made conversion would overwrite.
  S().EdgeLevel = "2.00div";
  Set({":TRIGGER:EDGE:SOURCE ACLINE"});
  ASSERT_TRUE(tv::GetTriggerMethod());
  EXPECT_EQ(S().EdgeSource, Word(tv::AcLineWord));
  EXPECT_EQ(S().EdgeLevel, "2.00div");
  const Queries q = Commands();
  EXPECT_EQ(std::find(q.begin(), q.end(), ":TRIGGER:EDGE:LEVEL?"), q.end());
  EXPECT_EQ(q.back(), ":TRIGGER:HOLDOFF?");
  EXPECT_EQ(q[q.size() - 2], ":TRIGGER:EDGE:SENSITIVITY?");
}

// The full pulse chain is ten commands: source, scale, offset, mode, width, sweep, coupling,
// level, sensitivity and holdoff. The width reply is in seconds, so 5.000E-07 becomes 500ns.
TEST_F(TriggerReadBack, PulseRepliesFillTheRecordAndAnOtherMethodReadsTheHoldoffAlone) {
  S().TriggerMethod = Word(tv::PulseWord);
  Set({":TRIGGER:PULSE:SOURCE CHANNEL1"});
  Answer(":TRIGGER:PULSE:MODE?", "+GREATER THAN");
  Answer(":TRIGGER:PULSE:WIDTH?", "5.000E-07");
  Answer(":TRIGGER:PULSE:SENSITIVITY?", "1");
  ASSERT_TRUE(tv::GetTriggerMethod());
  EXPECT_EQ(S().PulseMode, Word(tv::PulseGreaterPlusWord));
  EXPECT_EQ(S().PulseWidth, "500ns");
  EXPECT_EQ(S().PulseSensitivity, "1.00div");
  EXPECT_EQ(Commands().size(), 10u);

  // An empty text, the alternation word and a text that names no method in force are not errors:
  // the call succeeds, with no source or level query.
  for (const QString& method : {QString(), Word(tv::AlternativeWord), QStringLiteral("边沿")}) {
    instrument_.ClearLog();
    S().TriggerMethod = method;
    ASSERT_TRUE(tv::GetTriggerMethod());
    EXPECT_EQ(Commands(), Queries{":TRIGGER:HOLDOFF?"});
  }
}

TEST_F(TriggerReadBack, AlternationChannelReadsItsTypeAfterSelectingIt) {
  // Only 1 stands for CH1 here; 2, 0 and 3 are each expected to read channel 2.
  for (std::uint8_t sel : {2, 0, 3}) {
    S() = tv::ControllerSettingsRecord{};
    tv::SetControllerDefaults(S());
    S().AltCh2TrigType = Word(tv::VideoWord);
    const tv::ControllerSettingsRecord before = S();
    // The ALTERNATION:VIDEO settings belong to the channel selected at that moment, so channel 2
    // is selected before they are written. Channel 1 is selected again at the end, so the
    // read-back finds channel 2's values only if it makes the selection itself.
    Set({":CHANNEL2:SCALE 0.5", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:VIDEO:LEVEL 0.25",
         ":TRIGGER:ALTERNATION:VIDEO:STANDARD PALSECAM", ":TRIGGER:ALTERNATION:SOURCE CHANNEL1"});
    const tv::ReadBackResult r = tv::GetTriggerAltTrigType(sel);
    ASSERT_TRUE(r.ok) << int(sel);
    EXPECT_TRUE(r.channelSelected);
    EXPECT_EQ(Commands(), (Queries{":CHANNEL2:SCALE?", ":CHANNEL2:OFFSET?", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                                   ":TRIGGER:ALTERNATION:VIDEO:POLARITY?", ":TRIGGER:ALTERNATION:VIDEO:MODE?",
                                   ":TRIGGER:ALTERNATION:VIDEO:LINE?", ":TRIGGER:ALTERNATION:VIDEO:STANDARD?",
                                   ":TRIGGER:ALTERNATION:VIDEO:LEVEL?", ":TRIGGER:ALTERNATION:VIDEO:SENSITIVITY?",
                                   ":TRIGGER:ALTERNATION:VIDEO:HOLDOFF?"}))
        << int(sel);
    // 0.25 V at 0.5 V/div is 0.50div.
    EXPECT_EQ(S().AltCh2VideoLevel, "0.50div");
    EXPECT_EQ(S().AltCh2VideoStandard, "PAL/SECAM");
    EXPECT_EQ(S().AltCh2VideoSync, Word(tv::AllLinesWord));
    EXPECT_EQ(S().AltCh2VideoHoldoff, "500ns");
    // CH1's fields must stay as they were, which would fail if the replies were filed under the
    // wrong channel.
    EXPECT_EQ(S().AltCh1VideoLevel, before.AltCh1VideoLevel);
    EXPECT_EQ(S().AltCh1VideoStandard, before.AltCh1VideoStandard);
  }
  // A type no table knows: the channel is selected, nothing is read.
  S().AltCh1TrigType.clear();
  instrument_.ClearLog();
  EXPECT_TRUE(tv::GetTriggerAltTrigType(1).ok);
  EXPECT_EQ(Commands(), (Queries{":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?", ":TRIGGER:ALTERNATION:SOURCE CHANNEL1"}));
}

TEST_F(TriggerReadBack, DelayIsReadIntoItsNode) {
  QTreeWidget view;
  // The tree has to exist before the read, because the delay is also written into the label of
  // node 517. The reply 0.001 is in seconds and shows as 1.0000ms.
  tv::BuildCtrlTree(view);
  Answer(":TIMEBASE:OFFSET?", "0.001");
  ASSERT_TRUE(tv::GetTimeBaseParameter());
  EXPECT_EQ(S().Delay, "1.0000ms");
  EXPECT_EQ(tv::CtrlTreeNode(517)->text(0), "Delay [1.0000ms]");
  EXPECT_EQ(Commands(), Queries{":TIMEBASE:OFFSET?"});
}

// Every reply that is no setting stops its chain at once: the record is as it was and one message
// names the setting.
TEST_F(TriggerReadBack, AReplyThatIsNoSettingStopsTheChainAndChangesNothing) {
  struct Case {
    const char* what;
    const char* query;
    const char* reply;  // null: the instrument gives no reply
    const char* setting;
    size_t sent;        // commands that went out, the failing one included
  };
  // The last column is the failing query's place in the ten-command pulse chain: the scale is
  // second, so a zero scale stops after 2, while a bad holdoff still lets 10 go out. The row
  // without a reply names no setting, so only its message count is checked.
  const Case cases[] = {
      {"no reply", ":TRIGGER:PULSE:WIDTH?", nullptr, nullptr, 5},
      {"star", ":TRIGGER:PULSE:MODE?", "*", "Trigger Pulse mode", 4},
      {"below", ":TRIGGER:PULSE:LEVEL?", "<0.5", "Trigger Level", 8},
      {"above", ":TRIGGER:PULSE:SENSITIVITY?", ">", "Trigger Sensitivity", 9},
      {"zero scale", ":CHANNEL1:SCALE?", "0", "CH1 Volt/Div", 2},
      {"no number", ":CHANNEL1:OFFSET?", "V", "CH1 Offset", 3},
      {"unit after the number", ":TRIGGER:HOLDOFF?", "5E-7s", "Trigger Holdoff", 10},
      {"unknown source", ":TRIGGER:PULSE:SOURCE?", "CH3", "Trigger Source", 1},
      {"unknown word", ":TRIGGER:PULSE:SWEEP?", "SOMETIMES", "Trigger Mode", 6},
      {"empty", ":TRIGGER:PULSE:COUPLING?", "", "Trigger Coupling", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    S().TriggerMethod = Word(tv::PulseWord);
    S().PulseWidth = "1.00ms";
    // The late rows fail after several good replies, nine of them for the holdoff, so this
    // comparison holds only if replies are kept back until the whole chain has succeeded.
    const std::vector<QString> before = tvtest::FiledValues(S());
    Set({":TRIGGER:PULSE:SOURCE CHANNEL1", ":TRIGGER:PULSE:MODE -LESSTHAN"});
    ui_.messages.clear();
    if (c.reply) Answer(c.query, c.reply);
    else Silent(c.query);
    EXPECT_FALSE(tv::GetTriggerMethod());
    EXPECT_EQ(tvtest::FiledValues(S()), before);
    EXPECT_EQ(Commands().size(), c.sent);
    ASSERT_EQ(Messages().size(), 1);
    if (c.setting) {
      EXPECT_TRUE(Messages()[0].contains(QString::fromLatin1(c.setting))) << Messages()[0].toStdString();
    }
    // Drops a fault that was not used up, so it cannot spoil the next row's chain.
    instrument_.ClearFaults();
  }
}

TEST_F(TriggerReadBack, AStoppedAlternationChainKeepsItsChannelAndSaysWhetherItSelected) {
  S().AltCh1TrigType = Word(tv::EdgeWord);
  S().AltCh2TrigType = Word(tv::EdgeWord);
  const std::vector<QString> before = tvtest::FiledValues(S());
  // A zero scale fails before the selecting command, so the instrument still has its earlier
  // alternation channel and channelSelected stays false.
  Answer(":CHANNEL1:SCALE?", "0");
  tv::ReadBackResult r = tv::GetTriggerAltTrigType(1);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.channelSelected);
  EXPECT_EQ(Commands(), Queries{":CHANNEL1:SCALE?"});

  instrument_.ClearLog();
  // This failure comes after the selection. The result is still not ok, but channelSelected tells
  // the caller that the instrument's channel has moved.
  Answer(":TRIGGER:ALTERNATION:EDGE:HOLDOFF?", "*");
  r = tv::GetTriggerAltTrigType(1);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.channelSelected);
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  // The messages were not cleared between the two runs, so this is one for each failed chain.
  EXPECT_EQ(Messages().size(), 2);
  EXPECT_TRUE(Messages()[1].contains("Trigger CH1 Holdoff"));
}

TEST_F(TriggerReadBack, TheLinkGoingAwayMidChainIsToldOnce) {
  S().TriggerMethod = Word(tv::SlopeWord);
  const std::vector<QString> before = tvtest::FiledValues(S());
  plugged_->usb.SetFault(tvemu::UsbFault::UnplugMidTransfer);
  EXPECT_FALSE(tv::GetTriggerMethod());
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  // The failing transfer and the broken chain must not each show a message of their own.
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_FALSE(tv::Link().Connected);
  // With the link down nothing more goes out and the record stays.
  EXPECT_FALSE(tv::GetTimeBaseParameter());
  EXPECT_EQ(tvtest::FiledValues(S()), before);
}

TEST_F(TriggerReadBack, ALateReplyIsOneTimeOutAndNeverReachesTheNextQuery) {
  S().TriggerMethod = Word(tv::VideoWord);
  const std::vector<QString> before = tvtest::FiledValues(S());
  Fault late;
  late.kind = Fault::LateReply;
  late.value = 60000;
  late.match = ":TRIGGER:VIDEO:POLARITY?";
  // One use only, so a second polarity query would be answered normally and a hidden retry would
  // show up as success.
  late.count = 1;
  instrument_.AddFault(late);
  EXPECT_FALSE(tv::GetTriggerMethod());
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  EXPECT_EQ(Messages().size(), 1);
  // The chain ends at the query that timed out, so no later query is there to take the late reply
  // for its own.
  EXPECT_EQ(Commands().back(), ":TRIGGER:VIDEO:POLARITY?");
}

}  // namespace
