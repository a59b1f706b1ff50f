#include "core/ProgramClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/MouseControl.h"

namespace tv {
namespace {

// Runs a local event loop until `ms` pass or Notify() is called (a loop in `active`). Without an
// application object (plain logic tests) it simply sleeps; so it does once the application is
// quitting, when no loop runs any more and there is no window left to answer.
bool RunLoopFor(int ms, std::vector<QEventLoop*>* active) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return false;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  timer.setTimerType(Qt::PreciseTimer);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  if (active) active->push_back(&loop);
  const int r = loop.exec();
  if (active) std::erase(*active, &loop);
  if (r < 0 && timer.isActive()) {
    QThread::msleep(static_cast<unsigned long>(timer.remainingTime() > 0 ? timer.remainingTime() : 0));
    return false;
  }
  return timer.isActive();  // still running: woken by Notify()
}

// Shows the hourglass once the wait it lives in has lasted kBusyPointerMs.
class LongWait {
 public:
  LongWait() {
    // Only the window thread has a pointer to show; the link thread's waits keep it as it is.
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      shown_ = true;
      MouseControl1().SetBusy(true);
    });
    timer_.start(kBusyPointerMs);
  }
  ~LongWait() {
    if (shown_) MouseControl1().SetBusy(false);
  }
  LongWait(const LongWait&) = delete;
  LongWait& operator=(const LongWait&) = delete;

 private:
  QTimer timer_;
  bool shown_ = false;
};

class Real final : public ProgramClock {
 public:
  Real() { timer_.start(); }
  qint64 NowMs() override { return timer_.elapsed(); }
  void Sleep(int ms) override {
    if (ms <= 0) return;
    LongWait busy;
    // A wake-up meant for the waits on data does not shorten a pause.
    const qint64 end = NowMs() + ms;
    for (qint64 left = ms; left > 0; left = end - NowMs()) RunLoopFor(static_cast<int>(left), nullptr);
  }
  void WaitEvents(int ms) override {
    if (ms <= 0) return;
    LongWait busy;
    RunLoopFor(ms, &loops_);
  }
  bool WaitUntil(const std::function<bool()>& done, int ticks) override {
    LongWait busy;
    const qint64 end = NowMs() + static_cast<qint64>(ticks) * kTickMs;
    for (;;) {
      if (done()) return true;
      const qint64 left = end - NowMs();
      if (left <= 0) return done();
      RunLoopFor(static_cast<int>(std::min<qint64>(left, kTickMs)), &loops_);
    }
  }
  // Wakes the waits of the calling thread: data arrives on the thread that waits for it.
  void Notify() override {
    for (QEventLoop* l : loops_) l->quit();
  }
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override {
    LongWait busy;
    const qint64 end = NowMs() + static_cast<qint64>(ticks) * kTickMs;
    const int step = std::max(1, intervalMs);
    for (;;) {
      if (done()) return true;
      const qint64 left = end - NowMs();
      if (left <= 0) return false;
      RunLoopFor(static_cast<int>(std::min<qint64>(left, step)), &loops_);
    }
  }
  void RunUntil(const std::function<bool()>& done) override {
    LongWait busy;
    while (!done()) RunLoopFor(kTickMs, &loops_);
  }

 private:
  QElapsedTimer timer_;
  static thread_local std::vector<QEventLoop*> loops_;  // each thread's own waits
};

thread_local std::vector<QEventLoop*> Real::loops_;

ProgramClock* g_override = nullptr;
std::vector<QEventLoop*> g_virtualLoops;
std::vector<QEventLoop*> g_workLoops;

}  // namespace

void WaitForWork(const std::function<bool()>& ready) {
  const QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() != app->thread()) return;
  LongWait busy;
  while (!ready()) {
    QEventLoop loop;
    g_workLoops.push_back(&loop);
    const int r = loop.exec();
    std::erase(g_workLoops, &loop);
    if (r < 0) return;
  }
}

void WakeWorkWaits() {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return;
  QMetaObject::invokeMethod(
      app, [] { for (QEventLoop* l : g_workLoops) l->quit(); }, Qt::QueuedConnection);
}

ProgramClock& RealClock() {
  static Real real;
  return real;
}

ProgramClock& Clock() { return g_override ? *g_override : RealClock(); }

void SetClock(ProgramClock* clock) { g_override = clock; }

void VirtualClock::Sleep(int ms) {
  // The ClockTimers that fall due during the pause fire in it, in time order, as they do on the
  // real clock; events are handled once in every tick of it.
  const qint64 end = now_ + std::max(ms, 0);
  while (now_ < end) {
    if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    Advance(std::min<qint64>(end - now_, kTickMs));
  }
}

void VirtualClock::WaitEvents(int ms) {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  Advance(ms);
}

bool VirtualClock::WaitUntil(const std::function<bool()>& done, int ticks) {
  // A wake-up by data costs no virtual time, but a peer that never stops sending must not keep
  // the wait alive forever: every 64 such wake-ups count as one tick. The wait ends at its time,
  // however much of it a handler that waited inside it took.
  const qint64 end = now_ + static_cast<qint64>(std::max(ticks, 0)) * kTickMs;
  int wakes = 0;
  for (;;) {
    if (done()) return true;
    if (now_ >= end) return false;
    notified_ = false;
    if (realMsPerTick_ > 0) RunLoopFor(realMsPerTick_, &g_virtualLoops);
    else if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (notified_ && ++wakes < 64) continue;
    wakes = 0;
    Advance(std::min<qint64>(end - now_, kTickMs));
  }
}

bool VirtualClock::PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) {
  const qint64 end = now_ + static_cast<qint64>(ticks) * kTickMs;
  const int step = std::max(1, intervalMs);
  // A tick's worth of polls shares the real time a tick of WaitUntil would give the peer.
  const int realMs = realMsPerTick_ * step / kTickMs;
  for (;;) {
    if (done()) return true;
    if (now_ >= end) return false;
    if (realMs > 0) RunLoopFor(realMs, &g_virtualLoops);
    else if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    Advance(std::min<qint64>(end - now_, step));
  }
}

void VirtualClock::Notify() {
  notified_ = true;
  for (QEventLoop* l : g_virtualLoops) l->quit();
}

}  // namespace tv
