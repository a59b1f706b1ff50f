// The apply rows of the Time Base, Trigger, Acquire and Display items against the simulated
// instrument over USB in process: the commands in the instrument's log, the pauses on the virtual
// clock, the fields and nodes they leave, and the replies that stop a read-back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "controller/ApplyControllerItem.h"
#include "controller/ControllerSettings.h"
#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/TransferLink.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

using tvemu::Fault;
using Log = std::vector<std::string>;
using R = tv::ControllerSettingsRecord;

// Virtual time that notes every blocking pause (over USB there are no per-character waits).
class PauseClock : public tv::VirtualClock {
 public:
  PauseClock() : VirtualClock(0) {}
  void Sleep(int ms) override {
    pauses.push_back(ms);
    VirtualClock::Sleep(ms);
  }
  std::vector<int> pauses;
};

class ControllerRows : public tvtest::TransferLink {
 protected:
  void SetUp() override {
    TransferLink::SetUp();
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::ControllerSettings() = R{};
    tv::SetControllerDefaults(tv::ControllerSettings());
    tv::Ctrl() = tv::ControllerStateRecord{};
    ASSERT_TRUE(ConnectUsb());
    tv::SetClock(&clock_);
    tree_ = std::make_unique<QTreeWidget>();
    tv::CtrlTree().CtrlTreeView = tree_.get();
    tv::BuildCtrlTree();
  }
  void TearDown() override {
    tv::CtrlTree().CtrlTreeView = nullptr;
    tv::CtrlTree().CtrlTreeNodes.fill(nullptr);
    tree_.reset();
    TransferLink::TearDown();
  }
  static void Load(int language) {
    tv::Language() = language;
    tv::LoadMessages(language);
    tv::LoadStateLabels(language);
    tv::LoadTreeLabels(language);
  }
  QString W(tv::StateWord w) { return tv::Strings().StateWords[w]; }
  R& S() { return tv::ControllerSettings(); }
  QString Node(int id) {
    QTreeWidgetItem* n = tv::CtrlTreeNode(id);
    return n ? n->text(0) : QStringLiteral("(none)");
  }
  void Rebuild() { tv::BuildCtrlTree(); }
  // Settings straight into the instrument, then an empty log.
  void Set(std::initializer_list<const char*> commands) {
    for (const char* c : commands) instrument_.Execute(c);
    instrument_.ClearLog();
  }
  void Answer(const std::string& query, const std::string& text) { tvtest::AnswerOnce(instrument_, query, text); }
  void Silent(const std::string& query) { tvtest::FaultOnce(instrument_, query); }

  // OK on a list face holding `value` among `entries` (the value itself when none are given).
  int List(const QString& key, const QString& value, QStringList entries = {}) {
    if (entries.isEmpty()) entries = {value};
    tv::Ctrl().EditKey = key;
    tv::CtrlDialog d;
    d.ListFace(QStringLiteral("caption"));
    d.AddEntries(entries);
    d.SelectValue(value);
    return Run(d);
  }
  // OK on a time face holding `number`.
  int Number(const QString& key, const QString& number) {
    tv::Ctrl().EditKey = key;
    tv::CtrlDialog d;
    d.TimeFace(QStringLiteral("caption"), number);
    return Run(d);
  }
  int Run(tv::CtrlDialog& d) {
    int result = -1;
    QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
    instrument_.ClearLog();
    clock_.pauses.clear();
    d.Apply();
    return result;
  }
  // The log without the identity check that starts every apply.
  Log Sent() {
    Log l = Commands();
    if (!l.empty() && l.front() == "*IDN?") l.erase(l.begin());
    return l;
  }

  PauseClock clock_;
  std::unique_ptr<QTreeWidget> tree_;
};

// ---- Time base ---------------------------------------------------------------------------------

TEST_F(ControllerRows, TimeDivSendsTheListTextInCapitalsAndReadsTimeDivAndDelayBack) {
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
    EXPECT_NEAR(tvemu::ReadArgument(instrument_.Setting(":TIMEBASE:OFFSET")).value_or(1), c.seconds,
                std::abs(c.seconds) * 1e-7 + 1e-15);
    if (!c.delay) continue;
    EXPECT_EQ(S().Delay, c.delay);
    EXPECT_EQ(Node(517), QString("Delay [%1]").arg(c.delay));
  }
}

TEST_F(ControllerRows, FormatRows) {
  // X-Y: both channel displays show ON though nothing is sent for them.
  S().Ch1Display = S().Ch2Display = W(tv::OffWord);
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
  EXPECT_EQ(Sent().front(), ":TIMEBASE:FORMAT SCANNING");
  EXPECT_EQ(S().TimeFormat, "Roll");
  EXPECT_EQ(Node(581), "Format [Roll]");
  EXPECT_EQ(List("Time BaseFormat", "Y-T"), QDialog::Accepted);
  EXPECT_EQ(Sent().front(), ":TIMEBASE:FORMAT YT");
  EXPECT_EQ(S().TimeFormat, "Y-T");
}

TEST_F(ControllerRows, AlternationTimeBaseSelectsItsChannelFirst) {
  S().TriggerMethod = W(tv::AlternativeWord);
  Rebuild();
  EXPECT_EQ(List("Time BaseCH2Time/Div", "1.000ms"), QDialog::Accepted);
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
  EXPECT_EQ(S().AltCh1Delay, ch1);

  // A non-number: the message, nothing sent, not even the channel selection.
  const bool modified = tv::Ctrl().ControlFileModified = false;
  EXPECT_EQ(Number("Time BaseCH2Delay", "abc"), -1);
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Messages().size(), 1);
  EXPECT_EQ(tv::Ctrl().ControlFileModified, modified);
}

TEST_F(ControllerRows, AMissingTimeBaseReplyKeepsFieldsAndNodes) {
  const std::vector<QString> before = tvtest::FiledValues(S());
  const QString node = Node(485);
  Silent(":TIMEBASE:SCALE?");
  List("Time BaseTime/Div", "10.00us");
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

}  // namespace
