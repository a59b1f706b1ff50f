#include <gtest/gtest.h>

#include <QCoreApplication>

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

}  // namespace
