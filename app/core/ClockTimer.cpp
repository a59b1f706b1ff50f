#include "core/ClockTimer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <vector>

#include "core/ProgramClock.h"

namespace tv {
namespace {

std::vector<ClockTimer*>& VirtualTimers() {
  static std::vector<ClockTimer*> timers;
  return timers;
}

quint64 g_order = 0;

}  // namespace

ClockTimer::ClockTimer(QObject* parent) : QObject(parent) {
  real_.setTimerType(Qt::PreciseTimer);
  connect(&real_, &QTimer::timeout, this, &ClockTimer::Fire);
}

ClockTimer::~ClockTimer() { stop(); }

void ClockTimer::start() {
  stop();
  if (auto* v = dynamic_cast<VirtualClock*>(&Clock())) {
    virtual_ = v;
    due_ = v->NowMs() + interval_;
    order_ = ++g_order;
    VirtualTimers().push_back(this);
    return;
  }
  real_.setSingleShot(single_);
  real_.start(interval_);
}

void ClockTimer::stop() {
  real_.stop();
  if (virtual_) {
    virtual_ = nullptr;
    std::erase(VirtualTimers(), this);
  }
}

void ClockTimer::Fire() {
  if (single_) stop();
  emit timeout();
}

VirtualClock::~VirtualClock() {
  for (ClockTimer* t : std::vector<ClockTimer*>(VirtualTimers()))
    if (t->virtual_ == this) t->stop();
}

void VirtualClock::Advance(qint64 ms) {
  const qint64 target = now_ + std::max<qint64>(ms, 0);
  // The earliest timer due by the target fires first; a timer a handler starts or stops is
  // seen at the next step, so every step looks the list up afresh.
  for (;;) {
    ClockTimer* next = nullptr;
    for (ClockTimer* t : VirtualTimers())
      if (t->virtual_ == this && t->due_ <= target &&
          (!next || t->due_ < next->due_ || (t->due_ == next->due_ && t->order_ < next->order_)))
        next = t;
    if (!next) break;
    now_ = std::max(now_, next->due_);
    if (!next->single_) next->due_ += std::max(next->interval_, 1);
    next->Fire();
  }
  // A handler that waited itself (a load inside a timer's tick) may have moved the time past
  // the target; time never runs back.
  now_ = std::max(now_, target);
}

void VirtualClock::RunUntil(const std::function<bool()>& done) {
  for (;;) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (done()) return;
    // On to the next timer of this clock; with none armed, a tick passes as it would in a wait.
    qint64 next = now_ + kTickMs;
    for (const ClockTimer* t : VirtualTimers())
      if (t->virtual_ == this) next = std::min(next, t->due_);
    Advance(next - now_);
  }
}

}  // namespace tv
