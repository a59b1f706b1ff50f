#pragma once
// What the benchmarks of the program's own path share: the link thread as main() starts it, a
// window's action queued as a job and run to its end on the real clock, and the speed of the link
// a block crosses (the simulated instrument answers at once, the instrument at USB full speed).
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>

#include "link/LinkJobs.h"
#include "link/LinkThread.h"

namespace tvbench {

// Full-speed bulk: 19 packets of 64 bytes a 1 ms frame.
constexpr double kFullSpeedBulkBytesPerSecond = 19.0 * 64 * 1000;

inline double FullSpeedSeconds(double bytes) { return bytes / kFullSpeedBulkBytesPerSecond; }

// The least time the USB link's own transactions take at full speed, one a packet slot (19 a
// frame): a command is one bulk-out message; a query is that, two status requests (control
// transfers of three stages each: the poll that finds the reply ready, and the one more the read
// makes), the request message and the reply's bulk-in message, 9 in all.
inline double UsbMessagesSeconds(int queries, int commands) {
  constexpr double kTransactionsPerSecond = 19.0 * 1000;
  return (queries * 9.0 + commands) / kTransactionsPerSecond;
}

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
