/*
 * Runs loads as queued jobs and keeps an automatic refresh going as a loop: LoadStep queues a
 * load, Arm starts the one-shot timer once it has ended, and TimerFired calls LoadStep again. The
 * windows are held in QPointers, since one can be destroyed while its job waits or its load runs.
 * The flags are shared by all windows of a kind, while the refreshing window and its slot are kept
 * in the cycle. Press must set RefreshRestore before any Restore, which does nothing without it.
 */
#include "measure/RefreshCycle.h"

#include <QCoreApplication>
#include <QWidget>

#include "core/ClockTimer.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {

bool RefreshCloseRefused(RefreshKind kind) {
  return Transfer().TransferRunning || Refreshes().Flags.Loading(kind);
}

namespace {

RefreshTarget* TargetOf(QWidget* window) { return dynamic_cast<RefreshTarget*>(window); }

}  // namespace

RefreshCycles::RefreshCycles(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("RefreshCycles"));
  for (RefreshKind kind : {RefreshKind::Measure, RefreshKind::Data, RefreshKind::Wave})
    cycles_[static_cast<int>(kind)] = new RefreshCycle(kind, Flags, this);
}

RefreshCycles& Refreshes() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) qFatal("The refresh cycles need the application object.");
  // The search is by type among the application's direct children, so the object made by the first
  // call is found by the next one and is destroyed with the application.
  auto* owner = app->findChild<RefreshCycles*>(QString(), Qt::FindDirectChildrenOnly);
  return owner ? *owner : *new RefreshCycles(app);
}

RefreshCycle::RefreshCycle(RefreshKind kind, RefreshFlags& flags, QObject* parent)
    : QObject(parent), kind_(kind), flags_(flags), timer_(new ClockTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &ClockTimer::timeout, this, &RefreshCycle::TimerFired);
}

bool RefreshCycle::Waiting() const { return timer_->isActive(); }

bool* RefreshCycle::ItemFlag(int slot) {
  if (kind_ == RefreshKind::Wave) return slot < 0 || slot >= kWaveSlots ? nullptr : &Sheet().WaveItems[slot].AutoRefreshing;
  if (slot < 0 || slot >= kMeasureSlots) return nullptr;
  return kind_ == RefreshKind::Measure ? &Sheet().MeasureItems[slot].AutoRefreshing
                                       : &Sheet().DataItems[slot].AutoRefreshing;
}

bool RefreshCycle::ItemAutoRefreshing(int slot) {
  const bool* flag = ItemFlag(slot);
  return flag && *flag;
}

void RefreshCycle::SetItemAutoRefreshing(int slot, bool on) {
  if (bool* flag = ItemFlag(slot)) *flag = on;
}

// The press's end: the window's button back to Refresh, its item and the kind no longer
// refreshing automatically.
void RefreshCycle::Restore(QWidget* window) {
  // WindowUnloaded clears this flag, so a load that ends after an unload changes no button or flag
  // here. Restore itself leaves it set.
  if (!flags_.RefreshRestore(kind_)) return;
  flags_.AutoRefresh(kind_) = false;
  // A null window stands for a refreshing window already destroyed: it has no button to put back,
  // but the timer and the item's flag must still be ended.
  if (window == running_ || !window) {
    timer_->stop();
    if (running_) SetItemAutoRefreshing(runningSlot_, false);
    running_ = nullptr;
  }
  if (RefreshTarget* t = window ? TargetOf(window) : nullptr) {
    SetItemAutoRefreshing(t->RefreshSlotOf(), false);
    t->ShowStopPictures(false);
    t->SetRefreshEnabled(true);
  }
}

void RefreshCycle::Press(QWidget* window) {
  RefreshTarget* target = TargetOf(window);
  if (!target) return;
  if (flags_.OtherAuto(kind_)) return;
  const int slot = target->RefreshSlotOf();
  // Read before the stop below, because Restore clears this item's flag. A press in the refreshing
  // window therefore only stops the cycle, while a press in another window of the kind stops that
  // cycle and goes on to start its own refresh.
  const bool ownCycle = ItemAutoRefreshing(slot);
  if (flags_.AutoRefresh(kind_)) {
    // Ends the automatic refresh of this kind, in this window or another one.
    flags_.AutoRefresh(kind_) = false;
    QPointer<QWidget> stopped = running_;
    flags_.RefreshRestore(kind_) = true;
    Restore(stopped);
  }
  flags_.RefreshRestore(kind_) = true;
  if (ownCycle) {
    Restore(window);
    return;
  }
  flags_.RefreshSlot(kind_) = slot;
  if (Transfer().TransferRunning) {
    Restore(window);
    return;
  }
  if (!Link().Connected) {
    ShowMessage(Strings().MessageTexts[MsgConnectFirst], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    Restore(window);
    return;
  }
  if (Frame().Settings.RefreshType == QLatin1String("Single")) {
    // Disabled here and not in the job, so that no click gets through while the load waits in the
    // queue; Restore enables the button again.
    target->SetRefreshEnabled(false);
    LoadSingle(window);
    return;
  }
  // A new cycle starts with no wait of an earlier one still armed.
  timer_->stop();
  target->ShowStopPictures(true);
  SetItemAutoRefreshing(slot, true);
  // Set before LoadStep, which ends the cycle without running_; Arm likewise ends it without
  // AutoRefresh.
  flags_.AutoRefresh(kind_) = true;
  running_ = window;
  runningSlot_ = slot;
  LoadStep();
}

void RefreshCycle::LoadSingle(QWidget* window) {
  // The load is a job: it starts once the jobs queued before it have ended.
  QueueJob(window, [this, w = QPointer<QWidget>(window)] {
    RefreshTarget* target = w ? TargetOf(w) : nullptr;
    if (!target) return;
    // While this holds, RefreshCloseRefused is true for every window of the kind. LoadOnce may
    // still outlast the window, hence the second test of the pointer afterwards.
    flags_.Loading(kind_) = true;
    target->LoadOnce();
    flags_.Loading(kind_) = false;
    if (w) Restore(w);
  });
}

void RefreshCycle::LoadStep() {
  if (!running_ || !TargetOf(running_)) return Finish();
  QueueJob(running_, [this, loading = QPointer<QWidget>(running_)] {
    // A press or an unload while the load waited may have ended the cycle (or started another one).
    if (running_ != loading || !loading) return;
    RefreshTarget* target = TargetOf(loading);
    if (!target) return Finish();
    flags_.Loading(kind_) = true;
    target->LoadOnce();
    flags_.Loading(kind_) = false;
    // Tested again because the cycle can also end during LoadOnce, and arming then would bring it
    // back to life.
    if (running_ != loading || !loading) return;
    Arm();
  });
}

void RefreshCycle::Arm() {
  if (!flags_.AutoRefresh(kind_) || !running_ || !Link().Connected || Transfer().TransferRunning)
    return Finish();
  // The interval is read afresh at every arm; a value that is no interval counts as a second.
  const int interval = Frame().Settings.RefreshInterval;
  // With an interval of 2000, a load of 300 ms puts the starts of two loads about 2300 ms apart;
  // an interval of 0 or -5 gives a wait of 1000.
  timer_->start(interval > 0 ? interval : 1000);
}

void RefreshCycle::TimerFired() {
  // Arm made the same test, but the link can drop or a transfer can start during the wait.
  if (!flags_.AutoRefresh(kind_) || !running_ || !Link().Connected || Transfer().TransferRunning)
    return Finish();
  LoadStep();
}

void RefreshCycle::Finish() {
  timer_->stop();
  QPointer<QWidget> window = running_;
  if (window) {
    Restore(window);
  } else if (runningSlot_ >= 0) {
    // The slot is remembered apart from the window pointer, so the item's flag can be cleared even
    // after its window was destroyed.
    SetItemAutoRefreshing(runningSlot_, false);
    flags_.AutoRefresh(kind_) = false;
  }
  running_ = nullptr;
  runningSlot_ = -1;
}

void RefreshCycle::WindowUnloaded(QWidget* window) {
  if (flags_.AutoRefresh(kind_)) {
    flags_.AutoRefresh(kind_) = false;
    timer_->stop();
    if (runningSlot_ >= 0) SetItemAutoRefreshing(runningSlot_, false);
    // The refreshing window, when it is another one, shows its Refresh pictures again.
    if (running_ && running_ != window) {
      if (RefreshTarget* t = TargetOf(running_)) {
        t->ShowStopPictures(false);
        t->SetRefreshEnabled(true);
      }
    }
    // A load job still in the queue compares its window with running_ and returns, so no load of
    // this cycle follows the unload.
    running_ = nullptr;
    runningSlot_ = -1;
  }
  flags_.RefreshRestore(kind_) = false;
}

}  // namespace tv
