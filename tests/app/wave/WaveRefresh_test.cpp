// The Wave window's Refresh against the simulated instrument on virtual time: a single load that
// fills the item and redraws, a failed read that leaves item and picture as they were, and the
// automatic refresh that loads one interval after each load ended until each of its stops.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QMdiArea>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "link/VQ4400Cmd.h"
#include "measure/RefreshCycle.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/PointerChecks.h"
#include "support/TransferLink.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "wave/frmWave.h"

namespace {

using tv::frmWave;

class WaveRefresh : public tvtest::TransferLink {
 protected:
  void SetUp() override {
    TransferLink::SetUp();
    tv::test::ResetFrameState();
    FreshSheet();
  }
  // An empty sheet with its tree, no refresh running, single refresh.
  void FreshSheet() {
    tv::test::ResetSheetState();
    tree_ = std::make_unique<QTreeWidget>();
    tv::Sheet().MdiArea = nullptr;
    tv::Sheet().DataSheetTree = tree_.get();
    tv::Sheet().RootNode = new QTreeWidgetItem(tree_.get(), QStringList("root"));
    tv::Sheet().SheetNode = new QTreeWidgetItem(tv::Sheet().RootNode, QStringList("sheet"));
    tv::InstallWaveWindows();
    tv::Refreshes().Flags = tv::RefreshFlags{};
    tv::Frame().Settings.RefreshType = QStringLiteral("Single");
    tv::Frame().Settings.RefreshInterval = 0;  // paced at 1000 ms
  }
  void CloseWindows() {
    for (auto& w : tv::Sheet().WaveWindows)
      if (w) {
        w->close();
        delete w.data();
      }
  }
  void TearDown() override {
    CloseWindows();
    tv::Transfer().TransferRunning = false;
    tv::Sheet().DataSheetTree = nullptr;
    tv::Sheet().RootNode = tv::Sheet().SheetNode = nullptr;
    tree_.reset();
    TransferLink::TearDown();
  }

  // Connects, then a new Wave item's window after its first tick, reading CH1.
  frmWave* Open() {
    const QString on = tv::Strings().StateWords[tv::OnWord], off = tv::Strings().StateWords[tv::OffWord];
    tv::ControllerSettings().Ch1Display = on;
    tv::ControllerSettings().Ch2Display = tv::ControllerSettings().MathDisplay = tv::ControllerSettings().LaDisplay = off;
    tv::AddWaveItem();
    auto* w = qobject_cast<frmWave*>(tv::OpenItemWindow(tv::ItemKind::Wave, tv::Sheet().WaveCount - 1));
    if (!w) return nullptr;
    w->resize(773, 307);
    w->Timer1_Timer();
    return w;
  }
  static QToolButton* Button(frmWave* w) { return w->findChild<QToolButton*>(QStringLiteral("cmdRefresh")); }
  static bool StopLook(frmWave* w) { return Button(w)->property("stopLook").toBool(); }
  // The virtual times at which a waveform read asked for CH1.
  std::vector<qint64> Loads() const {
    std::vector<qint64> out;
    for (const auto& [command, at] : override_.timed)
      if (command == ":WAVEFORM:DATA? CHANNEL1") out.push_back(at);
    return out;
  }

  std::unique_ptr<QTreeWidget> tree_;
};

TEST_F(WaveRefresh, SingleLoadFillsTheItemAndAFailedOneKeepsThePicture) {
  ASSERT_TRUE(ConnectUsb());
  frmWave* w = Open();
  ASSERT_TRUE(w);
  const QImage empty = w->Picture();
  tv::Sheet().DataSheetModified = false;
  Button(w)->click();
  const tv::WaveItem& item = tv::Sheet().WaveItems[0];
  EXPECT_TRUE(item.HasData && item.HasCh1 && item.YtMode);
  EXPECT_EQ(item.ReadEModel, tv::Link().EModel);
  EXPECT_TRUE(tv::Sheet().DataSheetModified);
  EXPECT_NE(w->Picture(), empty);
  EXPECT_TRUE(Button(w)->isEnabled());
  EXPECT_FALSE(StopLook(w));
  EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("picRefreshProgress"))->isHidden());
  EXPECT_FALSE(tv::Refreshes().Flags.WaveLoading);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();

  // The exported bitmap reads back as the picture the window shows.
  QTemporaryDir dir;
  const QString bmp = dir.filePath(QStringLiteral("screen.bmp"));
  ui_.fileNames << bmp;
  w->findChild<QToolButton*>(QStringLiteral("cmdExport"))->click();
  EXPECT_EQ(QImage(bmp).convertToFormat(QImage::Format_RGB32), w->Picture().convertToFormat(QImage::Format_RGB32));

  // The instrument stops answering in the middle: the item, the picture and the sheet's state stay.
  const tv::WaveItem before = item;
  const QImage picture = w->Picture();
  tv::Sheet().DataSheetModified = false;
  plugged_->usb.SetFault(tvemu::UsbFault::StatusNeverReady);
  Button(w)->click();
  EXPECT_EQ(tv::Sheet().WaveItems[0], before);
  EXPECT_EQ(w->Picture(), picture);
  EXPECT_FALSE(tv::Sheet().DataSheetModified);
  EXPECT_FALSE(Messages().isEmpty());
  EXPECT_TRUE(Button(w)->isEnabled());
}

// The Refresh button wears the screen's pointer on a mouse move and again after a load (the
// default once the transfer window has closed).
TEST_F(WaveRefresh, RefreshButtonWearsTheScreenPointer) {
  ASSERT_TRUE(ConnectUsb());
  frmWave* w = Open();
  ASSERT_TRUE(w);
  tv::MouseControl1().SetCursor(11);
  tvtest::MoveMouseOver(Button(w));
  EXPECT_EQ(tvtest::OwnPointer(Button(w)), Qt::WaitCursor);
  Button(w)->click();
  EXPECT_TRUE(tv::Sheet().WaveItems[0].HasData);
  EXPECT_EQ(tv::MouseControl1().Cursor(), 0);
  EXPECT_EQ(tvtest::OwnPointer(Button(w)), std::nullopt);
}

TEST_F(WaveRefresh, AutomaticRefreshLoadsAnIntervalAfterEachLoadUntilAStop) {
  for (const char* stop : {"same button", "other Refresh", "other window closes", "link down", "transfer running"}) {
    SCOPED_TRACE(stop);
    const std::string s = stop;
    ASSERT_TRUE(ConnectUsb(&override_));
    frmWave* a = Open();
    frmWave* b = Open();
    ASSERT_TRUE(a && b);
    tv::Frame().Settings.RefreshType = QStringLiteral("Auto");
    tv::RefreshFlags& f = tv::Refreshes().Flags;

    // The first load runs at once; the click returns with the cycle waiting on its timer.
    Button(a)->click();
    ASSERT_EQ(Loads().size(), 1u);
    EXPECT_TRUE(StopLook(a) && Button(a)->isEnabled());
    EXPECT_TRUE(f.WaveAutoRefresh && tv::Sheet().WaveItems[0].AutoRefreshing && tv::Sheet().WaveItems[0].HasData);
    EXPECT_TRUE(tv::Refreshes().Of(tv::RefreshKind::Wave).Waiting());
    const qint64 firstEnded = clock_->NowMs();
    clock_->Advance(999);
    EXPECT_EQ(Loads().size(), 1u);
    clock_->Advance(1);
    ASSERT_EQ(Loads().size(), 2u);
    EXPECT_GE(Loads()[1] - firstEnded, 1000);

    if (s == "same button") {
      Button(a)->click();
    } else if (s == "other Refresh") {
      Button(b)->click();  // ends a's refresh and starts b's own
      EXPECT_FALSE(StopLook(a));
      EXPECT_FALSE(tv::Sheet().WaveItems[0].AutoRefreshing);
      EXPECT_TRUE(StopLook(b) && tv::Sheet().WaveItems[1].AutoRefreshing);
      Button(b)->click();
      EXPECT_FALSE(StopLook(b));
    } else if (s == "other window closes") {
      EXPECT_TRUE(b->close());
      EXPECT_FALSE(tv::ItemWindowOpen(tv::ItemKind::Wave, 1));
    } else if (s == "link down") {
      tv::DisconnectScope();
      clock_->Advance(1000);  // the cycle ends at its next round
    } else {
      tv::Transfer().TransferRunning = true;
      clock_->Advance(1000);
      tv::Transfer().TransferRunning = false;
    }
    const std::size_t loads = Loads().size();
    clock_->Advance(5000);
    EXPECT_EQ(Loads().size(), loads);
    EXPECT_FALSE(StopLook(a));
    EXPECT_TRUE(Button(a)->isEnabled());
    EXPECT_FALSE(tv::Sheet().WaveItems[0].AutoRefreshing);
    EXPECT_FALSE(f.WaveAutoRefresh || f.WaveLoading);
    EXPECT_FALSE(tv::Refreshes().Of(tv::RefreshKind::Wave).Waiting());

    CloseWindows();
    FreshSheet();
    plugged_.reset();
    tvtest::ResetLink();
  }
}

TEST_F(WaveRefresh, F5RefreshesAndShiftF5DoesNot) {
  ASSERT_TRUE(ConnectUsb(&override_));
  frmWave* w = Open();
  ASSERT_TRUE(w);
  w->show();
  QTest::keyClick(w, Qt::Key_F5, Qt::ShiftModifier);
  EXPECT_TRUE(Loads().empty());
  QTest::keyClick(w, Qt::Key_F5);
  EXPECT_EQ(Loads().size(), 1u);
  EXPECT_TRUE(tv::Sheet().WaveItems[0].HasData);
}

TEST_F(WaveRefresh, AnotherKindRefreshingAutomaticallyMakesTheClickDoNothing) {
  ASSERT_TRUE(ConnectUsb(&override_));
  frmWave* w = Open();
  ASSERT_TRUE(w);
  tv::Refreshes().Flags.MeasureAutoRefresh = true;
  Button(w)->click();
  EXPECT_TRUE(Loads().empty());
  EXPECT_FALSE(tv::Sheet().WaveItems[0].HasData);
  tv::Refreshes().Flags.MeasureAutoRefresh = false;
}

}  // namespace
