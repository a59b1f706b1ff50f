// The Measure and Wave Data windows against the simulated instrument on USB, on virtual time:
// the automatic refresh loads at once and then one interval after each load ended, a second press
// or the close of another window of the kind stops it, an instrument unplugged in the middle of a
// load leaves the item as it was, and closing the main window while an automatic refresh waits
// leaves nothing behind that is touched later.
#include <QMdiArea>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "measure/RefreshCycle.h"
#include "measure/RefreshWindow.h"
#include "RefreshScene.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetHooks.h"
#include "sheet/frmDataSheetTree.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/PointerChecks.h"
#include "support/TransferLink.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

Q_DECLARE_METATYPE(tv::ItemKind)
Q_DECLARE_METATYPE(std::optional<Qt::CursorShape>)

class RefreshEmulatorTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  tvemu::Instrument instrument_;
  tvtest::ReplyOverride timed_{instrument_};
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
  VirtualClock clock_{0};
  ScriptedUi ui_;
  std::unique_ptr<tvtest::RefreshScene> scene_;
  std::unique_ptr<QMdiArea> mdi_;
  std::unique_ptr<frmDataSheetTree> pane_;

  static RefreshKind KindOf(ItemKind kind) { return kind == ItemKind::Measure ? RefreshKind::Measure : RefreshKind::Data; }
  static RefreshWindow* Window(ItemKind kind, int slot) {
    return dynamic_cast<RefreshWindow*>(OpenItemWindow(kind, slot));
  }
  static bool& AutoFlag(ItemKind kind) { return Refreshes().Flags.AutoRefresh(KindOf(kind)); }
  static bool HasData(ItemKind kind, int slot) {
    return kind == ItemKind::Measure ? Sheet().MeasureItems[slot].HasData : Sheet().DataItems[slot].HasData;
  }
  // Adds an item and lets its window's first tick run.
  RefreshWindow* Add(ItemKind kind) {
    AddItem(kind);
    const int slot = Sheet().Count(kind) - 1;
    clock_.Advance(1);  // the window's first tick, on virtual time
    return Window(kind, slot);
  }
  // The virtual times at which loads began: each runner starts with the trigger status query,
  // which a Wave Data read then asks again.
  QList<qint64> LoadStarts() const {
    QList<qint64> starts;
    std::string previous;
    for (const auto& [command, at] : timed_.timed) {
      if (command == ":TRIGGER:STATUS?" && previous != command) starts << at;
      previous = command;
    }
    return starts;
  }
  // Lets `ms` of virtual time pass in steps, running what falls due.
  void Pass(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 50) {
      clock_.Advance(50);
      QCoreApplication::processEvents();
    }
  }
  void Connect() {
    tvtest::UseOnlyTestInstruments();
    Link().ScopeIOType = 0;
    plugged_ = std::make_unique<tvtest::PluggedInstrument>(timed_);
    ConnectScope();
    QVERIFY(Link().Connected);
    timed_.timed.clear();
    ui_.messages.clear();
  }
  static void BothChannelsOn() {
    ControllerSettings().Ch1Display = Strings().StateWords[OnWord];
    ControllerSettings().Ch2Display = Strings().StateWords[OnWord];
    ControllerSettings().LaDisplay = Strings().StateWords[OffWord];
  }
  void OpenSheetPane() {
    mdi_ = std::make_unique<QMdiArea>();
    mdi_->resize(900, 700);
    mdi_->show();
    pane_ = std::make_unique<frmDataSheetTree>(mdi_.get());
    pane_->show();
  }

 private slots:
  void initTestCase() { InstallMeasureWindows(); }

  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    tvtest::StartEnglishLink();
    Language() = 1;
    ApplyLanguage(1);
    BothChannelsOn();
    TransferResults() = TransferResultsRecord{};
    scene_ = std::make_unique<tvtest::RefreshScene>(clock_, ui_);
  }

  void cleanup() {
    scene_.reset();
    pane_.reset();
    mdi_.reset();
    plugged_.reset();
    tvtest::ResetLink();
    settings_.reset();
  }

  void autoLoadsAtOnceThenAnIntervalAfterEachLoad_data() {
    QTest::addColumn<ItemKind>("kind");
    QTest::newRow("Measure") << ItemKind::Measure;
    QTest::newRow("Wave Data") << ItemKind::Data;
  }
  void autoLoadsAtOnceThenAnIntervalAfterEachLoad() {
    QFETCH(ItemKind, kind);
    OpenSheetPane();
    RefreshWindow* w = Add(kind);
    QVERIFY(w);
    Connect();
    const qint64 pressed = clock_.NowMs();
    w->cmdRefresh->click();
    // The first load ran inside the press; the window now waits with its Stop pictures.
    QCOMPARE(LoadStarts().size(), 1);
    const qint64 runnerDelay = LoadStarts()[0] - pressed;  // the runner's own start pause
    QVERIFY(runnerDelay < 1000);
    QVERIFY(HasData(kind, 0) && AutoFlag(kind) && w->StopPicturesShown() && w->cmdRefresh->isEnabled());
    QVERIFY(Refreshes().Of(KindOf(kind)).Waiting());
    if (kind == ItemKind::Measure) {
      // The instrument's plain numbers become texts with their units (Vrms, Frequency, Duty+).
      const MeasureTable& v = Sheet().MeasureItems[0].Values;
      QCOMPARE(v[6].Value, QStringLiteral("707mV"));
      QCOMPARE(v[7].Value, QStringLiteral("1.000kHz"));
      QCOMPARE(v[16].Value, QStringLiteral("50.0%"));
    } else {
      QVERIFY(Sheet().DataItems[0].Rows > 0 && Sheet().DataItems[0].Header.startsWith(QStringLiteral("CH1 ")));
    }
    const qint64 firstEnded = clock_.NowMs();
    // The next load begins one interval after the first ended, and so on.
    Pass(2 * 1000 + 500);
    const QList<qint64> starts = LoadStarts();
    QVERIFY2(starts.size() >= 2, qPrintable(QString::number(starts.size())));
    QCOMPARE(starts[1] - firstEnded, 1000 + runnerDelay);
    QVERIFY(ui_.messages.isEmpty());

    // A second press (F5) stops it at once: the Refresh pictures, no further load.
    QTest::keyClick(w, Qt::Key_F5);
    QVERIFY(!w->StopPicturesShown() && w->cmdRefresh->isEnabled() && !AutoFlag(kind));
    QVERIFY(!Refreshes().Of(KindOf(kind)).Waiting());
    const qsizetype loads = LoadStarts().size();
    Pass(3000);
    QCOMPARE(LoadStarts().size(), loads);
  }

  // The Refresh button wears the screen's pointer on a mouse move; after a load the Measure one
  // shows the arrow and the Wave Data one the screen's pointer again (the default once the
  // transfer window has closed).
  void refreshButtonWearsTheScreenPointer_data() {
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<std::optional<Qt::CursorShape>>("afterLoad");
    QTest::newRow("Measure") << ItemKind::Measure << std::optional<Qt::CursorShape>(Qt::ArrowCursor);
    QTest::newRow("Wave Data") << ItemKind::Data << std::optional<Qt::CursorShape>();
  }
  void refreshButtonWearsTheScreenPointer() {
    QFETCH(ItemKind, kind);
    QFETCH(std::optional<Qt::CursorShape>, afterLoad);
    OpenSheetPane();
    RefreshWindow* w = Add(kind);
    QVERIFY(w);
    MouseControl1().SetCursor(11);
    tvtest::MoveMouseOver(w->cmdRefresh);
    QCOMPARE(tvtest::OwnPointer(w->cmdRefresh), std::optional<Qt::CursorShape>(Qt::WaitCursor));
    Connect();
    Frame().Settings.RefreshType = QStringLiteral("Single");
    w->cmdRefresh->click();
    QVERIFY(HasData(kind, 0));
    QCOMPARE(MouseControl1().Cursor(), 0);
    QCOMPARE(tvtest::OwnPointer(w->cmdRefresh), afterLoad);
    tvtest::MoveMouseOver(w->cmdRefresh);
    QCOMPARE(tvtest::OwnPointer(w->cmdRefresh), std::optional<Qt::CursorShape>());
  }

  void closingAnotherWindowOfTheKindStopsIt_data() { autoLoadsAtOnceThenAnIntervalAfterEachLoad_data(); }
  void closingAnotherWindowOfTheKindStopsIt() {
    QFETCH(ItemKind, kind);
    OpenSheetPane();
    RefreshWindow* refreshing = Add(kind);
    QPointer<RefreshWindow> other = Add(kind);
    Connect();
    refreshing->cmdRefresh->click();
    QVERIFY(AutoFlag(kind));
    QVERIFY(other->close());
    QTRY_VERIFY(!other);
    QVERIFY(!AutoFlag(kind) && !refreshing->StopPicturesShown() && refreshing->cmdRefresh->isEnabled());
    QVERIFY(kind == ItemKind::Measure ? !Sheet().MeasureItems[0].AutoRefreshing : !Sheet().DataItems[0].AutoRefreshing);
    Pass(3000);
    QCOMPARE(LoadStarts().size(), 1);
  }

  void unplugMidLoadKeepsTheItem_data() { autoLoadsAtOnceThenAnIntervalAfterEachLoad_data(); }
  void unplugMidLoadKeepsTheItem() {
    QFETCH(ItemKind, kind);
    OpenSheetPane();
    Frame().Settings.RefreshType = QStringLiteral("Single");
    RefreshWindow* w = Add(kind);
    Connect();
    w->cmdRefresh->click();
    QVERIFY(HasData(kind, 0));
    const MeasureItem measure = Sheet().MeasureItems[0];
    const DataItem data = Sheet().DataItems[0];
    Sheet().DataSheetModified = false;
    plugged_->usb.SetFault(tvemu::UsbFault::UnplugMidTransfer);
    w->cmdRefresh->click();
    QVERIFY(Sheet().MeasureItems[0] == measure);
    QVERIFY(Sheet().DataItems[0] == data);
    QVERIFY(!Sheet().DataSheetModified);
    QVERIFY(!ui_.messages.isEmpty());  // the user is told
    QVERIFY(w->cmdRefresh->isEnabled() && !Refreshes().Flags.Loading(KindOf(kind)) && !Transfer().TransferRunning);
  }

  void closingTheMainWindowDuringAnAutoWait() {
    InstallSheetHooks();
    auto main = std::make_unique<frmMain>();
    main->Load();
    main->show();
    QVERIFY(IsDataSheetOpen());
    BothChannelsOn();
    Frame().Settings.RefreshType = QStringLiteral("Auto");  // the main window read its settings
    QPointer<RefreshWindow> measure = Add(ItemKind::Measure);
    QPointer<RefreshWindow> data = Add(ItemKind::Data);
    QVERIFY(measure && data);
    Connect();
    measure->cmdRefresh->click();
    QVERIFY(Refreshes().Of(RefreshKind::Measure).Waiting());
    ui_.answers << MsgResult::No << MsgResult::No;  // do not save the sheet
    QVERIFY(main->close());
    main.reset();
    QVERIFY(!measure && !data);
    // The wait runs out with its window gone: no load, nothing of the window touched.
    timed_.timed.clear();
    Pass(3000);
    QVERIFY(LoadStarts().isEmpty());
    QVERIFY(!Refreshes().Of(RefreshKind::Measure).Waiting());
    QVERIFY(!Refreshes().Flags.MeasureAutoRefresh && !Sheet().MeasureItems[0].AutoRefreshing);
  }
};

QTEST_MAIN(RefreshEmulatorTest)
#include "RefreshEmulator_qtest.moc"
