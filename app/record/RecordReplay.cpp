/*
 * Pure calculations on frame numbers and intervals, without state, which the replay engine calls
 * before it stores a value or sets a timer.
 */
#include "record/RecordReplay.h"

#include <algorithm>
#include <cmath>

namespace tv {

int ClampFrameNumber(int frame, const RecordItem& item) {
  // Stepping back from frame 1 stays at 1, not the last frame.
  if (item.Cyclic) return frame < 1 || frame > item.LastFrame ? 1 : frame;
  if (frame < 1) return 1;
  return frame > item.LastFrame ? item.LastFrame : frame;
}

double SaneReplayInterval(double seconds) {
  // std::clamp would let NaN through.
  if (std::isnan(seconds)) return kDefaultReplayInterval;
  return std::clamp(seconds, kMinReplayInterval, kMaxReplayInterval);
}

double StepReplayInterval(double seconds, int units, bool increasing) {
  // The starting value alone picks the unit: 1.005 down 20 gives 0.805.
  const double unit = seconds > 1 ? 0.01 : 0.001;
  const double next = seconds + (increasing ? units : -units) * unit;
  return std::clamp(next, kMinReplayInterval, kMaxReplayInterval);
}

int SpeedUnits(int speedTicks) {
  if (speedTicks <= 5) return 0;
  if (speedTicks <= 10) return 2;
  if (speedTicks <= 15) return 5;
  if (speedTicks <= 20) return 10;
  if (speedTicks <= 50) return 20;
  return 50;
}

int ReplayPeriodMs(double seconds) { return static_cast<int>(std::lround(SaneReplayInterval(seconds) * 1000)); }

int FramesHeld(const RecordItem& item) {
  return static_cast<int>(std::min<qsizetype>(item.LastFrame, item.Samples.size() / kRecordFrameSize));
}

}  // namespace tv
