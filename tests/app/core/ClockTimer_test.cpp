// Timers on the program clock: under virtual time they fire as the time is advanced, in order of
// their due moments, repeating or once, and a timer stopped or destroyed never fires.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <vector>

#include "core/ClockTimer.h"
#include "core/ProgramClock.h"

using namespace tv;

TEST(ClockTimer, VirtualTicksFollowAdvancedTime) {
  VirtualClock vc(0);
  ScopedClock scope(vc);
  std::vector<std::pair<char, qint64>> fired;
  ClockTimer a, b, once;
  QObject::connect(&a, &ClockTimer::timeout, [&] { fired.push_back({'a', vc.NowMs()}); });
  QObject::connect(&b, &ClockTimer::timeout, [&] { fired.push_back({'b', vc.NowMs()}); });
  QObject::connect(&once, &ClockTimer::timeout, [&] { fired.push_back({'o', vc.NowMs()}); });
  a.start(30);
  b.start(50);
  once.setSingleShot(true);
  once.start(40);
  vc.Advance(100);
  const std::vector<std::pair<char, qint64>> expected{{'a', 30}, {'o', 40}, {'b', 50}, {'a', 60}, {'a', 90}, {'b', 100}};
  EXPECT_EQ(fired, expected);
  EXPECT_EQ(vc.NowMs(), 100);
  EXPECT_FALSE(once.isActive());
  EXPECT_TRUE(a.isActive());
  a.stop();
  fired.clear();
  vc.WaitEvents(50);
  EXPECT_EQ(fired, (std::vector<std::pair<char, qint64>>{{'b', 150}}));
}

// Every virtual wait fires the timers that fall due while it lasts, at their due moments, as the
// real clock does: a 50 ms timer fires ten times in a pause of 500 ms, whichever wait it is, and a
// handler that waits itself inside a pause does not stop the pause's own timers.
TEST(ClockTimer, TimersFireInsideEveryVirtualWait) {
  VirtualClock vc(0);
  ScopedClock scope(vc);
  ClockTimer t;
  std::vector<qint64> at;
  QObject::connect(&t, &ClockTimer::timeout, [&] { at.push_back(vc.NowMs()); });
  const std::vector<std::pair<const char*, std::function<void()>>> waits{
      {"Sleep", [] { Clock().Sleep(500); }},
      {"WaitEvents", [] { Clock().WaitEvents(500); }},
      {"WaitUntil", [] { Clock().WaitUntil([] { return false; }, 5); }},
      {"PollUntil", [] { Clock().PollUntil([] { return false; }, 5, 2); }},
  };
  for (const auto& [name, wait] : waits) {
    SCOPED_TRACE(name);
    at.clear();
    const qint64 start = vc.NowMs();
    t.start(50);
    wait();
    t.stop();
    ASSERT_EQ(at.size(), 10u);
    for (size_t i = 0; i < at.size(); ++i) EXPECT_EQ(at[i], start + 50 * static_cast<qint64>(i + 1));
    EXPECT_EQ(vc.NowMs(), start + 500);
  }

  // A handler that pauses inside the pause: the outer pause still ends at its time, and the
  // timers due meanwhile fired, each once, in order.
  ClockTimer inner;
  inner.setSingleShot(true);
  std::vector<qint64> innerAt;
  QObject::connect(&inner, &ClockTimer::timeout, [&] {
    innerAt.push_back(vc.NowMs());
    Clock().Sleep(120);
  });
  at.clear();
  const qint64 start = vc.NowMs();
  t.start(50);
  inner.start(100);
  Clock().Sleep(300);
  t.stop();
  EXPECT_EQ(innerAt, std::vector<qint64>{start + 100});
  EXPECT_EQ(at, (std::vector<qint64>{start + 50, start + 100, start + 150, start + 200, start + 250, start + 300}));
  EXPECT_EQ(vc.NowMs(), start + 300);
}

TEST(ClockTimer, HandlerMayStopOrDeleteTimers) {
  VirtualClock vc(0);
  ScopedClock scope(vc);
  auto doomed = std::make_unique<ClockTimer>();
  ClockTimer killer;
  int doomedTicks = 0, killerTicks = 0;
  QObject::connect(doomed.get(), &ClockTimer::timeout, [&] { ++doomedTicks; });
  QObject::connect(&killer, &ClockTimer::timeout, [&] {
    ++killerTicks;
    doomed.reset();
    killer.stop();
  });
  killer.start(10);
  doomed->start(15);
  vc.Advance(100);
  EXPECT_EQ(killerTicks, 1);
  EXPECT_EQ(doomedTicks, 0);
}

TEST(ClockTimer, ClockGoneLeavesTimerStopped) {
  ClockTimer t;
  {
    VirtualClock vc(0);
    ScopedClock scope(vc);
    t.start(10);
    EXPECT_TRUE(t.isActive());
  }
  EXPECT_FALSE(t.isActive());
}

TEST(ClockTimer, RealClockUsesARealTimer) {
  int argc = 0;
  QCoreApplication app(argc, nullptr);
  ClockTimer t;
  t.setSingleShot(true);
  int ticks = 0;
  QObject::connect(&t, &ClockTimer::timeout, [&] { ++ticks; });
  t.start(1);
  EXPECT_TRUE(t.isActive());
  Clock().WaitUntil([&] { return ticks > 0; }, 20);
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(t.isActive());
}
