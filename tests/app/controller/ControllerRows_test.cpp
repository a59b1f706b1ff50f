// The apply rows of the Time Base, Trigger, Acquire and Display items against the simulated
// instrument over USB in process: the commands in the instrument's log, the pauses on the virtual
// clock, the fields and nodes they leave, and the replies that stop a read-back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QTreeWidget>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlDialogLists.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/PraseCtrlList.h"
#include "controller/TriggerReadBack.h"
#include "controller/frmCtrlList.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/ControllerRowsLink.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

using tvemu::Fault;
using Log = std::vector<std::string>;
using R = tv::ControllerSettingsRecord;

// The tests run a row with List or Number, whose key is the captions of the tree joined together,
// as in Time Base, CH2, Time/Div. Sent then gives that row's commands without the identity query,
// which Commands keeps. Tests that write to the record directly call Rebuild before they look at
// nodes, since the tree shows the record as it was when built.
class ControllerRows : public tvtest::ControllerRowsLink {};

// ---- Time base ---------------------------------------------------------------------------------

TEST_F(ControllerRows, TimeDivSendsTheListTextInCapitalsAndReadsTimeDivAndDelayBack) {
  // A delay set on the instrument beforehand shows that the Time/Div row really reads the delay
  // back: 0.0025 s has to arrive in the record as 2.5000ms.
  Set({":TIMEBASE:OFFSET 0.0025"});
  EXPECT_EQ(List("Time BaseTime/Div", "10.00us"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TIMEBASE:SCALE 10.00US", ":TIMEBASE:SCALE?", ":TIMEBASE:OFFSET?"}));
  EXPECT_EQ(clock_.pauses, std::vector<int>{100});
  EXPECT_EQ(S().TimeDiv, "10.00us");
  EXPECT_EQ(Node(485), "Time/Div [10.00us]");
  EXPECT_EQ(S().Delay, "2.5000ms");
  EXPECT_EQ(Node(517), "Delay [2.5000ms]");
  EXPECT_TRUE(tv::Ctrl().ControlFileModified);
}

TEST_F(ControllerRows, DelaysGoOutAsTheirTimeTextsAndComeBackToTheirValues) {
  struct Case {
    const char* typed;
    const char* argument;
    double seconds;  // what the instrument then holds
    const char* delay;
  };
  // The unit follows the value: 0.0025 goes out in seconds, 0.0005 as 0.5 ms. The zero and
  // negative cases go out in nanoseconds whatever their size, so -0.001 s becomes -1000000.0NS.
  // Input of 1E+25 is cut to the limit of 1E20, with its sign kept.
  const Case cases[] = {{"0.0025", "0.0025S", 0.0025, "2.5000ms"},
                        {"0.0005", "0.5MS", 0.0005, "500.00us"},
                        {"-0.001", "-1000000.0NS", -0.001, "-1.0000ms"},
                        {"0", "0.0NS", 0, "0.0000s"},
                        // The limit is held in single precision, and written out in full.
                        {"1E+25", "100000002004088000000.0S", 1e20, nullptr},
                        {"-1E+25", "-100000002004088000000000000000.0NS", -1e20, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(Number("Time BaseDelay", c.typed), QDialog::Accepted);
    EXPECT_EQ(Sent(), (Log{std::string(":TIMEBASE:OFFSET ") + c.argument, ":TIMEBASE:OFFSET?"}));
    EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 100}));
    // The tolerance is relative, plus a tiny constant for the zero case. The single-precision
    // limit is about 2E12 away from 1E20, well inside the 1E13 allowed. A setting that cannot be
    // read counts as 1, which matches no case.
    EXPECT_NEAR(tvemu::ReadArgument(instrument_.Setting(":TIMEBASE:OFFSET")).value_or(1), c.seconds,
                std::abs(c.seconds) * 1e-7 + 1e-15);
    // The two limit cases give no delay text, so for them just the command and the value held by
    // the instrument are checked.
    if (!c.delay) continue;
    EXPECT_EQ(S().Delay, c.delay);
    EXPECT_EQ(Node(517), QString("Delay [%1]").arg(c.delay));
  }
}

TEST_F(ControllerRows, FormatRows) {
  // X-Y: both channel displays show ON though nothing is sent for them.
  S().Ch1Display = S().Ch2Display = W(tv::OffWord);
  // The record was changed directly, so the nodes have to be built again to show OFF before the
  // row turns them to ON.
  Rebuild();
  EXPECT_EQ(List("Time BaseFormat", "X-Y"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TIMEBASE:FORMAT XY", ":TIMEBASE:FORMAT?", ":TIMEBASE:SCALE?", ":TIMEBASE:OFFSET?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 100}));
  EXPECT_EQ(S().TimeFormat, "X-Y");
  EXPECT_EQ(Node(581), "Format [X-Y]");
  EXPECT_EQ(Node(66), "Display [ON]");
  EXPECT_EQ(Node(67), "Display [ON]");
  EXPECT_EQ(S().Ch2Display, "ON");
  // Roll is the instrument's SCANNING, both ways.
  EXPECT_EQ(List("Time BaseFormat", "Roll"), QDialog::Accepted);
  // The word in the list and the instrument's word differ in both directions: Roll is sent as
  // SCANNING, and the answer is stored as Roll again. A change to one mapping needs the same
  // change in the other.
  EXPECT_EQ(Sent().front(), ":TIMEBASE:FORMAT SCANNING");
  EXPECT_EQ(S().TimeFormat, "Roll");
  EXPECT_EQ(Node(581), "Format [Roll]");
  EXPECT_EQ(List("Time BaseFormat", "Y-T"), QDialog::Accepted);
  EXPECT_EQ(Sent().front(), ":TIMEBASE:FORMAT YT");
  EXPECT_EQ(S().TimeFormat, "Y-T");
}

TEST_F(ControllerRows, AlternationTimeBaseSelectsItsChannelFirst) {
  // The time base items of the two channels belong to the alternation trigger, so the method is
  // set and the tree rebuilt before a CH2 row can be used.
  S().TriggerMethod = W(tv::AlternativeWord);
  Rebuild();
  EXPECT_EQ(List("Time BaseCH2Time/Div", "1.000ms"), QDialog::Accepted);
  // The time scale command carries no channel; it acts on the one selected last. Without the
  // selection in front, the new value could land in channel 1.
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:TIMESCALE 1.000MS",
                         ":TRIGGER:ALTERNATION:TIMESCALE?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 50, 100, 50}));
  EXPECT_EQ(S().AltCh2TimeDiv, "1.000ms");
  EXPECT_EQ(Node(494), "Time/Div [1.000ms]");

  const QString ch1 = S().AltCh1Delay;
  EXPECT_EQ(Number("Time BaseCH2Delay", "0.0005"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:TIMEOFFSET 0.5MS",
                         ":TRIGGER:ALTERNATION:TIMEOFFSET?"}));
  EXPECT_EQ(S().AltCh2Delay, "500.00us");
  EXPECT_EQ(Node(526), "Delay [500.00us]");
  // The delay read back for channel 2 must not be stored in the field of channel 1.
  EXPECT_EQ(S().AltCh1Delay, ch1);

  // A non-number: the message, nothing sent, not even the channel selection.
  const bool modified = tv::Ctrl().ControlFileModified = false;
  // The result is -1, neither Accepted nor Rejected, because the typed text is turned down before
  // the row does any work.
  EXPECT_EQ(Number("Time BaseCH2Delay", "abc"), -1);
  // Commands is used instead of Sent so that the identity query would be noticed as well.
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_EQ(tv::Ctrl().ControlFileModified, modified);
}

TEST_F(ControllerRows, AMissingTimeBaseReplyKeepsFieldsAndNodes) {
  const std::vector<QString> before = tvtest::FiledValues(S());
  const QString node = Node(485);
  Silent(":TIMEBASE:SCALE?");
  List("Time BaseTime/Div", "10.00us");
  // The new scale has already gone out when the query fails. The row then stops without asking for
  // the offset, so a silent instrument costs one time-out and one message instead of two.
  EXPECT_EQ(Sent(), (Log{":TIMEBASE:SCALE 10.00US", ":TIMEBASE:SCALE?"}));  // one time-out, then nothing
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  EXPECT_EQ(Node(485), node);
  EXPECT_EQ(Messages().size(), 1);  // the link's time-out

  ui_.messages.clear();
  Answer(":TIMEBASE:FORMAT?", "*");
  List("Time BaseFormat", "X-Y");
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains("Time Base Format"));
}

// ---- Trigger ----------------------------------------------------------------------------------

TEST_F(ControllerRows, LevelsGoOutInVoltsOfTheSourceTheInstrumentReports) {
  struct Case {
    const char* source;
    const char* scale;
    const char* level;
    const char* volts;
  };
  // For a channel, volts are divisions times scale less offset: 1.20 x 0.5 gives .6, and 0.04 x
  // 0.002 gives 8E-05. EXT counts 0.2 V to a division and EXT5 1 V, while ACLINE has no level and
  // gets 0. Numbers below one are written without the leading zero.
  const Case cases[] = {{"CHANNEL1", "0.5", "1.20div", ".6"},  {"CHANNEL1", "0.5", "-0.48div", "-.24"},
                        {"CHANNEL1", "0.002", "0.04div", "8E-05"}, {"EXT", "1", "1.00div", ".2"},
                        {"EXT5", "1", "2.00div", "2"},         {"ACLINE", "1", "3.00div", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    instrument_.Execute(std::string(":TRIGGER:EDGE:SOURCE ") + c.source);
    instrument_.Execute(std::string(":CHANNEL1:SCALE ") + c.scale);
    EXPECT_EQ(List("TriggerLevel", c.level), QDialog::Accepted);
    // The source is asked of the instrument and not taken from the record. A channel alone has a
    // scale and an offset to ask for; with the other sources the level follows straight after the
    // source query.
    const bool channel = std::string(c.source) == "CHANNEL1";
    Log expected = {":TRIGGER:EDGE:SOURCE?"};
    if (channel) expected.insert(expected.end(), {":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?"});
    expected.push_back(std::string(":TRIGGER:EDGE:LEVEL ") + c.volts);
    EXPECT_EQ(Sent(), expected);
    EXPECT_EQ(S().EdgeLevel, c.level);  // the tree keeps divisions
    EXPECT_EQ(Node(230), QString("Level [%1]").arg(c.level));
  }
}

TEST_F(ControllerRows, ALevelComesBackAsItWasSentWhateverTheOffset) {
  Set({":TRIGGER:EDGE:SOURCE CHANNEL1", ":CHANNEL1:SCALE 0.5", ":CHANNEL1:OFFSET 0.2"});
  List("TriggerLevel", "1.20div");
  // 1.20 divisions at 0.5 V are 0.6 V, less the offset of 0.2 V gives .4. The read-back goes the
  // other way: (0.4 + 0.2) / 0.5 is 1.20 again. Both directions have to treat the offset alike, or
  // a level would drift each time it is read.
  EXPECT_EQ(Sent().back(), ":TRIGGER:EDGE:LEVEL .4");
  // Cleared so that the text checked below must come from the read-back and not from the row.
  S().EdgeLevel.clear();
  ASSERT_TRUE(tv::GetTriggerMethod());
  EXPECT_EQ(S().EdgeLevel, "1.20div");
}

TEST_F(ControllerRows, VideoRowsOfTheMainTrigger) {
  S().TriggerMethod = W(tv::VideoWord);
  Rebuild();
  EXPECT_EQ(List("TriggerSync", W(tv::OddFieldWord)), QDialog::Accepted);
  // The Sync row reads nothing back, so its field follows the choice itself.
  EXPECT_EQ(Sent(), Log{":TRIGGER:VIDEO:MODE ODDFIELD"});
  EXPECT_EQ(Node(166), "Sync [ODDfield]");

  // A line number chosen here and then found in the record proves that changing the standard reads
  // the line again.
  Set({":TRIGGER:VIDEO:LINE 17"});
  EXPECT_EQ(List("TriggerVideo Standard", "PAL/SECAM"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:VIDEO:STANDARD PALSECAM", ":TRIGGER:VIDEO:LINE?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 100}));
  EXPECT_EQ(S().VideoStandard, "PAL/SECAM");
  EXPECT_EQ(Node(230), "Video Standard [PAL/SECAM]");
  EXPECT_EQ(S().VideoLine, "17");
  EXPECT_EQ(Node(198), "Line number [17]");
}

TEST_F(ControllerRows, TimesOfTheTriggerAreTheirTimeTexts) {
  // The rule of the time texts holds: 1E-07 s is 0.1 us.
  S().TriggerMethod = W(tv::PulseWord);
  Rebuild();
  EXPECT_EQ(Number("TriggerHoldoff", "1E-07"), QDialog::Accepted);
  // The sent text and the stored text follow different rules: 1E-07 s goes out as 0.1US but is
  // shown as 100ns. Trigger times have three digits, as in 2.50ms, where the time base delay has
  // five, as in 2.5000ms.
  EXPECT_EQ(Sent(), (Log{":TRIGGER:HOLDOFF 0.1US", ":TRIGGER:HOLDOFF?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 100}));
  EXPECT_EQ(S().TriggerHoldoff, "100ns");
  EXPECT_EQ(Node(326), "Holdoff [100ns]");

  EXPECT_EQ(Number("TriggerPulse width", "0.0025"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:PULSE:WIDTH 0.0025S", ":TRIGGER:PULSE:WIDTH?"}));
  EXPECT_EQ(S().PulseWidth, "2.50ms");
  EXPECT_EQ(Node(166), "Pulse width [2.50ms]");
}

TEST_F(ControllerRows, MethodRowReadsTheNewMethodBackAndRebuilds) {
  EXPECT_EQ(List("TriggerMethod", W(tv::AlternativeWord)), QDialog::Accepted);
  const Log sent = Sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.front(), ":TRIGGER:MODE ALTERNATION");
  // The alternation read-back goes through both channels, selecting each before its queries.
  // Channel 1 is looked for anywhere in the log; channel 2 comes last, so its final query ends the
  // log.
  EXPECT_NE(std::find(sent.begin(), sent.end(), ":TRIGGER:ALTERNATION:SOURCE CHANNEL1"), sent.end());
  EXPECT_EQ(sent.back(), ":TRIGGER:ALTERNATION:EDGE:SENSITIVITY?");  // channel 2's last read
  EXPECT_EQ(S().TriggerMethod, "ALTERNATIVE");
  EXPECT_EQ(S().TimeFormat, "Y-T");
  // The rebuild replaces the tree's items, so the row has to select the method item again;
  // otherwise the user would lose the place in the tree.
  EXPECT_EQ(tree_->currentItem(), tv::CtrlTreeNode(70));
  EXPECT_NE(tv::CtrlTreeNode(614), nullptr);  // Trigger CH1
  EXPECT_NE(tv::CtrlTreeNode(493), nullptr);  // Time Base CH1 Time/Div

  // Back to SLOPE: the slope settings are read.
  Set({":TRIGGER:SLOPE:TIME 5E-7"});
  EXPECT_EQ(List("TriggerMethod", W(tv::SlopeWord)), QDialog::Accepted);
  EXPECT_EQ(S().SlopeTime, "500ns");
  // A node id is a place in the tree, not a setting. Id 166 shows Slope time here, Pulse width
  // under PULSE and Sync under VIDEO, so a check by id is meaningful just for a known method.
  EXPECT_EQ(Node(166), "Slope time [500ns]");
  EXPECT_EQ(tree_->currentItem(), tv::CtrlTreeNode(70));

  // Under X-Y there is no trigger to choose: only the identity check goes out.
  S().TimeFormat = "X-Y";
  const std::vector<QString> before = tvtest::FiledValues(S());
  tv::Ctrl().ControlFileModified = false;
  // The row still reports Accepted although it does nothing, so the untouched record and the flag
  // left at false are what show that the choice was dropped.
  EXPECT_EQ(List("TriggerMethod", W(tv::EdgeWord)), QDialog::Accepted);
  EXPECT_TRUE(Sent().empty());
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);
}

TEST_F(ControllerRows, AlternationChannelRows) {
  S().TriggerMethod = W(tv::AlternativeWord);
  // The channels get different trigger types, so that a row using the type of the wrong channel
  // would send a command of the wrong branch.
  S().AltCh1TrigType = W(tv::EdgeWord);
  S().AltCh2TrigType = W(tv::PulseWord);
  Rebuild();
  Set({":CHANNEL1:SCALE 0.5", ":CHANNEL1:OFFSET 0"});
  EXPECT_EQ(List("TriggerCH1Level", "2.00div"), QDialog::Accepted);
  // The conversion uses the scale of the channel the row belongs to: 2.00 divisions at 0.5 V with
  // no offset is 1. No source query is needed, since the row's key names the channel.
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL1", ":CHANNEL1:SCALE?", ":CHANNEL1:OFFSET?",
                         ":TRIGGER:ALTERNATION:EDGE:LEVEL 1"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(S().AltCh1EdgeLevel, "2.00div");
  EXPECT_EQ(Node(563), "Level [2.00div]");

  // Per-channel pulse settings: the channel first, then the type's command.
  const QString ch1Width = S().AltCh1PulseWidth;
  EXPECT_EQ(Number("TriggerCH2Pulse width", "0.5"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:PULSE:TIME 0.5S",
                         ":TRIGGER:ALTERNATION:PULSE:TIME?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 50, 100, 50}));
  EXPECT_EQ(S().AltCh2PulseWidth, "500ms");
  EXPECT_EQ(Node(276), "Pulse width [500ms]");
  // Both channels have a pulse width field of their own; the one of channel 1 must not follow a
  // change made to channel 2.
  EXPECT_EQ(S().AltCh1PulseWidth, ch1Width);

  EXPECT_EQ(Number("TriggerCH2Holdoff", "0.0005"), QDialog::Accepted);
  // The holdoff command has the trigger type in its path. Channel 2 is set to PULSE, so the
  // command goes to the PULSE branch and the answer to the pulse holdoff field.
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:PULSE:HOLDOFF 0.5MS",
                         ":TRIGGER:ALTERNATION:PULSE:HOLDOFF?"}));
  EXPECT_EQ(S().AltCh2PulseHoldoff, "500us");
  EXPECT_EQ(Node(692), "Holdoff [500us]");

  EXPECT_EQ(List("TriggerCH2Pulse mode", W(tv::PulseLessMinusWord)), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:ALTERNATION:SOURCE CHANNEL2", ":TRIGGER:ALTERNATION:PULSE:MODE -LESSTHAN"}));

  // Trig type: the channel's read-back of the new type, then the type command, then the rebuild.
  EXPECT_EQ(List("TriggerCH2Trig type", W(tv::VideoWord)), QDialog::Accepted);
  const Log sent = Sent();
  // Guards the fixed positions used below, so that a short log fails the test instead of being
  // read out of range.
  ASSERT_GE(sent.size(), 4u);
  // Two commands come before the selection, the first of them the scale query of channel 2. The
  // type command is sent last, after the read-back, so the settings shown are those of the new
  // type.
  EXPECT_EQ(sent[2], ":TRIGGER:ALTERNATION:SOURCE CHANNEL2");
  EXPECT_EQ(sent.back(), ":TRIGGER:ALTERNATION:TYPE VIDEO");
  EXPECT_EQ(sent[sent.size() - 2], ":TRIGGER:ALTERNATION:VIDEO:HOLDOFF?");
  EXPECT_EQ(tree_->currentItem(), tv::CtrlTreeNode(180));
  EXPECT_EQ(Node(500), "Video Standard [NTSC]");
  // The simulated instrument keeps the alternation settings once for each channel, under the
  // prefixes ALT1 and ALT2, which shows where the type command really landed.
  EXPECT_EQ(instrument_.Setting("ALT2:TRIGGER:ALTERNATION:TYPE"), "VIDEO");
}

TEST_F(ControllerRows, TrigTypeFollowsItsOwnChannelEvenWhenTheReadBackStopped) {
  S().TriggerMethod = W(tv::AlternativeWord);
  Rebuild();
  const QString ch1 = S().AltCh1EdgeLevel;
  // A scale of 0 is a number but no usable one: turning a level in volts into divisions would
  // divide by it.
  Answer(":CHANNEL2:SCALE?", "0");
  EXPECT_EQ(List("TriggerCH2Trig type", W(tv::SlopeWord)), QDialog::Accepted);
  // The read-back stops at its first query, before it has selected a channel. The row therefore
  // selects channel 2 itself; otherwise the type would go to whichever channel the instrument had
  // selected last.
  EXPECT_EQ(Sent(), (Log{":CHANNEL2:SCALE?", ":TRIGGER:ALTERNATION:SOURCE CHANNEL2",
                         ":TRIGGER:ALTERNATION:TYPE SLOPE"}));
  ASSERT_EQ(Messages().size(), 1);
  EXPECT_TRUE(Messages()[0].contains("CH2 Volt/Div"));
  EXPECT_EQ(S().AltCh2TrigType, W(tv::SlopeWord));
  EXPECT_EQ(S().AltCh1EdgeLevel, ch1);
  EXPECT_EQ(instrument_.Setting("ALT2:TRIGGER:ALTERNATION:TYPE"), "SLOPE");
  EXPECT_EQ(instrument_.Setting("ALT1:TRIGGER:ALTERNATION:TYPE"), "EDGE");
}

TEST_F(ControllerRows, PatternCodes) {
  struct Case {
    tv::StateWord method;
    const char* codes;  // D15 .. D0 before the row
    int channel;
    const char* code;
    const char* command;
  };
  // The first number has a bit for each H and the second a bit for each code other than X; an edge
  // adds its channel and 1 for rising or 0 for falling. H on D3 with an edge on D0 gives 8, mask 8
  // + 1 = 9, then 0,1. One edge can exist at a time: Falling on D3 turns the edge on D7 into X, so
  // the mask is 8 and not 136.
  const Case cases[] = {
      {tv::PatternWord, "X X X X X X X X X X X X X X X X", 3, "H", ":TRIGGER:PATTERN:PATTERN 8,8"},
      {tv::PatternWord, "X X X X X X X X X X X X X X X X", 3, "Rising", ":TRIGGER:PATTERN:PATTERN 0,8,3,1"},
      {tv::PatternWord, "X X X X X X X X Rising X X X X X X X", 3, "Falling", ":TRIGGER:PATTERN:PATTERN 0,8,3,0"},
      {tv::DurationWord, "X X X X X X X X X X X X X X X X", 0, "L", ":TRIGGER:DURATION:PATTERN 0,1"},
      {tv::PatternWord, "X X X X X X X X X X X X H X X X", 0, "Rising", ":TRIGGER:PATTERN:PATTERN 8,9,0,1"},
      // An edge as a download or an older file holds it is still that edge.
      {tv::PatternWord, "X X X X X X X X X X X X RISING X X X", 0, "X", ":TRIGGER:PATTERN:PATTERN 0,8,3,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    S().TriggerMethod = W(c.method);
    // Pattern and duration keep their codes in separate arrays. The reference lets the checks
    // after the row look at the same array that was filled before it.
    std::array<QString, 18>& codes = c.method == tv::PatternWord ? S().PatternCode : S().DurationCode;
    const QStringList list = QString(c.codes).split(' ');
    // Entry i belongs to channel 16 - i, so entry 1 is D15, entry 13 is D3 and entry 16 is D0.
    // Entry 0 is not used for a channel.
    for (int i = 1; i <= 16; ++i) codes[static_cast<size_t>(i)] = list[i - 1];
    Rebuild();
    EXPECT_EQ(List(QString("TriggerCodeD%1").arg(c.channel), c.code), QDialog::Accepted);
    EXPECT_EQ(Sent(), Log{c.command});
    EXPECT_EQ(codes[static_cast<size_t>(16 - c.channel)], c.code);
    // The code items are 32 ids apart and run downwards from D15: D3 is 21 + 32 x 17 = 565 and D0
    // is 21 + 32 x 20 = 661.
    EXPECT_EQ(Node(21 + 32 * (20 - c.channel)), QString("D%1 [%2]").arg(c.channel).arg(c.code));
  }
  // The edge that moved to D3 took D7's away.
  EXPECT_EQ(S().PatternCode[16 - 3], "Rising");
}

// ---- Acquire and display ---------------------------------------------------------------------

TEST_F(ControllerRows, AcquireAndDisplayRows) {
  EXPECT_EQ(List("AcquireAcquisition", W(tv::AverageWord)), QDialog::Accepted);
  EXPECT_EQ(Sent(), Log{":ACQUIRE:TYPE AVERAGE"});
  EXPECT_EQ(S().AcquireType, "AVERAGE");
  // The Averages item exists under AVERAGE alone. Choosing an acquisition therefore rebuilds the
  // tree, and the node is gone again once the normal type is chosen.
  EXPECT_EQ(Node(167), QString("Averages [%1]").arg(S().AcquireAverages));
  EXPECT_EQ(tree_->currentItem(), tv::CtrlTreeNode(71));
  EXPECT_EQ(List("AcquireAcquisition", W(tv::AcquireNormalWord)), QDialog::Accepted);
  EXPECT_EQ(tv::CtrlTreeNode(167), nullptr);

  // The instrument may refuse real-time sampling: the field follows its answer.
  Answer(":ACQUIRE:MODE?", "EQUAL_TIME");
  EXPECT_EQ(List("AcquireSampling Mode", W(tv::RealTimeWord)), QDialog::Accepted);
  // The request is for real time, but the field and the node take the answer, EQUAL_TIME. Storing
  // the chosen word without the query would show a mode the instrument is not in.
  EXPECT_EQ(Sent(), (Log{":ACQUIRE:MODE RTIME", ":ACQUIRE:MODE?"}));
  EXPECT_EQ(clock_.pauses, (std::vector<int>{100, 50}));
  EXPECT_EQ(S().AcquireMode, "EQUAL_TIME");
  EXPECT_EQ(Node(103), "Sampling Mode [EQUAL_TIME]");

  EXPECT_EQ(List("AcquireAverages", "64"), QDialog::Accepted);
  // Averages, Persist and Grid are sent without a query, unlike Sampling Mode and Type, so their
  // values come from the dialog.
  EXPECT_EQ(Sent(), Log{":ACQUIRE:AVERAGES 64"});
  EXPECT_EQ(List("DisplayType", W(tv::DotsWord)), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":DISPLAY:TYPE DOTS", ":DISPLAY:TYPE?"}));
  EXPECT_EQ(clock_.pauses, std::vector<int>{100});
  EXPECT_EQ(Node(72), "Type [DOTS]");
  EXPECT_EQ(List("DisplayPersist", W(tv::OnWord)), QDialog::Accepted);
  EXPECT_EQ(Sent(), Log{":DISPLAY:PERSIST ON"});
  EXPECT_EQ(List("DisplayGrid", W(tv::HalfWord)), QDialog::Accepted);
  EXPECT_EQ(Sent(), Log{":DISPLAY:GRID HALF"});
  EXPECT_EQ(Node(168), "Grid [HALF]");
}

// ---- Faults ----------------------------------------------------------------------------------

// A reply that is no setting, a row of each kind: what the row would have read keeps its field
// and node, one message, no hang.
TEST_F(ControllerRows, RowsKeepWhatTheyCouldNotRead) {
  struct Case {
    const char* what;
    const char* key;
    const char* value;
    bool number;
    const char* query;
    const char* reply;  // null: no reply
    tv::StateWord method;
  };
  const Case cases[] = {
      {"time, no reply", "TriggerPulse width", "0.001", true, ":TRIGGER:PULSE:WIDTH?", nullptr, tv::PulseWord},
      {"time, marked", "TriggerHoldoff", "0.001", true, ":TRIGGER:HOLDOFF?", ">", tv::EdgeWord},
      {"list with read-back", "TriggerVideo Standard", "NTSC", false, ":TRIGGER:VIDEO:LINE?", "<", tv::VideoWord},
      {"level, zero scale", "TriggerLevel", "1.00div", false, ":CHANNEL1:SCALE?", "0", tv::EdgeWord},
      {"level, no source", "TriggerLevel", "1.00div", false, ":TRIGGER:EDGE:SOURCE?", "", tv::EdgeWord},
      {"method, late", "TriggerMethod", "PULSE", false, ":TRIGGER:PULSE:MODE?", "*", tv::EdgeWord},
      {"sampling", "AcquireSampling Mode", "REAL_TIME", false, ":ACQUIRE:MODE?", "", tv::EdgeWord},
      {"delay", "Time BaseDelay", "0.001", true, ":TIMEBASE:OFFSET?", "*", tv::EdgeWord},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a tree that holds its row, so the method is set first and the nodes are
    // built from it before their texts are noted.
    S().TriggerMethod = W(c.method);
    Rebuild();
    R before = S();
    before.TriggerMethod = S().TriggerMethod;
    std::vector<QString> texts;
    // These ids cover the places the rows could write to. An id with no item under the current
    // method still takes part, as whatever Node gives for it both before and after.
    for (int id : {166, 230, 198, 294, 517, 103}) texts.push_back(Node(id));
    ui_.messages.clear();
    if (c.reply) Answer(c.query, c.reply);
    else Silent(c.query);
    if (c.number) Number(c.key, c.value);
    else List(c.key, c.value);
    EXPECT_EQ(Messages().size(), 1);
    // Only the row's own choice may have changed (the method, the standard).
    R after = S();
    // The method and the standard were sent before the read-back failed, so the record may keep
    // the new choice. Both are put back in the copy so that the comparison covers all the other
    // fields.
    after.TriggerMethod = before.TriggerMethod;
    after.VideoStandard = before.VideoStandard;
    EXPECT_EQ(tvtest::FiledValues(after), tvtest::FiledValues(before));
    // A new method brings a new set of items, so the same ids may stand for other settings and
    // their texts cannot be compared.
    if (std::string(c.key) != "TriggerMethod") {
      std::vector<QString> now;
      for (int id : {166, 230, 198, 294, 517, 103}) now.push_back(Node(id));
      // The second id, 230, is the Video Standard item itself, which may show the new choice. The
      // line number at 198 still has to keep its text.
      if (std::string(c.key) == "TriggerVideo Standard") now[1] = texts[1];
      EXPECT_EQ(now, texts);
    }
    // A fault that the row did not use up would otherwise spoil a reply of the next case.
    instrument_.ClearFaults();
  }
}

// A reply ended by CR LF reads as its text, in a row's read-back and in the time/div list.
TEST_F(ControllerRows, RepliesEndedByCrLfReadAsTheirText) {
  S().Ch1Display = W(tv::OffWord);
  Rebuild();
  // A CR left on the word would make it differ from ON, and the row would treat a good answer as
  // no setting.
  Answer(":CHANNEL1:DISPLAY?", "ON\r");
  List("CH1Display", W(tv::OnWord));
  EXPECT_EQ(S().Ch1Display, W(tv::OnWord));
  EXPECT_EQ(Node(66), "Display [ON]");
  Answer(":TIMEBASE:FORMAT?", "Y-T\r");
  tv::CtrlDialog d;
  tv::SetCtrlDialogTimeDivNum(d);
  // The list is built from the format the instrument reports, so an answer with a CR has to be
  // recognised here as well. The assertion also keeps the index count - 1 below from becoming -1.
  ASSERT_GE(d.Combo->count(), 29);
  EXPECT_EQ(d.Combo->itemText(d.Combo->count() - 1), "50.00s");
  EXPECT_TRUE(Messages().isEmpty());
}

// A read-back that fails after the row's setting went out says so, and names the settings that
// keep their old values; a row that sent nothing says that.
TEST_F(ControllerRows, AFailedReadBackSaysWhatWasSentAndWhatKeepsItsValue) {
  Answer(":TRIGGER:PULSE:SWEEP?", "SOMETIMES");
  List("TriggerMethod", W(tv::PulseWord));
  EXPECT_EQ(Sent().front(), ":TRIGGER:MODE PULSE");
  // The message names the setting whose reply failed and then the whole group that was to be read.
  // Nothing of a broken read-back is stored, not even a source or pulse mode that had been read by
  // then, so the record never holds a mix of old and new values.
  EXPECT_EQ(Messages(), QStringList{"The new setting was sent to the oscilloscope, but reading back Trigger Mode "
                                    "failed. These keep their old values: Trigger Source, Trigger Pulse mode, Trigger "
                                    "Pulse width, Trigger Mode, Trigger Coupling, Trigger Level, Trigger Sensitivity, "
                                    "Trigger Holdoff."});
  ui_.messages.clear();
  // The method row above kept its choice of PULSE, so the level row asks for the pulse source. CH9
  // is no source, and without one the divisions cannot be turned into volts.
  Answer(":TRIGGER:PULSE:SOURCE?", "CH9");
  List("TriggerLevel", "1.00div");
  // The row gives up while it is still gathering what the conversion needs, which is why the
  // message says that nothing was sent.
  EXPECT_EQ(Sent(), Log{":TRIGGER:PULSE:SOURCE?"});
  EXPECT_EQ(Messages(), QStringList{"The oscilloscope gave no usable answer for Trigger Source; nothing was sent. "
                                    "These keep their old values: Trigger Level."});
  // The same in Chinese, from the captions of the language.
  Load(0);
  S().TriggerMethod = W(tv::PulseWord);
  ui_.messages.clear();
  const auto& t = tv::Strings().TreeLabels;
  Answer(":TRIGGER:HOLDOFF?", "*");
  // Keys are built from the captions of the loaded language; the English key would find no row
  // here.
  Number(t[24] + t[21], "1E-06");
  ASSERT_EQ(Messages().size(), 1);
  // The text has %1 in two places, and one arg call fills both. That suits this case, where the
  // setting that failed is also the one that keeps its value.
  EXPECT_EQ(Messages()[0], QString::fromUtf8("新设置已发送到示波器，但读回%1失败。以下设置保持原值：%1。")
                               .arg(t[24] + u' ' + t[21]));
  // The language is global, so English is put back for whatever runs next in this process.
  Load(1);
}

TEST_F(ControllerRows, ALateReplyOrAnUnpluggedInstrumentLeavesTheRowsFieldsAndDoesNotHang) {
  S().TriggerMethod = W(tv::PulseWord);
  Rebuild();
  const std::vector<QString> before = tvtest::FiledValues(S());
  const QString node = Node(166);
  Fault late;
  late.kind = Fault::LateReply;
  late.value = 60000;
  late.match = ":TRIGGER:PULSE:WIDTH?";
  // One reply is delayed past the link's time-out. With a count of 1 the fault is then used up, so
  // the second half of the test starts without it.
  late.count = 1;
  instrument_.AddFault(late);
  EXPECT_EQ(Number("TriggerPulse width", "0.002"), QDialog::Accepted);
  EXPECT_EQ(Sent(), (Log{":TRIGGER:PULSE:WIDTH 0.002S", ":TRIGGER:PULSE:WIDTH?"}));
  EXPECT_EQ(tvtest::FiledValues(S()), before);
  EXPECT_EQ(Node(166), node);
  EXPECT_EQ(Messages().size(), 1);

  // The instrument leaves in the middle of the method's read-back.
  ui_.messages.clear();
  plugged_->usb.SetFault(tvemu::UsbFault::UnplugMidTransfer);
  List("TriggerMethod", W(tv::SlopeWord));
  R after = S();
  // The method command may have gone out before the instrument left, so the method is set aside in
  // the copy. All other fields must be as they were, even if part of the read-back had arrived.
  after.TriggerMethod = W(tv::PulseWord);
  EXPECT_EQ(tvtest::FiledValues(after), before);
  // A lost connection must not bring up a box for each query that is still to come; one message at
  // most is accepted, and the link has to end up disconnected.
  EXPECT_LE(Messages().size(), 1);
  EXPECT_FALSE(tv::Link().Connected);
}

TEST_F(ControllerRows, ALevelThatCannotBeConvertedIsNotSent) {
  Answer(":CHANNEL1:SCALE?", "*");
  const QString level = S().EdgeLevel;
  List("TriggerLevel", "2.00div");
  const Log sent = Sent();
  // Tests whether the command starts with this text. The space at its end keeps the query of the
  // level, which ends in a question mark, from being counted as a level that was sent.
  const auto isLevel = [](const std::string& c) { return c.rfind(":TRIGGER:EDGE:LEVEL ", 0) == 0; };
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(), isLevel), 0);
  EXPECT_EQ(S().EdgeLevel, level);
}

TEST_F(ControllerRows, RowsInChinese) {
  Load(0);
  // The defaults are words of the language, so the record is blanked and filled again after the
  // change; the English words from before would not match the Chinese lists.
  S() = R{};
  tv::SetControllerDefaults(S());
  Rebuild();
  const QString key = tv::Strings().TreeLabels[70] + tv::Strings().TreeLabels[73];
  EXPECT_EQ(List(key, W(tv::AverageWord)), QDialog::Accepted);
  // The command stays the same in both languages: the Chinese word of the list is turned into the
  // instrument's AVERAGE, while the record and the tree keep 平均.
  EXPECT_EQ(Sent(), Log{":ACQUIRE:TYPE AVERAGE"});
  EXPECT_EQ(S().AcquireType, QString::fromUtf8("平均"));
  EXPECT_EQ(Node(71), QString::fromUtf8("获取方式 [平均]"));
  EXPECT_NE(tv::CtrlTreeNode(167), nullptr);
  const QString method = tv::Strings().TreeLabels[24] + tv::Strings().TreeLabels[25];
  EXPECT_EQ(List(method, W(tv::PulseWord)), QDialog::Accepted);
  EXPECT_EQ(Sent().front(), ":TRIGGER:MODE PULSE");
  // The pulse mode comes from the instrument's reply and is stored in the words of the loaded
  // language.
  EXPECT_EQ(S().PulseMode, W(tv::PulseGreaterPlusWord));
  Load(1);
}

// ---- Through the tree --------------------------------------------------------------------------

// The pane on the screen, rows opened with Enter as a user does, in both languages: the method
// changed, the delay typed with a unit button, averaging chosen.
TEST_F(ControllerRows, ANewUserEditsTriggerTimeBaseAndAcquireThroughTheTree) {
  for (int language : {0, 1}) {
    Load(language);
    S() = R{};
    tv::SetControllerDefaults(S());
    tv::frmCtrlList pane;
    pane.show();
    // The hook holds a reference to a pane that lives for one round of the loop, so it has to be
    // cleared before the round ends.
    tv::Hooks().PaneWindow = [&pane](const QString&) { return &pane; };
    tv::Ctrl().PraseCtrlList = [](const QString& path) { tv::PraseCtrlList(path); };
    tv::BuildCtrlTree();
    const auto& t = tv::Strings().TreeLabels;
    auto open = [&](int nodeId, std::function<void(tv::CtrlDialog&)> user) {
      // Enter opens a modal dialog, and keyClick does not return until that dialog closes. The
      // user's actions are therefore queued first and run inside the dialog's own event loop.
      QTimer::singleShot(0, [user] {
        auto* d = qobject_cast<tv::CtrlDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        user(*d);
        // If the actions did not close the dialog, it is rejected here; otherwise the test would
        // wait in it for good.
        if (QApplication::activeModalWidget() == d) d->reject();
      });
      // Enter acts on the current item, so the item is selected before the key is sent.
      pane.CtrlTreeView->setCurrentItem(tv::CtrlTreeNode(nodeId));
      QTest::keyClick(pane.CtrlTreeView, Qt::Key_Return);
    };

    instrument_.ClearLog();
    open(70, [&](tv::CtrlDialog& d) {
      EXPECT_EQ(d.Frame->title(), t[25]);
      d.Combo->setCurrentIndex(d.Combo->findText(W(tv::PulseWord)));
      QTest::keyClick(d.Combo, Qt::Key_Return);
      EXPECT_FALSE(d.isVisible());
    });
    // Entry 0 is the identity query that opens the row, so the row's own first command is entry 1.
    // This relies on the log being cleared just before.
    EXPECT_EQ(Commands().at(1), ":TRIGGER:MODE PULSE");
    EXPECT_EQ(S().TriggerMethod, W(tv::PulseWord));
    EXPECT_EQ(pane.CtrlTreeView->currentItem(), tv::CtrlTreeNode(70));
    EXPECT_EQ(Node(134), t[33] + " [" + W(tv::PulseGreaterPlusWord) + "]");  // the pulse items are there

    instrument_.ClearLog();
    open(517, [&](tv::CtrlDialog& d) {
      EXPECT_TRUE(d.cmdEnter[tv::UnitMilli]->isVisible());
      // The field opens with a text in it; selecting it all makes the typed digit replace that
      // text instead of adding to it.
      d.inputTxt->selectAll();
      QTest::keyClicks(d.inputTxt, "2");
      // The unit button scales the number and accepts the dialog in one step: 2 with milli goes
      // out as 0.002S and comes back as 2.0000ms.
      QTest::mouseClick(d.cmdEnter[tv::UnitMilli], Qt::LeftButton);
      EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Commands(), (Log{"*IDN?", ":TIMEBASE:OFFSET 0.002S", ":TIMEBASE:OFFSET?"}));
    EXPECT_EQ(Node(517), t[20] + " [2.0000ms]");

    open(71, [&](tv::CtrlDialog& d) {
      d.Combo->setCurrentIndex(d.Combo->findText(W(tv::AverageWord)));
      QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_NE(tv::CtrlTreeNode(167), nullptr);
    EXPECT_EQ(pane.CtrlTreeView->currentItem(), tv::CtrlTreeNode(71));
    EXPECT_TRUE(Messages().isEmpty());
    // Both hooks are cleared while the pane still exists, so that nothing can call into it after
    // it is destroyed at the end of this round.
    tv::Hooks().PaneWindow = nullptr;
    tv::Ctrl().PraseCtrlList = nullptr;
  }
  Load(1);
}

}  // namespace
