#pragma once
// The window thread's longest gap: the longest time between two ticks of a timer of the calling
// thread, less the time the thread spent runnable but waiting for a core meanwhile (as the
// scheduler counts it: the machine's load, not the program's). Shared by the tests and the
// benchmarks (which include it by its path from bench/).
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace tvtest {

inline long long WaitingForCoreUs() {
  thread_local const std::string path = "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat";
  std::ifstream in(path);
  long long running = 0, waiting = 0;  // nanoseconds
  in >> running >> waiting;
  return waiting / 1000;
}

// Ticks every `intervalMs` (0: whenever the event loop turns) from Start() to Stop().
class WindowGapMeter {
 public:
  explicit WindowGapMeter(int intervalMs) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(intervalMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  }
  void Start() {
    clock_.start();
    last_ = 0;
    longest_ = 0;
    waited_ = WaitingForCoreUs();
    timer_.start();
  }
  // The longest gap since Start(), the stretch up to now included, in microseconds.
  long long Stop() {
    Tick();
    timer_.stop();
    return longest_;
  }

 private:
  void Tick() {
    const long long now = clock_.nsecsElapsed() / 1000;
    const long long waited = WaitingForCoreUs();
    longest_ = std::max(longest_, now - last_ - (waited - waited_));
    last_ = now;
    waited_ = waited;
  }
  QTimer timer_;
  QElapsedTimer clock_;
  long long last_ = 0;
  long long waited_ = 0;
  long long longest_ = 0;
};

}  // namespace tvtest
