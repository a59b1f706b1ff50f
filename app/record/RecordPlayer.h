#pragma once
// The replay engine of one Record item, apart from any window: it steps the frames on the
// program clock, cyclically or in a single pass, and carries out what the replay buttons, the
// interval buttons and the frame slider ask. Its state lives in the item (replay state, current
// frame, cyclic mode, interval), which outlives the window and is filed with the Data Sheet; the
// player reaches the item through a look-up, so a window whose slot changes drives the item now
// in that slot. A window shows what the player announces and tells it what the user did.

#include <QObject>
#include <cstdint>
#include <functional>

#include "core/ClockTimer.h"
#include "model/RecordItem.h"

namespace tv {

// The values of RecordItem::ReplayState.
enum class PlayerState : std::uint8_t { Replaying = 0, Paused = 1, Stopped = 2 };

class RecordPlayer : public QObject {
  Q_OBJECT
 public:
  using ItemLookup = std::function<RecordItem*()>;
  explicit RecordPlayer(ItemLookup item, QObject* parent = nullptr);

  RecordItem* Item() const { return item_(); }
  PlayerState State() const;  // Stopped without an item
  bool FrameTimerOn() const { return frameTimer_.isActive(); }
  int FramePeriodMs() const { return frameTimer_.interval(); }
  bool IntervalHeld() const { return speedTimer_.isActive(); }

  // The replay buttons. Start needs a file opened; a finished single pass starts again at
  // frame 1. Next and Previous pause a replay; First and Last leave it running.
  void Start();
  void Pause();
  void Stop();
  void First();
  void Last();
  void Next();
  void Previous();
  void ToggleCyclic();
  // Makes `state` the item's, switching the frame timer with it (on only while replaying).
  void SetState(PlayerState state);

  // The user moved the slider to `frame`.
  void GoTo(int frame);
  // A press on the slider pauses a replay; the release resumes the replay it paused.
  void SliderPressed();
  void SliderReleased();

  // Press and release of the interval buttons (held, they step faster and faster), and the
  // default interval. A new interval reaches the frame timer at the next Start.
  void PressInterval(bool increasing);
  void ReleaseInterval();
  void DefaultInterval();

  // Values filed from outside brought into range (interval, a frame the samples hold), then
  // everything announced once for a window that shows the item anew.
  void Restore();
  // No timer left on and a replay paused (its window closes).
  void Halt();

 signals:
  // The current frame (after every step, whether it moved or not) and the item's last frame.
  void frameChanged(int frame, int lastFrame);
  void stateChanged(tv::PlayerState state);
  void intervalChanged(double seconds);
  void cyclicChanged(bool cyclic);

 private:
  // Makes `frame` current and announces it. A single pass that lands on its last frame pauses
  // there, as does one whose frame tick finds no frame left (`tick`).
  void Show(RecordItem& item, int frame, bool tick = false);
  void Step(int by);
  void FrameTick();
  void SpeedTick();

  ItemLookup item_;
  ClockTimer frameTimer_, speedTimer_;
  bool resumeAfterSlider_ = false;  // a slider press paused a running replay
  bool intervalIncreasing_ = false;
  int speedTicks_ = 0;              // speed ticks since the interval button was pressed
};

}  // namespace tv
