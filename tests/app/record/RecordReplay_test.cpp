// The replay engine's arithmetic: frame clamping, interval steps and bounds, the accelerating
// steps of a held interval button.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "record/RecordReplay.h"

using namespace tv;

// Tables of inputs and expected values check the free functions that work out frame numbers,
// intervals and timer periods, without a player or a clock. Frame numbers run from 1, intervals
// are in seconds and periods in milliseconds.
TEST(RecordReplay, ClampFrame) {
  struct Case {
    bool cyclic;
    int frame, expected;
  } cases[] = {{true, 0, 1}, {true, 1, 1}, {true, 5, 5}, {true, 6, 1}, {true, -3, 1},
               {false, 0, 1}, {false, 1, 1}, {false, 5, 5}, {false, 6, 5}, {false, 900, 5}};
  RecordItem item;
  item.LastFrame = 5;
  for (const Case& c : cases) {
    item.Cyclic = c.cyclic;
    EXPECT_EQ(ClampFrameNumber(c.frame, item), c.expected) << c.cyclic << " " << c.frame;
  }
}

TEST(RecordReplay, IntervalSteps) {
  // A unit is 0.001 s up to and including 1 s and 0.01 s above: 1.0 goes up to 1.001 but 1.005 to
  // 1.015. 59.995 + 0.01 is held to 60.
  struct Case {
    double from;
    int units;
    bool up;
    double expected;
  } cases[] = {{1.0, 1, true, 1.001},   {1.0, 1, false, 0.999},  {1.005, 1, true, 1.015}, {1.005, 1, false, 0.995},
               {60, 1, true, 60},       {59.995, 1, true, 60},   {0.001, 1, false, 0.001}, {0.05, 50, true, 0.1},
               {0.05, 2, false, 0.048}, {2.0, 20, false, 1.8}};
  for (const Case& c : cases)
    EXPECT_NEAR(StepReplayInterval(c.from, c.units, c.up), c.expected, 1e-12) << c.from << " " << c.units;
}

TEST(RecordReplay, HeldButtonAccelerates) {
  const int expected[] = {0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 2, 5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 20};
  for (int t = 0; t < 22; ++t) EXPECT_EQ(SpeedUnits(t), expected[t]) << t;
  EXPECT_EQ(SpeedUnits(50), 20);
  EXPECT_EQ(SpeedUnits(51), 50);
  EXPECT_EQ(SpeedUnits(60000), 50);
}

TEST(RecordReplay, IntervalFromOutside) {
  // Comparisons with NaN are false, so bounds alone do not catch it and it gets the default; the
  // infinities go to the bounds.
  EXPECT_EQ(SaneReplayInterval(std::numeric_limits<double>::quiet_NaN()), 0.05);
  EXPECT_EQ(SaneReplayInterval(std::numeric_limits<double>::infinity()), 60);
  EXPECT_EQ(SaneReplayInterval(-std::numeric_limits<double>::infinity()), 0.001);
  EXPECT_EQ(SaneReplayInterval(0), 0.001);
  EXPECT_EQ(SaneReplayInterval(1e9), 60);
  EXPECT_EQ(SaneReplayInterval(0.25), 0.25);
  EXPECT_EQ(ReplayPeriodMs(0.05), 50);
  // 1.6 ms rounds to 2 rather than being cut to 1.
  EXPECT_EQ(ReplayPeriodMs(0.0016), 2);
  EXPECT_EQ(ReplayPeriodMs(std::nan("")), 50);
}

TEST(RecordReplay, FramesHeldNeverPassesTheSamples) {
  RecordItem item;
  item.LastFrame = 10;
  // 3077 samples are three whole frames; the count is the smaller of that and LastFrame.
  item.Samples.resize(3 * 1024 + 5);
  EXPECT_EQ(FramesHeld(item), 3);
  item.LastFrame = 2;
  EXPECT_EQ(FramesHeld(item), 2);
}
