// Replies a noisy line or a confused instrument gives, each in place of one reply of every path of
// the controller that reads the instrument: the rows, the trigger read-back, Set Trig to 50%, the
// setup download, the Volt/Div dialog and the time/div list. The record, the tree and the
// instrument stay as they were, the user is told once, naming the setting, and a control file
// saved afterwards opens again.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>
#include <string>
#include <vector>

#include "controller/ControlFile.h"
#include "controller/CtrlDialogAdjust.h"
#include "controller/CtrlDialogLists.h"
#include "controller/SetTrigTo50.h"
#include "controller/SetupTransfer.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerRowsLink.h"
#include "transfer/TransferRun.h"

namespace {

using tvemu::Fault;

class BadReplies : public tvtest::ControllerRowsLink {
 protected:
  void SetUp() override {
    ControllerRowsLink::SetUp();
    tv::InstallSetupTransfers();
  }
  void TearDown() override {
    tv::SetTransferOperation(tv::TransferKind::SetupUpload, {});
    tv::SetTransferOperation(tv::TransferKind::SetupDownload, {});
    ControllerRowsLink::TearDown();
  }
  // The text of every node of the tree by NodeId.
  std::vector<QString> Tree() {
    std::vector<QString> out;
    for (QTreeWidgetItem* n : tv::CtrlTree().CtrlTreeNodes) out.push_back(n ? n->text(0) : QString());
    return out;
  }
  QTemporaryDir dir_;
};

// A path of the controller that reads one reply which the instrument gets wrong.
struct Path {
  const char* what;
  std::vector<const char*> setup;  // the instrument's settings before the download that fills the record
  const char* query;               // the query whose reply is replaced
  const char* setting;             // what the message names
  bool numeric;                    // "1" is a setting here
  std::function<void()> run;
};

TEST_F(BadReplies, NoReplyThatIsNoSettingChangesAnything) {
  const char* const replies[] = {"X\r\n", "*", "<", ">", "", "GARBAGE", "1", nullptr /* late */};
  // The rows apply the value the setup holds, so whatever they send leaves the instrument as it was.
  const auto list = [this](const char* key, QString R::*field) {
    return [this, key, field] { List(QString::fromLatin1(key), S().*field); };
  };
  const auto number = [this](const char* key, const char* typed) {
    return [this, key, typed] { Number(QString::fromLatin1(key), QString::fromLatin1(typed)); };
  };
  const auto trigTo50 = [] { tv::SetTrigTo50(); };
  const auto download = [] { tv::RunTransfer(tv::TransferKind::SetupDownload); };
  const char* logic = ":TRIGGER:EDGE:SOURCE DIGITAL3";
  // Grouped by the instrument's settings they need.
  const std::vector<Path> paths = {
      {"Run|Stop row", {}, ":TIMEBASE:FORMAT?", "Time Base Format", false, list("Run|Stop", &R::RunState)},
      {"CH1 Display row", {}, ":CHANNEL1:DISPLAY?", "CH1 Display", false, list("CH1Display", &R::Ch1Display)},
      {"CH1 Offset row", {}, ":CHANNEL1:OFFSET?", "CH1 Offset", true, number("CH1Offset", "0")},
      {"CH1 Probe row", {}, ":CHANNEL1:SCALE?", "CH1 Volt/Div", true, list("CH1Probe", &R::Ch1Probe)},
      {"Time/Div row", {}, ":TIMEBASE:SCALE?", "Time Base Time/Div", true, list("Time BaseTime/Div", &R::TimeDiv)},
      {"Delay row", {}, ":TIMEBASE:OFFSET?", "Time Base Delay", true, number("Time BaseDelay", "0")},
      {"Format row", {}, ":TIMEBASE:FORMAT?", "Time Base Format", false, list("Time BaseFormat", &R::TimeFormat)},
      {"Method row", {}, ":TRIGGER:EDGE:SOURCE?", "Trigger Source", false, list("TriggerMethod", &R::TriggerMethod)},
      {"Level row", {}, ":TRIGGER:EDGE:SOURCE?", "Trigger Source", false, list("TriggerLevel", &R::EdgeLevel)},
      {"Holdoff row", {}, ":TRIGGER:HOLDOFF?", "Trigger Holdoff", true, number("TriggerHoldoff", "5E-07")},
      {"Sampling Mode row", {}, ":ACQUIRE:MODE?", "Acquire Sampling Mode", false,
       list("AcquireSampling Mode", &R::AcquireMode)},
      {"Display Type row", {}, ":DISPLAY:TYPE?", "Display Type", false, list("DisplayType", &R::DisplayType)},
      {"Set Trig to 50%", {}, ":TRIGGER:EDGE:SOURCE?", "Trigger Source", false, trigTo50},
      {"download, source", {}, ":TRIGGER:EDGE:SOURCE?", "Trigger Source", false, download},
      {"download, display", {}, ":CHANNEL1:DISPLAY?", "CH1 Display", false, download},
      {"Volt/Div dialog", {}, ":CHANNEL1:OFFSET?", "CH1 Offset", true,
       [this] {
         tv::CtrlDialogAdjust d;
         d.Prepare(0, QStringLiteral("Volt/Div"), S().Ch1VoltDiv);
         d.Apply();
       }},
      {"time/div list", {}, ":TIMEBASE:FORMAT?", "Time Base Format", false,
       [] {
         tv::CtrlDialog d;
         tv::SetCtrlDialogTimeDivNum(d);
         EXPECT_EQ(d.Combo->count(), 0);
       }},
      {"Method row, logic source", {logic}, ":LA:THRESHOLD?", "LA Threshold", false,
       list("TriggerMethod", &R::TriggerMethod)},
      {"Set Trig to 50%, logic source", {logic}, ":LA:THRESHOLD?", "LA Threshold", false, trigTo50},
      {"download, threshold", {logic}, ":LA:THRESHOLD?", "LA Threshold", false, download},
      {"Video Standard row", {":TRIGGER:MODE VIDEO"}, ":TRIGGER:VIDEO:LINE?", "Trigger Line number", true,
       list("TriggerVideo Standard", &R::VideoStandard)},
      {"Trig type row", {":TRIGGER:MODE ALTERNATION"}, ":CHANNEL2:SCALE?", "CH2 Volt/Div", true,
       list("TriggerCH2Trig type", &R::AltCh2TrigType)},
      {"Set Trig to 50%, alternation", {":TRIGGER:MODE ALTERNATION"}, ":TRIGGER:ALTERNATION:EDGE:LEVEL?",
       "Trigger CH1 Level", true, trigTo50},
      {"Set Trig to 50%, slope", {":TRIGGER:MODE SLOPE"}, ":TRIGGER:SLOPE:LEVELA?", "Trigger LevelA", true, trigTo50},
  };
  const QString file = dir_.filePath(QStringLiteral("after.qcf"));
  // The record as the instrument holds it, and the queries that read the instrument's whole state;
  // made again only when a path needs other settings (each run leaves the instrument as it was).
  std::vector<const char*> setup = {"none"};
  R held;
  std::vector<std::string> script;
  for (const Path& p : paths) {
    SCOPED_TRACE(p.what);
    if (p.setup != setup) {
      setup = p.setup;
      const bool la = p.setup.size() == 1 && p.setup[0] == logic;
      instrument_.SetLaPresent(la);
      tv::Link().LaPresent = la;
      for (const char* c : {":TRIGGER:MODE EDGE", ":TRIGGER:EDGE:SOURCE CHANNEL1"}) instrument_.Execute(c);
      for (const char* c : p.setup) instrument_.Execute(c);
      instrument_.ClearLog();
      ASSERT_EQ(tv::RunTransfer(tv::TransferKind::SetupDownload).status(), tv::TransferStatus::Succeeded);
      script = tvtest::StateScript(Commands());
      held = S();
    }
    for (const char* reply : replies) {
      if (p.numeric && reply && std::string(reply) == "1") continue;  // a number the instrument may well hold
      SCOPED_TRACE(reply ? reply : "late");
      S() = held;
      Rebuild();
      const std::vector<QString> tree = Tree();
      const std::vector<std::string> state = tvtest::StateSnapshot(instrument_, script);
      ui_.messages.clear();
      if (reply) Answer(p.query, reply);
      else instrument_.AddFault({Fault::LateReply, 60000, p.query, 1});
      p.run();
      instrument_.ClearFaults();

      R now = S();
      R before = held;
      EXPECT_EQ(tvtest::FiledValues(now), tvtest::FiledValues(before));
      EXPECT_EQ(Tree(), tree);
      EXPECT_EQ(tvtest::StateSnapshot(instrument_, script), state);
      // Over USB a time-out is the link's own box; otherwise the controller names the setting.
      EXPECT_EQ(Messages().size(), 1);
      if (!Messages().isEmpty() && reply) {
        EXPECT_TRUE(Messages()[0].contains(QString::fromLatin1(p.setting))) << Messages()[0].toStdString();
      } else if (!Messages().isEmpty()) {
        EXPECT_EQ(Messages()[0], tv::Strings().MessageTexts[22]);
      }
      const R kept = S();
      EXPECT_TRUE(tv::WriteCtrlFile(file));
      S() = R{};
      EXPECT_TRUE(tv::ReadCtrlFile(file));
      now = S();
      R saved = kept;
      EXPECT_EQ(tvtest::FiledValues(now), tvtest::FiledValues(saved));
    }
  }
  instrument_.SetLaPresent(false);
  tv::Link().LaPresent = false;
}

}  // namespace
