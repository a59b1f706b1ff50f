#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <atomic>
#include <thread>

#include "core/MouseControl.h"
#include "core/ProgramClock.h"

namespace {

TEST(ProgramClock, VirtualPausesCostNoRealTime) {
  tv::VirtualClock vc(0);
  tv::ScopedClock scope(vc);
  tv::Clock().Sleep(100);
  tv::Clock().WaitEvents(200);
  EXPECT_EQ(tv::Clock().NowMs(), 300);
  int polls = 0;
  EXPECT_FALSE(tv::Clock().WaitUntil([&] { ++polls; return false; }, 40));
  EXPECT_EQ(tv::Clock().NowMs(), 300 + 40 * tv::kTickMs);
  EXPECT_TRUE(tv::Clock().WaitUntil([&] { return polls > 0; }, 40));
}

TEST(ProgramClock, RealWaitEndsWhenConditionTurnsTrue) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  bool ready = false;
  QMetaObject::invokeMethod(&app, [&] { ready = true; tv::Clock().Notify(); }, Qt::QueuedConnection);
  const qint64 start = tv::Clock().NowMs();
  EXPECT_TRUE(tv::Clock().WaitUntil([&] { return ready; }, 40));
  EXPECT_LT(tv::Clock().NowMs() - start, 2000);
}

// A pause keeps its length but handles events meanwhile; a wake-up for the waits on data does not
// end it, and a long one shows the hourglass until it is over.
TEST(ProgramClock, RealPauseTakesEventsAndShowsTheHourglassWhenLong) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  bool ran = false;
  bool busyDuring = false;
  QTimer::singleShot(0, [&] {
    ran = true;
    tv::Clock().Notify();
  });
  QTimer::singleShot(tv::kBusyPointerMs + 150, [&] { busyDuring = tv::MouseControl1().Busy(); });
  const qint64 start = tv::Clock().NowMs();
  tv::Clock().Sleep(tv::kBusyPointerMs + 300);
  EXPECT_GE(tv::Clock().NowMs() - start, tv::kBusyPointerMs + 300);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(busyDuring);
  EXPECT_FALSE(tv::MouseControl1().Busy());
}

// Work on another thread is waited for on the event loop, on any clock.
TEST(ProgramClock, WorkOnAnotherThreadIsWaitedForOnTheEventLoop) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  tv::VirtualClock vc(0);
  tv::ScopedClock scope(vc);
  std::atomic<bool> done{false};
  bool ran = false;
  QTimer::singleShot(0, [&] { ran = true; });
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    done = true;
    tv::WakeWorkWaits();
  });
  tv::WaitForWork([&] { return done.load(); });
  worker.join();
  EXPECT_TRUE(done);
  EXPECT_TRUE(ran);
  EXPECT_EQ(tv::Clock().NowMs(), 0);
}

}  // namespace
