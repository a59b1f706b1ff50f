#pragma once
// What the benchmarks of the program's own path share: the link thread as main() starts it, a
// window's action queued as a job and run to its end on the real clock.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "UsbFullSpeed.h"
#include "link/LinkJobs.h"
#include "link/LinkThread.h"

namespace tvbench {

// The link thread from its making to its end, as the program has it from start-up to exit.
struct LinkThreadRun {
  LinkThreadRun() { tv::StartLinkThread(); }
  ~LinkThreadRun() { tv::StopLinkThread(); }
  LinkThreadRun(const LinkThreadRun&) = delete;
  LinkThreadRun& operator=(const LinkThreadRun&) = delete;
};

// Runs the event loop until `done`, asleep while no event comes (a time limit on processEvents
// would make it poll without sleeping).
inline void RunEventsUntil(const std::function<bool()>& done) {
  QTimer wake;  // looks at `done` at least every 50 ms
  wake.start(50);
  while (!done()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Runs the event loop until every job queued has ended.
inline void RunJobsOff() {
  RunEventsUntil([] { return !tv::JobsPending(); });
}

// Queues `f` as a job, as the windows do, and runs the event loop until the queue has run off.
inline void RunJob(std::function<void()> f) {
  tv::QueueJob(nullptr, std::move(f));
  RunJobsOff();
}

}  // namespace tvbench
