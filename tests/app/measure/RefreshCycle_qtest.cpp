// The refresh cycle as a state machine on virtual time, with stand-in windows that record when
// they were asked to load: Single, Auto with its interval from the end of each load, and every
// way an automatic refresh ends.
#include <QtTest>
#include <memory>

#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "measure/RefreshCycle.h"
#include "RefreshScene.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/FrameFixture.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

namespace {

// A window that loads by letting `loadMs` of virtual time pass.
class StandIn : public QWidget, public RefreshTarget {
 public:
  StandIn(int slot, VirtualClock& clock) : clock_(clock) { SetItemTag(this, slot); }
  int RefreshSlotOf() const override { return ItemTag(const_cast<StandIn*>(this)); }
  void LoadOnce() override {
    starts << clock_.NowMs();
    if (onLoad) onLoad();
    clock_.Advance(loadMs);
  }
  void ShowStopPictures(bool stop) override { this->stop = stop; }
  void SetRefreshEnabled(bool enabled) override { this->enabled = enabled; }

  QList<qint64> starts;
  int loadMs = 300;
  bool stop = false, enabled = true;
  std::function<void()> onLoad;

 private:
  VirtualClock& clock_;
};

}  // namespace

class RefreshCycleTest : public QObject {
  Q_OBJECT

  VirtualClock clock_{0};
  ScriptedUi ui_;
  std::unique_ptr<tvtest::RefreshScene> scene_;
  RefreshCycle& Cycle() { return Refreshes().Of(RefreshKind::Measure); }
  // Lets `ms` of virtual time pass in steps, running what falls due.
  void Pass(qint64 ms) {
    for (qint64 t = 0; t < ms; t += 50) {
      clock_.Advance(50);
      QCoreApplication::processEvents();
    }
  }

 private slots:
  void init() {
    test::ResetSheetState();
    LoadMessages(1);
    Link().Connected = true;
    scene_ = std::make_unique<tvtest::RefreshScene>(clock_, ui_);
  }
  void cleanup() {
    scene_.reset();  // a cycle a test left running must not fire into the next one
    Link().Connected = false;
  }

  void singleLoadsOnceAndPutsTheButtonBack() {
    Frame().Settings.RefreshType = QStringLiteral("Single");
    StandIn w(0, clock_);
    bool disabledDuringLoad = false, loadingDuringLoad = false;
    w.onLoad = [&] {
      disabledDuringLoad = !w.enabled;
      loadingDuringLoad = Refreshes().Flags.MeasureLoading;
    };
    Cycle().Press(&w);
    QCOMPARE(w.starts.size(), 1);
    QVERIFY(disabledDuringLoad && loadingDuringLoad);
    QVERIFY(w.enabled && !w.stop && !Refreshes().Flags.MeasureLoading && !Cycle().Waiting());
    Pass(5000);
    QCOMPARE(w.starts.size(), 1);
  }

  void autoLoadsAtOnceThenOneIntervalAfterEachLoadEnded() {
    StandIn w(0, clock_);
    const qint64 t0 = clock_.NowMs();
    Cycle().Press(&w);
    QVERIFY(w.stop && w.enabled);
    QVERIFY(Refreshes().Flags.MeasureAutoRefresh && Sheet().MeasureItems[0].AutoRefreshing);
    QCOMPARE(w.starts, QList<qint64>{t0});
    QVERIFY(Cycle().Waiting());
    Pass(1250);  // the load took 300 ms: the next starts 1000 ms after that
    QCOMPARE(w.starts, (QList<qint64>{t0, t0 + 1300}));
    // The interval is read again at every arm (the wait already armed keeps its own); a value of
    // 0 counts as a second.
    Frame().Settings.RefreshInterval = 2000;
    Pass(3500);
    QCOMPARE(w.starts.size(), 4);
    QCOMPARE(w.starts[2] - w.starts[1], qint64(300 + 1000));
    QCOMPARE(w.starts[3] - w.starts[2], qint64(300 + 2000));
    Frame().Settings.RefreshInterval = 0;
    Pass(3000);
    QVERIFY(w.starts.size() >= 6);
    QCOMPARE(w.starts[5] - w.starts[4], qint64(300 + 1000));
  }

  void secondPressStopsAtOnce() {
    StandIn w(0, clock_);
    Cycle().Press(&w);
    Cycle().Press(&w);
    QVERIFY(!w.stop && w.enabled && !Cycle().Waiting());
    QVERIFY(!Refreshes().Flags.MeasureAutoRefresh && !Sheet().MeasureItems[0].AutoRefreshing);
    Pass(3000);
    QCOMPARE(w.starts.size(), 1);
  }

  void pressDuringTheLoadStopsAfterIt() {
    StandIn w(0, clock_);
    w.onLoad = [&] {
      if (w.starts.size() == 2) Cycle().Press(&w);
    };
    Cycle().Press(&w);
    Pass(1500);
    QCOMPARE(w.starts.size(), 2);
    QVERIFY(!Cycle().Waiting() && !w.stop);
    Pass(3000);
    QCOMPARE(w.starts.size(), 2);
  }

  void pressInAnotherWindowEndsTheFirstCycle() {
    StandIn a(0, clock_), b(1, clock_);
    Cycle().Press(&a);
    Cycle().Press(&b);  // B starts its own cycle; A's ends and shows Refresh again
    QVERIFY(!a.stop && b.stop);
    QVERIFY(!Sheet().MeasureItems[0].AutoRefreshing && Sheet().MeasureItems[1].AutoRefreshing);
    Pass(1500);
    QCOMPARE(a.starts.size(), 1);
    QCOMPARE(b.starts.size(), 2);
  }

  void unloadOfAnyWindowOfTheKindEndsIt() {
    StandIn a(0, clock_), b(1, clock_);
    auto closing = std::make_unique<StandIn>(2, clock_);
    Cycle().Press(&a);
    Cycle().WindowUnloaded(closing.get());
    closing.reset();
    QVERIFY(!a.stop && !Refreshes().Flags.MeasureAutoRefresh && !Refreshes().Flags.MeasureRefreshRestore);
    QVERIFY(!Sheet().MeasureItems[0].AutoRefreshing);
    Pass(3000);
    QCOMPARE(a.starts.size(), 1);
    // The refreshing window itself closed during its wait: nothing touches it afterwards.
    auto own = std::make_unique<StandIn>(1, clock_);
    Cycle().Press(own.get());
    Cycle().WindowUnloaded(own.get());
    own.reset();
    Pass(3000);
    QVERIFY(!Cycle().Waiting());
  }

  void linkDownOrAnotherTransferEndsItAtTheNextCheck() {
    StandIn w(0, clock_);
    Cycle().Press(&w);
    Link().Connected = false;
    Pass(1500);
    QCOMPARE(w.starts.size(), 1);
    QVERIFY(!w.stop && !Refreshes().Flags.MeasureAutoRefresh);

    Link().Connected = true;
    w.onLoad = [] { Transfer().TransferRunning = true; };  // found running at the arm
    Cycle().Press(&w);
    QVERIFY(!w.stop && !Cycle().Waiting());
    Transfer().TransferRunning = false;
  }

  void refusedWhileAnotherKindRefreshesOrATransferRuns() {
    StandIn w(0, clock_);
    Refreshes().Flags.DataAutoRefresh = true;
    Cycle().Press(&w);
    QVERIFY(w.starts.isEmpty() && !Refreshes().Flags.MeasureRefreshRestore);
    Refreshes().Flags.DataAutoRefresh = false;
    Refreshes().Flags.WaveAutoRefresh = true;
    Cycle().Press(&w);
    QVERIFY(w.starts.isEmpty());
    Refreshes().Flags.WaveAutoRefresh = false;
    Transfer().TransferRunning = true;
    w.enabled = false;
    Cycle().Press(&w);
    QVERIFY(w.starts.isEmpty() && w.enabled);  // put back without a load
    Transfer().TransferRunning = false;
    QVERIFY(ui_.messages.isEmpty());
  }

  void notConnectedSaysSo() {
    Link().Connected = false;
    StandIn w(0, clock_);
    Cycle().Press(&w);
    QVERIFY(w.starts.isEmpty() && !w.stop);
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("Please Connect Oscilloscope First!"));
    QCOMPARE(ui_.messages[0].icon, MsgIcon::Exclamation);
  }

  void dataKindKeepsItsOwnFlags() {
    StandIn w(3, clock_);
    Refreshes().Of(RefreshKind::Data).Press(&w);
    QVERIFY(Refreshes().Flags.DataAutoRefresh && Sheet().DataItems[3].AutoRefreshing);
    QCOMPARE(Refreshes().Flags.DataRefreshSlot, 3);
    StandIn m(0, clock_);
    Cycle().Press(&m);  // a Measure press does nothing while Wave Data refreshes
    QVERIFY(m.starts.isEmpty());
    Refreshes().Of(RefreshKind::Data).Press(&w);
    QVERIFY(!Refreshes().Flags.DataAutoRefresh);
  }
};

QTEST_MAIN(RefreshCycleTest)
#include "RefreshCycle_qtest.moc"
