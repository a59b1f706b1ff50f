#include "core/ProgramClock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace tv {
namespace {

// Runs a local event loop until `ms` pass or Notify() is called. Without an application object
// (plain logic tests) it simply sleeps.
bool RunLoopFor(int ms, std::vector<QEventLoop*>& active) {
  if (!QCoreApplication::instance()) {
    QThread::msleep(static_cast<unsigned long>(ms));
    return false;
  }
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  active.push_back(&loop);
  loop.exec();
  std::erase(active, &loop);
  return timer.isActive();  // still running: woken by Notify()
}

class Real final : public ProgramClock {
 public:
  Real() { timer_.start(); }
  qint64 NowMs() override { return timer_.elapsed(); }
  void Sleep(int ms) override {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
  }
  void WaitEvents(int ms) override {
    if (ms > 0) RunLoopFor(ms, loops_);
  }
  bool WaitUntil(const std::function<bool()>& done, int ticks) override {
    const qint64 end = NowMs() + static_cast<qint64>(ticks) * kTickMs;
    for (;;) {
      if (done()) return true;
      const qint64 left = end - NowMs();
      if (left <= 0) return done();
      RunLoopFor(static_cast<int>(std::min<qint64>(left, kTickMs)), loops_);
    }
  }
  void Notify() override {
    for (QEventLoop* l : loops_) l->quit();
  }
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override {
    const qint64 end = NowMs() + static_cast<qint64>(ticks) * kTickMs;
    const int step = std::max(1, intervalMs);
    for (;;) {
      if (done()) return true;
      const qint64 left = end - NowMs();
      if (left <= 0) return false;
      RunLoopFor(static_cast<int>(std::min<qint64>(left, step)), loops_);
    }
  }
  void RunUntil(const std::function<bool()>& done) override {
    while (!done()) RunLoopFor(kTickMs, loops_);
  }

 private:
  QElapsedTimer timer_;
  std::vector<QEventLoop*> loops_;
};

ProgramClock* g_override = nullptr;
std::vector<QEventLoop*> g_virtualLoops;

}  // namespace

ProgramClock& RealClock() {
  static Real real;
  return real;
}

ProgramClock& Clock() { return g_override ? *g_override : RealClock(); }

void SetClock(ProgramClock* clock) { g_override = clock; }

void VirtualClock::WaitEvents(int ms) {
  if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
  Advance(ms);
}

bool VirtualClock::WaitUntil(const std::function<bool()>& done, int ticks) {
  // A wake-up by data costs no virtual time, but a peer that never stops sending must not keep
  // the wait alive forever: every 64 such wake-ups count as one tick.
  int wakes = 0;
  for (int t = 0;;) {
    if (done()) return true;
    if (t >= ticks) return false;
    notified_ = false;
    if (realMsPerTick_ > 0) RunLoopFor(realMsPerTick_, g_virtualLoops);
    else if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (notified_ && ++wakes < 64) continue;
    wakes = 0;
    now_ += kTickMs;
    ++t;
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
    if (realMs > 0) RunLoopFor(realMs, g_virtualLoops);
    else if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
    now_ += step;
  }
}

void VirtualClock::Notify() {
  notified_ = true;
  for (QEventLoop* l : g_virtualLoops) l->quit();
}

}  // namespace tv
