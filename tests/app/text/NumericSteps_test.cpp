// Screen points, picosecond times and the knob steps, in both directions, with the quirks the
// rounding and the 2001 ps band give.
#include <gtest/gtest.h>

#include "text/StringFunc.h"

namespace {

using namespace tv;

// Checks the conversions between points, hexadecimal texts, picoseconds and plain values, then the
// step functions that move a setting along its 1-2-5 or fine scale. The conversions to points and
// the volts steps return an optional, empty when the result cannot be represented, so the tests
// look for a value before using it. The timebase step returns a plain number for every input tried
// here.
TEST(NumericSteps, PointsAndValues) {
  EXPECT_FLOAT_EQ(PointsToValue(50, 0.5f), 1.0f);
  EXPECT_FLOAT_EQ(PointsToValue(-25, 2.0f), -2.0f);
  EXPECT_FLOAT_EQ(PointsToValue(0, 5.0f), 0.0f);
  const struct {
    float value, scale;
    int points;
  } cases[] = {{1.0f, 0.5f, 50}, {0.5f, 1, 12}, {1.5f, 1, 38}, {-0.5f, 1, -12}, {-1.5f, 1, -38}, {0, 3, 0},
               {1310.68f, 1, 32767}, {-1310.72f, 1, -32768}};
  // One division is 25 points, and halves go to the even neighbour: 0.5 gives 12.5 and so 12, 1.5
  // gives 37.5 and so 38. An empty result would show as -1, which no row expects.
  for (const auto& c : cases) EXPECT_EQ(ValueToPoints(c.value, c.scale).value_or(-1), c.points) << c.value;
  // A zero scale and a result beyond 16 bits are errors for the caller.
  EXPECT_FALSE(ValueToPoints(1, 0).has_value());
  EXPECT_FALSE(ValueToPoints(1310.72f, 1).has_value());
  EXPECT_FALSE(ValueToPoints(-1e30f, 1e-30f).has_value());
}

TEST(NumericSteps, HexAndPicoseconds) {
  EXPECT_DOUBLE_EQ(HexTextToNumber("FFFFFFFF"), 4294967295.0);
  EXPECT_DOUBLE_EQ(HexTextToNumber("0000001a"), 26);
  EXPECT_DOUBLE_EQ(HexTextToNumber("1FFFFFFFF"), 4294967295.0);
  EXPECT_DOUBLE_EQ(HexTextToNumber("0000000g"), 0);  // not a digit: 0
  EXPECT_DOUBLE_EQ(HexTextToNumber("1a"), 26);        // shorter texts give what they have
  EXPECT_DOUBLE_EQ(HexTextToNumber(""), 0);

  EXPECT_DOUBLE_EQ(PicosecondsToSeconds({1000000, 0}), 1e-6);
  EXPECT_DOUBLE_EQ(PicosecondsToSeconds({0xFFFFFFFFu, 0}), 0.004294967295);
  EXPECT_DOUBLE_EQ(PicosecondsToSeconds({0, 1}), 0.004294967296);
  // The second field is signed and counts units of 2^32 ps, while the first is unsigned:
  // 0x80000000 stays positive.
  EXPECT_DOUBLE_EQ(PicosecondsToSeconds({0, -1}), -0.004294967296);
  EXPECT_DOUBLE_EQ(PicosecondsToSeconds({0x80000000u, 0}), 0.002147483648);
}

TEST(NumericSteps, VoltsPerDivCoarseAndFine) {
  const struct {
    std::optional<float> (*step)(float, std::int16_t);
    float v;
    int clicks;
    float result;
  } cases[] = {
      {StepVoltsPerDiv, 0.002f, 1, 0.005f},      {StepVoltsPerDiv, 0.002f, 2, 0.01f},
      {StepVoltsPerDiv, 0.003f, 1, 0.005f},      {StepVoltsPerDiv, 0.003f, -1, 0.002f},
      {StepVoltsPerDiv, 0.001f, -1, 0.002f},     {StepVoltsPerDiv, 1.0f, -3, 0.1f},
      {StepVoltsPerDiv, 10, 1, 10},              {StepVoltsPerDiv, 20, -1, 20},
      {StepVoltsPerDiv, 0.5f, 0, 0.5f},          {StepVoltsPerDiv, 0.001f, 1, 0.005f},
      {StepVoltsPerDiv, 0.002f, 11, 10},         {StepVoltsPerDiv, 10, -11, 0.002f},
      {StepVoltsPerDivFine, 0.002f, 1, 0.00205f}, {StepVoltsPerDivFine, 0.002f, 3, 0.00215f},
      {StepVoltsPerDivFine, 0.002f, -1, 0.002f}, {StepVoltsPerDivFine, 0.005f, 1, 0.0051f},
      {StepVoltsPerDivFine, 0.005f, -1, 0.00495f}, {StepVoltsPerDivFine, 0.1f, -2, 0.098f},
      {StepVoltsPerDivFine, 1.0f, 1, 1.02f},     {StepVoltsPerDivFine, 10, 1, 10},
      {StepVoltsPerDivFine, 10, -1, 9.9f},       {StepVoltsPerDivFine, 0.001f, 5, 0.001f},
      {StepVoltsPerDivFine, -0.5f, -5, -0.5f},   {StepVoltsPerDivFine, 0, 1, 0},
  };
  for (const auto& c : cases) {
    const auto r = c.step(c.v, static_cast<std::int16_t>(c.clicks));
    ASSERT_TRUE(r.has_value()) << c.v;
    EXPECT_EQ(*r, c.result) << c.v << " " << c.clicks;  // the same single value exactly
  }
  EXPECT_EQ(StepOffset(0.005f, 1), StepVoltsPerDivFine(0.005f, 1));
  // Beyond 32-bit microvolts: an error for the caller.
  EXPECT_FALSE(StepVoltsPerDiv(3000.0f, 1).has_value());
  EXPECT_FALSE(StepVoltsPerDivFine(-3000.0f, 1).has_value());
  // 2000 V is 2,000,000,000 microvolts, still below the signed limit of 2,147,483,647; 3000 V is
  // not.
  EXPECT_TRUE(StepVoltsPerDiv(2000.0f, 1).has_value());
}

// Only the sign of the direction counts, and 0 steps down. A value between steps is first taken up
// to the next one: 3e-3 becomes 5e-3 and then 0.01, even for direction 5. Around 2 ns the scale is
// uneven: 1e-9 goes up to 5e-9, and 2e-9 does not go down.
TEST(NumericSteps, Timebase) {
  const struct {
    double s;
    int direction;
    double result;
  } cases[] = {
      {2e-9, 1, 5e-9},  {5e-9, -1, 2e-9},   {1e-12, -1, 1e-12}, {0, 1, 2e-12},    {50, 1, 50},
      {50, -1, 20},     {100, 1, 100},      {100, -1, 100},     {1e-9, 1, 5e-9},  {2e-9, -1, 2e-9},
      {0.002, 0, 0.001}, {20, 1, 50},       {1e-12, 1, 2e-12},  {-1, 1, 2e-12},   {-1, -1, 1e-12},
      {0.001, 1, 0.002}, {0.001, -1, 0.0005}, {3e-3, 5, 0.01},  {5e-12, 1, 1e-11}, {1.5e-9, -3, 1e-9},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(StepTimebase(c.s, static_cast<std::int16_t>(c.direction)), c.result) << c.s << " " << c.direction;
}

}  // namespace
