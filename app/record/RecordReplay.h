#pragma once
// The arithmetic of the replay engine, apart from the window that runs it: bringing a frame into
// range, the replay interval's steps and bounds, and the accelerating steps of a held interval
// button.

#include "model/RecordItem.h"

namespace tv {

constexpr double kDefaultReplayInterval = 0.05;
constexpr double kMinReplayInterval = 0.001;
constexpr double kMaxReplayInterval = 60.0;

// A frame number within 1..LastFrame: cyclic, anything outside becomes 1; in a single pass,
// below 1 becomes 1 and past the end the last frame.
int ClampFrameNumber(int frame, const RecordItem& item);

// An interval taken from outside (a Data Sheet file): outside the bounds it is taken at the
// bound, NaN as the default.
double SaneReplayInterval(double seconds);

// `units` steps up or down from `seconds`: a step is 0.01 s above 1 s, else 0.001 s; the result
// stays within the bounds.
double StepReplayInterval(double seconds, int units, bool increasing);

// The steps a held interval button adds at the tick that brings its count to `speedTicks`.
int SpeedUnits(int speedTicks);

// The frame timer's period: the interval in whole milliseconds.
int ReplayPeriodMs(double seconds);

// The highest frame the item's samples hold whole.
int FramesHeld(const RecordItem& item);

}  // namespace tv
