// Upload and Download from the DSO Controller pane through the transfer runner, against the
// simulated instrument over USB on virtual time.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <memory>

#include "controller/ControllerHooks.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/frmCtrlList.h"
#include "core/FrameState.h"
#include "link/VQ4400Cmd.h"
#include "support/ControllerChecks.h"
#include "support/FrameFixture.h"
#include "support/TransferLink.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace {

using tvtest::IsQuery;

// The instrument, silent from the n-th command on (as if it were gone).
class SilentAfter : public tvemu::CommandTarget {
 public:
  // Here n is how many commands still get an answer. The instrument is held by reference, so it
  // has to outlive this wrapper.
  SilentAfter(tvemu::Instrument& instrument, int n) : instrument_(instrument), left_(n) {}
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    // The count drops before it is tested: with n = 2 it goes 1, 0, -1, so two commands are
    // answered and the third gets no reply. It keeps falling, so the silence lasts, and a command
    // swallowed here never reaches the instrument to change its state.
    if (--left_ < 0) return std::nullopt;
    return instrument_.Execute(command);
  }

 private:
  tvemu::Instrument& instrument_;
  int left_;
};

class ControllerTransfer : public tvtest::TransferLink {
 protected:
  void SetUp() override {
    TransferLink::SetUp();
    tv::LoadMessages(1);
    tv::Frame().MakerName = QString::fromLatin1(tv::kMakerName);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    // Both records outlive a single test, so they are replaced with fresh ones here. Otherwise a
    // modified flag or a setting left by one test would decide the checks of the next.
    tv::Ctrl() = tv::ControllerStateRecord{};
    tv::ControllerSettings() = tv::ControllerSettingsRecord{};
    tv::InstallControllerHooks();
    pane_ = std::make_unique<tv::frmCtrlList>();
  }
  void TearDown() override {
    // The pane goes before the link it was built on, and empty operations then replace both setup
    // transfers, so nothing registered for this test can be started by a later one.
    pane_.reset();
    tv::SetTransferOperation(tv::TransferKind::SetupUpload, {});
    tv::SetTransferOperation(tv::TransferKind::SetupDownload, {});
    TransferLink::TearDown();
  }
  std::unique_ptr<tv::frmCtrlList> pane_;
};

TEST_F(ControllerTransfer, UploadButtonRunsTheUploadWithItsPauses) {
  ASSERT_TRUE(ConnectUsb(&override_));
  tv::ControllerSettings().Ch1Invert = "ON";
  const qint64 start = tv::Clock().NowMs();
  pane_->cmdUpload->click();
  const qint64 took = tv::Clock().NowMs() - start;
  const std::vector<std::string> all = Commands();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.front(), ":TRIGGER:STATUS?");
  // Only commands that set something are counted. Queries are left out because they add no pause,
  // and these 36 at 100 ms each give 3600 of the 5400 ms expected below.
  EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const std::string& c) { return !IsQuery(c); }), 36);
  EXPECT_EQ(all.back(), ":DISPLAY:GRID FULL");
  // 36 command pauses, 500 and 1000 ms more, and the runner's 100 ms start and 200 ms end.
  EXPECT_EQ(took, 5400);
  // Each gap runs from one command to the next, so the last entry has no gap to measure. Writing i
  // + 1 < size also holds for an empty list, where size - 1 would wrap round. The two long gaps
  // are the usual 100 ms plus 500 after the format and plus 1000 after the scale.
  for (size_t i = 0; i + 1 < override_.timed.size(); ++i) {
    if (override_.timed[i].first == ":TIMEBASE:FORMAT YT")
      EXPECT_EQ(override_.timed[i + 1].second - override_.timed[i].second, 600);
    if (override_.timed[i].first == ":TIMEBASE:SCALE 10.00US")
      EXPECT_EQ(override_.timed[i + 1].second - override_.timed[i].second, 1100);
  }
  // The upload also writes to the settings: the ON set before the click reads OFF afterwards. That
  // change does not mark the control file as modified.
  EXPECT_EQ(tv::ControllerSettings().Ch1Invert, "OFF");
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);
  EXPECT_FALSE(tv::Transfer().TransferRunning);
  EXPECT_TRUE(Messages().isEmpty());
}

TEST_F(ControllerTransfer, DownloadButtonFillsTheSetupAndTheTree) {
  instrument_.Execute(":CHANNEL1:SCALE 2");
  instrument_.Execute(":CHANNEL1:OFFSET 1");
  instrument_.Execute(":TRIGGER:EDGE:LEVEL 2");
  ASSERT_TRUE(ConnectUsb(&override_));
  tv::ControllerSettings().Ch2Invert = "ON";
  // The expected time is five pauses of 100 ms, then the runner's 100 ms start and 200 ms end: 500
  // + 300 = 800.
  const qint64 start = tv::Clock().NowMs();
  pane_->cmdDownload->click();
  // Its five commands' pauses and the runner's 300 ms: the queries themselves cost no time here.
  EXPECT_EQ(tv::Clock().NowMs() - start, 800);
  const tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  // The level is stored in divisions from the channel's zero line, not in volts: (2 V level + 1 V
  // offset) / 2 V per division = 1.50.
  EXPECT_EQ(s.EdgeLevel, "1.50div");
  EXPECT_EQ(s.Ch1Offset, "1.00V");
  EXPECT_EQ(s.Ch2Invert, "OFF");
  EXPECT_EQ(s.FiledText2, "OFF");
  EXPECT_TRUE(tv::Ctrl().ControlFileModified);
  EXPECT_EQ(tv::CtrlTreeNode(230)->text(0), "Level [1.50div]");
  EXPECT_EQ(tv::CtrlTreeNode(98)->text(0), "Volt/Div [2.00V]");
  EXPECT_EQ(Commands().back(), ":CHANNEL:ACTIVE CHANNEL1");
}

// A running instrument is stored as running whatever its trigger reports (triggered, sweeping on
// its own, armed and waiting), so the upload after the download leaves it running; only a stopped
// one is stored, and uploaded, as stopped.
TEST_F(ControllerTransfer, ARunningInstrumentIsStoredAndUploadedAsRunning) {
  struct Case {
    std::vector<const char*> setup;
    const char* status;
    const char* word;
  };
  const Case cases[] = {
      {{}, "T'D", "RUN"},
      {{":TRIGGER:EDGE:LEVEL 3"}, "AUTO", "RUN"},
      {{":TRIGGER:EDGE:LEVEL 3", ":TRIGGER:EDGE:SWEEP NORMAL"}, "WAIT", "RUN"},
      {{":STOP"}, "STOP", "STOP"},
  };
  ASSERT_TRUE(ConnectUsb(&override_));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // One instrument serves all the cases, so level, sweep and run state are put back first.
    // Without this the NORMAL sweep of the third case, for example, would carry over into the
    // fourth.
    for (const char* cmd : {":TRIGGER:EDGE:LEVEL 0", ":TRIGGER:EDGE:SWEEP AUTO", ":RUN"}) instrument_.Execute(cmd);
    for (const char* cmd : c.setup) instrument_.Execute(cmd);
    // This proves that the setup commands really produce the trigger status the case is about,
    // before the download reads it.
    ASSERT_EQ(instrument_.Execute(":TRIGGER:STATUS?")->bytes, std::string(c.status) + "\n");
    pane_->cmdDownload->click();
    EXPECT_EQ(tv::ControllerSettings().RunState, c.word);
    QStringList rows;
    // The row is found by the start of its text because the rest changes with the value. Comparing
    // the whole list also proves that the tree holds exactly one such row.
    for (QTreeWidgetItemIterator it(pane_->CtrlTreeView); *it; ++it)
      if ((*it)->text(0).startsWith("Run|Stop")) rows << (*it)->text(0);
    EXPECT_EQ(rows, QStringList{QStringLiteral("Run|Stop [%1]").arg(c.word)});
    pane_->cmdUpload->click();
    // The std::string makes this a comparison of text; two plain char pointers would be compared
    // by address.
    EXPECT_EQ(instrument_.Running(), c.word == std::string("RUN"));
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
  }
}

TEST_F(ControllerTransfer, MarkedOrGarbledRepliesKeepTheirFields) {
  ASSERT_TRUE(ConnectUsb(&override_));
  // Known defaults go in first, so that a kept field can be told from an empty one: each bad reply
  // below must leave the default value standing.
  tv::SetControllerDefaults(tv::ControllerSettings());
  override_.replies[":CHANNEL1:SCALE?"] = "*\n";
  override_.replies[":TIMEBASE:SCALE?"] = "<\n";
  override_.replies[":CHANNEL2:COUPLING?"] = "\x01\x7f garbage\n";
  override_.replies[":TRIGGER:MODE?"] = "SOMETHING\n";
  override_.replies[":ACQUIRE:AVERAGES?"] = "many\n";
  // One good reply among the bad ones shows that a bad reply costs its own field and does not end
  // the download.
  instrument_.Execute(":CHANNEL2:BWLIMIT ON");
  pane_->cmdDownload->click();
  const tv::ControllerSettingsRecord& s = tv::ControllerSettings();
  EXPECT_EQ(s.Ch1VoltDiv, "1.00V");
  EXPECT_EQ(s.TimeDiv, "10.00us");
  EXPECT_EQ(s.Ch2Coupling, "AC");
  EXPECT_EQ(s.TriggerMethod, "EDGE");
  EXPECT_EQ(s.AcquireAverages, "16");
  EXPECT_EQ(s.Ch2BwLimit, "ON");
  EXPECT_TRUE(tv::Ctrl().ControlFileModified);
}

TEST_F(ControllerTransfer, DownloadWithoutEveryReplyChangesNothing) {
  // Forty commands are answered and the forty-first is not, so the download breaks off with part
  // of its replies already in hand.
  SilentAfter silent(instrument_, 40);
  ASSERT_TRUE(ConnectUsb(&silent));
  // ON serves as a marker, since a download that stores its replies would be expected to turn it
  // OFF, as channel 2's does in the test above.
  tv::ControllerSettings().Ch1Invert = "ON";
  const std::vector<QString> before = tvtest::FiledValues(tv::ControllerSettings());
  const QString level = tv::CtrlTreeNode(230)->text(0);
  pane_->cmdDownload->click();
  EXPECT_EQ(tvtest::FiledValues(tv::ControllerSettings()), before);
  EXPECT_FALSE(tv::Ctrl().ControlFileModified);
  EXPECT_EQ(tv::CtrlTreeNode(230)->text(0), level);
  EXPECT_FALSE(Messages().isEmpty());
  EXPECT_FALSE(tv::Transfer().TransferRunning);
}

TEST_F(ControllerTransfer, DownloadThenUploadLeavesTheInstrumentUnchanged) {
  instrument_.Execute(":CHANNEL1:OFFSET 0.5");
  instrument_.Execute(":TRIGGER:EDGE:LEVEL 0.3");
  instrument_.Execute(":TRIGGER:EDGE:SLOPE NEGATIVE");
  instrument_.Execute(":ACQUIRE:TYPE AVERAGE");
  ASSERT_TRUE(ConnectUsb(&override_));
  pane_->cmdDownload->click();
  // (0.3 V + 0.5 V) at 1 V per division gives 0.80. The upload has to undo this sum to get back to
  // 0.3 V.
  EXPECT_EQ(tv::ControllerSettings().EdgeLevel, "0.80div");
  // The script is built before the upload adds its own commands. The same script then reads the
  // instrument before and after, so the two snapshots can be compared entry by entry.
  const std::vector<std::string> script = tvtest::StateScript(Commands());
  const std::vector<std::string> before = tvtest::StateSnapshot(instrument_, script);
  pane_->cmdUpload->click();
  EXPECT_EQ(tvtest::StateSnapshot(instrument_, script), before);
}

}  // namespace
