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

RefreshFlags& RefreshState() {
  static RefreshFlags flags;
  return flags;
}

bool RefreshCloseRefused(RefreshKind kind) { return Transfer().TransferRunning || RefreshState().Loading(kind); }

namespace {

RefreshTarget* TargetOf(QWidget* window) { return dynamic_cast<RefreshTarget*>(window); }

}  // namespace

RefreshCycle::RefreshCycle(RefreshKind kind, QObject* parent)
    : QObject(parent), kind_(kind), timer_(new ClockTimer(this)) {
  timer_->setSingleShot(true);
  connect(timer_, &ClockTimer::timeout, this, &RefreshCycle::TimerFired);
}

RefreshCycle& RefreshCycle::Of(RefreshKind kind) {
  static QPointer<RefreshCycle> cycles[3];
  QPointer<RefreshCycle>& c = cycles[static_cast<int>(kind)];
  if (!c) c = new RefreshCycle(kind, QCoreApplication::instance());
  return *c;
}

bool RefreshCycle::Waiting() const { return timer_->isActive(); }

bool& RefreshCycle::ItemAutoRefreshing(int slot) {
  static bool none = false;
  none = false;
  if (kind_ == RefreshKind::Wave) return slot < 0 || slot >= kWaveSlots ? none : Sheet().WaveItems[slot].AutoRefreshing;
  if (slot < 0 || slot >= kMeasureSlots) return none;
  return kind_ == RefreshKind::Measure ? Sheet().MeasureItems[slot].AutoRefreshing
                                       : Sheet().DataItems[slot].AutoRefreshing;
}

// The press's end: the window's button back to Refresh, its item and the kind no longer
// refreshing automatically.
void RefreshCycle::Restore(QWidget* window) {
  RefreshFlags& f = RefreshState();
  if (!f.RefreshRestore(kind_)) return;
  f.AutoRefresh(kind_) = false;
  if (window == running_ || !window) {
    timer_->stop();
    if (running_) ItemAutoRefreshing(runningSlot_) = false;
    running_ = nullptr;
  }
  if (RefreshTarget* t = window ? TargetOf(window) : nullptr) {
    ItemAutoRefreshing(t->RefreshSlotOf()) = false;
    t->ShowStopPictures(false);
    t->SetRefreshEnabled(true);
  }
}

void RefreshCycle::Press(QWidget* window) {
  RefreshTarget* target = TargetOf(window);
  if (!target) return;
  RefreshFlags& f = RefreshState();
  if (f.OtherAuto(kind_)) return;
  const int slot = target->RefreshSlotOf();
  const bool ownCycle = ItemAutoRefreshing(slot);
  if (f.AutoRefresh(kind_)) {
    // Ends the automatic refresh of this kind, in this window or another one.
    f.AutoRefresh(kind_) = false;
    QPointer<QWidget> stopped = running_;
    f.RefreshRestore(kind_) = true;
    Restore(stopped);
  }
  f.RefreshRestore(kind_) = true;
  if (ownCycle) {
    Restore(window);
    return;
  }
  f.RefreshSlot(kind_) = slot;
  if (Transfer().TransferRunning) {
    Restore(window);
    return;
  }
  if (!Link().Connected) {
    ShowMessage(Strings().MessageTexts[MsgConnectFirst], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    Restore(window);
    return;
  }
  QPointer<QWidget> guard(window);
  if (Frame().Settings.RefreshType == QLatin1String("Single")) {
    target->SetRefreshEnabled(false);
    f.Loading(kind_) = true;
    target->LoadOnce();
    f.Loading(kind_) = false;
    if (guard) Restore(guard);
    return;
  }
  // A new cycle starts with no wait of an earlier one still armed.
  timer_->stop();
  target->ShowStopPictures(true);
  ItemAutoRefreshing(slot) = true;
  f.AutoRefresh(kind_) = true;
  running_ = window;
  runningSlot_ = slot;
  LoadStep();
}

void RefreshCycle::LoadStep() {
  RefreshTarget* target = running_ ? TargetOf(running_) : nullptr;
  if (!target) return Finish();
  QPointer<QWidget> loading = running_;
  RefreshFlags& f = RefreshState();
  f.Loading(kind_) = true;
  target->LoadOnce();
  f.Loading(kind_) = false;
  // A press or an unload during the load may have ended the cycle (or started another one).
  if (running_ != loading || !loading) return;
  Arm();
}

void RefreshCycle::Arm() {
  if (!RefreshState().AutoRefresh(kind_) || !running_ || !Link().Connected || Transfer().TransferRunning)
    return Finish();
  // The interval is read afresh at every arm; a value that is no interval counts as a second.
  const int interval = Frame().Settings.RefreshInterval;
  timer_->start(interval > 0 ? interval : 1000);
}

void RefreshCycle::TimerFired() {
  if (!RefreshState().AutoRefresh(kind_) || !running_ || !Link().Connected || Transfer().TransferRunning)
    return Finish();
  LoadStep();
}

void RefreshCycle::Finish() {
  timer_->stop();
  QPointer<QWidget> window = running_;
  if (window) {
    Restore(window);
  } else if (runningSlot_ >= 0) {
    ItemAutoRefreshing(runningSlot_) = false;
    RefreshState().AutoRefresh(kind_) = false;
  }
  running_ = nullptr;
  runningSlot_ = -1;
}

void RefreshCycle::WindowUnloaded(QWidget* window) {
  RefreshFlags& f = RefreshState();
  if (f.AutoRefresh(kind_)) {
    f.AutoRefresh(kind_) = false;
    timer_->stop();
    if (runningSlot_ >= 0) ItemAutoRefreshing(runningSlot_) = false;
    // The refreshing window, when it is another one, shows its Refresh pictures again.
    if (running_ && running_ != window) {
      if (RefreshTarget* t = TargetOf(running_)) {
        t->ShowStopPictures(false);
        t->SetRefreshEnabled(true);
      }
    }
    running_ = nullptr;
    runningSlot_ = -1;
  }
  f.RefreshRestore(kind_) = false;
}

}  // namespace tv
