/*
 * Steps a Record item through its frames on a timer and reports each change through signals.
 * Methods that touch the item look it up anew and leave quietly when there is none, so a vanished
 * item stops either timer at its next tick. Ticks, step buttons and slider moves meet in Show,
 * which takes a frame already clamped, stores it, announces it and ends a single pass. The replay
 * state changes through SetState, which keeps the frame timer in step with it.
 */
#include "record/RecordPlayer.h"

#include <algorithm>

#include "record/RecordReplay.h"

namespace tv {

RecordPlayer::RecordPlayer(ItemLookup item, QObject* parent) : QObject(parent), item_(std::move(item)) {
  connect(&frameTimer_, &ClockTimer::timeout, this, &RecordPlayer::FrameTick);
  speedTimer_.setInterval(100);
  connect(&speedTimer_, &ClockTimer::timeout, this, &RecordPlayer::SpeedTick);
}

PlayerState RecordPlayer::State() const {
  const RecordItem* item = Item();
  return item ? static_cast<PlayerState>(item->ReplayState) : PlayerState::Stopped;
}

void RecordPlayer::SetState(PlayerState state) {
  RecordItem* item = Item();
  if (!item) return;
  if (state == PlayerState::Replaying) {
    // A timer already running is left alone, so a repeated Replaying does not restart the current
    // period.
    if (!frameTimer_.isActive()) frameTimer_.start();
  } else {
    frameTimer_.stop();
  }
  item->ReplayState = static_cast<std::uint8_t>(state);
  emit stateChanged(state);
}

// Unless `tick` is set, a frame that did not move causes no pause. A one-frame single pass shows
// why ticks differ: 1 + 1 is clamped back to 1, nothing moves, and only `tick` lets the replay
// end.
void RecordPlayer::Show(RecordItem& item, int frame, bool tick) {
  const bool moved = frame != item.CurrentFrame;
  item.CurrentFrame = static_cast<std::int16_t>(frame);
  emit frameChanged(frame, item.LastFrame);
  if ((moved || tick) && frame == item.LastFrame && !item.Cyclic && State() != PlayerState::Paused)
    SetState(PlayerState::Paused);
}

void RecordPlayer::Start() {
  RecordItem* item = Item();
  if (!item || !item->FileOpened) return;
  if (item->CurrentFrame == item->LastFrame && !item->Cyclic) item->CurrentFrame = 1;
  item->ReplayInterval = SaneReplayInterval(item->ReplayInterval);
  frameTimer_.stop();  // a new period starts a new count
  frameTimer_.setInterval(ReplayPeriodMs(item->ReplayInterval));
  SetState(PlayerState::Replaying);
  item->FileOpened = item->HasFrames = true;
  emit frameChanged(item->CurrentFrame, item->LastFrame);
}

void RecordPlayer::Pause() {
  // Needed besides SetState, which returns before its own stop when there is no item.
  frameTimer_.stop();
  SetState(PlayerState::Paused);
}

void RecordPlayer::Stop() {
  RecordItem* item = Item();
  if (!item) return;
  frameTimer_.stop();
  // Set directly rather than through Show, which could pause an item whose only frame is 1.
  item->CurrentFrame = 1;
  emit frameChanged(1, item->LastFrame);
  SetState(PlayerState::Stopped);
}

void RecordPlayer::First() {
  if (RecordItem* item = Item()) Show(*item, ClampFrameNumber(item->FirstFrame, *item));
}

void RecordPlayer::Last() {
  if (RecordItem* item = Item()) Show(*item, ClampFrameNumber(item->LastFrame, *item));
}

void RecordPlayer::Step(int by) {
  RecordItem* item = Item();
  if (!item) return;
  frameTimer_.stop();
  Show(*item, ClampFrameNumber(item->CurrentFrame + by, *item));
  // Show may have paused already on the last frame; the test avoids announcing it twice.
  if (State() == PlayerState::Replaying) SetState(PlayerState::Paused);
}

void RecordPlayer::Next() { Step(1); }
void RecordPlayer::Previous() { Step(-1); }

void RecordPlayer::ToggleCyclic() {
  RecordItem* item = Item();
  if (!item) return;
  item->Cyclic = !item->Cyclic;
  emit cyclicChanged(item->Cyclic);
}

void RecordPlayer::FrameTick() {
  RecordItem* item = Item();
  if (!item) return frameTimer_.stop();
  Show(*item, ClampFrameNumber(item->CurrentFrame + 1, *item), true);
}

void RecordPlayer::GoTo(int frame) {
  RecordItem* item = Item();
  if (!item || frame == item->CurrentFrame) return;
  Show(*item, ClampFrameNumber(frame, *item));
}

void RecordPlayer::SliderPressed() {
  if (!Item()) return;
  resumeAfterSlider_ = State() == PlayerState::Replaying;
  if (resumeAfterSlider_) Pause();
}

void RecordPlayer::SliderReleased() {
  if (resumeAfterSlider_) Start();
}

void RecordPlayer::PressInterval(bool increasing) {
  RecordItem* item = Item();
  if (!item) return;
  speedTicks_ = 0;
  item->ReplayInterval = StepReplayInterval(item->ReplayInterval, 1, increasing);
  emit intervalChanged(item->ReplayInterval);
  speedTimer_.start();
  intervalIncreasing_ = increasing;
}

void RecordPlayer::ReleaseInterval() { speedTimer_.stop(); }

void RecordPlayer::SpeedTick() {
  RecordItem* item = Item();
  if (!item) return speedTimer_.stop();
  // The first five ticks add no step, so a short press changes the interval once; the sixth adds
  // two. The cap keeps the count from overflowing, and SpeedUnits is constant long before it.
  speedTicks_ = std::min(speedTicks_ + 1, 60000);
  item->ReplayInterval = StepReplayInterval(item->ReplayInterval, SpeedUnits(speedTicks_), intervalIncreasing_);
  emit intervalChanged(item->ReplayInterval);
}

void RecordPlayer::DefaultInterval() {
  RecordItem* item = Item();
  if (!item) return;
  item->ReplayInterval = kDefaultReplayInterval;
  emit intervalChanged(item->ReplayInterval);
}

void RecordPlayer::Restore() {
  RecordItem* item = Item();
  if (!item) return;
  item->ReplayInterval = SaneReplayInterval(item->ReplayInterval);
  emit intervalChanged(item->ReplayInterval);
  emit cyclicChanged(item->Cyclic);
  if (!item->HasFrames) return;
  // With LastFrame 10 but samples for 8 frames, a filed frame 9 becomes 8. The inner max keeps the
  // upper bound at 1 or more, as std::clamp requires.
  item->CurrentFrame = static_cast<std::int16_t>(std::clamp<int>(item->CurrentFrame, 1, std::max(FramesHeld(*item), 1)));
  emit frameChanged(item->CurrentFrame, item->LastFrame);
  emit stateChanged(State());
}

void RecordPlayer::Halt() {
  speedTimer_.stop();
  // Only a running replay is paused, so a stopped item stays stopped.
  if (State() == PlayerState::Replaying) Pause();
  frameTimer_.stop();
}

}  // namespace tv
