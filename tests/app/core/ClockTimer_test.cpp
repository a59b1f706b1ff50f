// Timers on the program clock: under virtual time they fire as the time is advanced, in order of
// their due moments, repeating or once, and a timer stopped or destroyed never fires.
#include <gtest/gtest.h>

#include <QCoreApplication>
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
