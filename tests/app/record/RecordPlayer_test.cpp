// The replay engine without a window, on virtual time: start, pause and stop, the single pass
// that ends on its last frame, the cyclic wrap, the steps and jumps, the user's slider, the
// interval buttons with the held-button acceleration, and values filed from outside.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "core/ProgramClock.h"
#include "record/RecordPlayer.h"

using namespace tv;

namespace {

constexpr PlayerState kReplaying = PlayerState::Replaying;
constexpr PlayerState kPaused = PlayerState::Paused;
constexpr PlayerState kStopped = PlayerState::Stopped;

using Frames = std::vector<int>;

class RecordPlayerTest : public ::testing::Test {
 protected:
  RecordPlayerTest() {
    QObject::connect(&player_, &RecordPlayer::frameChanged, [this](int frame, int last) {
      EXPECT_EQ(last, item_.LastFrame);
      frames_.push_back(frame);
    });
    QObject::connect(&player_, &RecordPlayer::stateChanged, [this](PlayerState s) { state_ = s; });
    QObject::connect(&player_, &RecordPlayer::intervalChanged, [this](double s) { interval_ = s; });
  }

  // An opened item of `frames` frames on frame 1, not replayed yet.
  void Load(int frames, bool cyclic) {
    item_ = RecordItem{};
    item_.FileOpened = true;
    item_.Samples.resize(qsizetype{frames} * kRecordFrameSize);
    item_.FirstFrame = 1;
    item_.LastFrame = static_cast<std::int16_t>(frames);
    item_.CurrentFrame = 1;
    item_.ReplayState = 2;
    item_.Cyclic = cyclic;
    item_.ReplayInterval = 0.05;
  }
  // The frames announced since the last call.
  Frames Shown() { return std::exchange(frames_, {}); }
  int Frame() const { return item_.CurrentFrame; }
  void Ticks(int n) { clock_.Advance(qint64{n} * player_.FramePeriodMs()); }
  // The replay state and the frame timer agree, and the last announcement said the same.
  void ExpectState(PlayerState s) {
    EXPECT_EQ(player_.State(), s);
    EXPECT_EQ(state_, s);
    EXPECT_EQ(player_.FrameTimerOn(), s == kReplaying);
  }

  VirtualClock clock_{0};
  ScopedClock scope_{clock_};
  RecordItem item_;
  RecordPlayer player_{[this] { return &item_; }};
  Frames frames_;
  PlayerState state_ = PlayerState{7};
  double interval_ = -1;
};

TEST_F(RecordPlayerTest, StartReplaysFrameAfterFrameOnTheInterval) {
  Load(10, true);
  player_.Start();
  ExpectState(kReplaying);
  EXPECT_TRUE(item_.HasFrames);
  EXPECT_EQ(player_.FramePeriodMs(), 50);
  EXPECT_EQ(Shown(), (Frames{1}));
  Ticks(3);
  EXPECT_EQ(Shown(), (Frames{2, 3, 4}));
}

TEST_F(RecordPlayerTest, NothingStartsWithoutAFile) {
  Load(10, true);
  item_.FileOpened = false;
  player_.Start();
  EXPECT_EQ(player_.State(), kStopped);
  EXPECT_FALSE(player_.FrameTimerOn());
  EXPECT_FALSE(item_.HasFrames);
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RecordPlayerTest, PauseHoldsTheFrameAndStopGoesBackToFrameOne) {
  Load(10, true);
  player_.Start();
  Ticks(4);
  player_.Pause();
  ExpectState(kPaused);
  Shown();
  Ticks(5);
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(Frame(), 5);
  // Replay goes on from the frame it paused on.
  player_.Start();
  Ticks(1);
  EXPECT_EQ(Shown(), (Frames{5, 6}));
  player_.Stop();
  ExpectState(kStopped);
  EXPECT_EQ(Shown(), (Frames{1}));
  EXPECT_EQ(Frame(), 1);
}

TEST_F(RecordPlayerTest, SinglePassEndsPausedOnItsLastFrame) {
  Load(4, false);
  player_.Start();
  Ticks(10);
  EXPECT_EQ(Shown(), (Frames{1, 2, 3, 4}));
  ExpectState(kPaused);
  EXPECT_EQ(Frame(), 4);
}

// Replay after a finished pass shows frame 1 and then every frame up to the last, which is shown
// (not merely counted) before the pass pauses again.
TEST_F(RecordPlayerTest, ReplayAfterAFinishedSinglePassShowsEveryFrameAgain) {
  for (int frames : {2, 5}) {
    Load(frames, false);
    player_.Start();
    Ticks(frames);
    ASSERT_EQ(player_.State(), kPaused);
    Shown();
    player_.Start();
    ExpectState(kReplaying);
    EXPECT_EQ(Shown(), (Frames{1})) << frames;
    Ticks(frames);
    Frames rest;
    for (int f = 2; f <= frames; ++f) rest.push_back(f);
    EXPECT_EQ(Shown(), rest) << frames;
    ExpectState(kPaused);
    // Go to end after a new start shows the last frame and ends the pass.
    player_.Start();
    Shown();
    player_.Last();
    EXPECT_EQ(Shown(), (Frames{frames}));
    ExpectState(kPaused);
  }
}

TEST_F(RecordPlayerTest, OneFrameSinglePassPausesAtItsFirstTick) {
  Load(1, true);
  player_.Start();
  Ticks(4);
  ExpectState(kReplaying);  // cyclic replays on
  player_.ToggleCyclic();
  ExpectState(kReplaying);
  Ticks(1);
  ExpectState(kPaused);
}

TEST_F(RecordPlayerTest, CyclicWrapsToFrameOne) {
  Load(3, true);
  player_.Start();
  Ticks(4);
  EXPECT_EQ(Shown(), (Frames{1, 2, 3, 1, 2}));
  ExpectState(kReplaying);
  // From the last frame a cyclic Replay goes on there and wraps at the next tick.
  player_.Last();
  player_.Start();
  Ticks(1);
  EXPECT_EQ(Shown(), (Frames{3, 3, 1}));
  ExpectState(kReplaying);
}

TEST_F(RecordPlayerTest, TogglingDuringAReplayChangesOnlyTheEnd) {
  Load(3, true);
  player_.Start();
  Ticks(1);
  player_.ToggleCyclic();
  ExpectState(kReplaying);
  Ticks(5);
  EXPECT_EQ(Shown(), (Frames{1, 2, 3}));
  ExpectState(kPaused);
}

TEST_F(RecordPlayerTest, StepsAndJumps) {
  enum Op { First, Last, Next, Previous };
  struct Case {
    bool cyclic;
    int from;
    PlayerState state;
    Op op;
    int frame;
    PlayerState after;
  } cases[] = {
      {true, 5, kReplaying, Next, 1, kPaused},     {false, 5, kPaused, Next, 5, kPaused},
      {false, 4, kReplaying, Next, 5, kPaused},    {false, 2, kStopped, Next, 3, kStopped},
      {true, 1, kPaused, Previous, 1, kPaused},    {false, 1, kStopped, Previous, 1, kStopped},
      {true, 3, kReplaying, Previous, 2, kPaused}, {true, 3, kReplaying, Last, 5, kReplaying},
      {false, 3, kReplaying, Last, 5, kPaused},    {false, 3, kStopped, Last, 5, kPaused},
      {true, 3, kReplaying, First, 1, kReplaying}, {false, 4, kPaused, First, 1, kPaused},
  };
  for (const Case& c : cases) {
    Load(5, c.cyclic);
    item_.CurrentFrame = static_cast<std::int16_t>(c.from);
    player_.SetState(c.state);
    Shown();
    switch (c.op) {
      case First: player_.First(); break;
      case Last: player_.Last(); break;
      case Next: player_.Next(); break;
      case Previous: player_.Previous(); break;
    }
    SCOPED_TRACE(testing::Message() << "cyclic " << c.cyclic << " from " << c.from << " op " << c.op);
    EXPECT_EQ(Shown(), (Frames{c.frame}));
    ExpectState(c.after);
  }
}

TEST_F(RecordPlayerTest, TheUsersSliderMoveIsClamped) {
  struct Case {
    bool cyclic;
    int to, frame;
    PlayerState after;
  } cases[] = {{true, 7, 7, kReplaying},  {true, 99, 1, kReplaying}, {true, 0, 1, kReplaying},
               {false, 99, 10, kPaused}, {false, -4, 1, kReplaying}, {false, 10, 10, kPaused}};
  for (const Case& c : cases) {
    Load(10, c.cyclic);
    item_.CurrentFrame = 4;
    player_.Start();
    Shown();
    player_.GoTo(c.to);
    SCOPED_TRACE(testing::Message() << "cyclic " << c.cyclic << " to " << c.to);
    EXPECT_EQ(Shown(), (Frames{c.frame}));
    ExpectState(c.after);
  }
  // A replay goes on from where the slider put it.
  Load(10, true);
  player_.Start();
  player_.GoTo(7);
  Shown();
  Ticks(1);
  EXPECT_EQ(Shown(), (Frames{8}));
}

TEST_F(RecordPlayerTest, SliderPressPausesAndReleaseResumes) {
  Load(10, false);
  player_.Start();
  player_.SliderPressed();
  ExpectState(kPaused);
  player_.GoTo(6);
  player_.SliderReleased();
  ExpectState(kReplaying);
  EXPECT_EQ(Frame(), 6);
  // Let go on the last frame of a single pass: the pass starts again at frame 1.
  player_.SliderPressed();
  player_.GoTo(10);
  Shown();
  player_.SliderReleased();
  ExpectState(kReplaying);
  EXPECT_EQ(Shown(), (Frames{1}));
  // Pressed and let go while paused: the replay stays paused.
  player_.Pause();
  player_.SliderPressed();
  player_.SliderReleased();
  ExpectState(kPaused);
}

TEST_F(RecordPlayerTest, IntervalButtonSteps) {
  struct Step {
    double from;
    bool up;
    double to;
  } steps[] = {{1.0, true, 1.001}, {1.0, false, 0.999}, {1.005, true, 1.015}, {1.005, false, 0.995},
               {60, true, 60},     {0.001, false, 0.001}};
  Load(5, true);
  for (const Step& s : steps) {
    item_.ReplayInterval = s.from;
    player_.PressInterval(s.up);
    player_.ReleaseInterval();
    EXPECT_NEAR(item_.ReplayInterval, s.to, 1e-9) << s.from << " " << s.up;
    EXPECT_EQ(interval_, item_.ReplayInterval);
  }
  player_.DefaultInterval();
  EXPECT_EQ(item_.ReplayInterval, 0.05);
  EXPECT_EQ(interval_, 0.05);
}

// Held from 0.05 s: one unit at the press, five idle ticks, then 2, 5, 10, 20 and 50 units a tick.
TEST_F(RecordPlayerTest, HeldIntervalButtonAccelerates) {
  Load(5, true);
  player_.PressInterval(true);
  EXPECT_NEAR(item_.ReplayInterval, 0.051, 1e-9);
  std::vector<int> units, expected;
  double last = item_.ReplayInterval;
  for (int t = 1; t <= 52; ++t) {
    clock_.Advance(100);
    units.push_back(static_cast<int>(std::lround((item_.ReplayInterval - last) / 0.001)));
    last = item_.ReplayInterval;
    expected.push_back(t <= 5 ? 0 : t <= 10 ? 2 : t <= 15 ? 5 : t <= 20 ? 10 : t <= 50 ? 20 : 50);
  }
  EXPECT_EQ(units, expected);
  EXPECT_EQ(interval_, item_.ReplayInterval);
  player_.ReleaseInterval();
  EXPECT_FALSE(player_.IntervalHeld());
  clock_.Advance(500);
  EXPECT_EQ(item_.ReplayInterval, last);
  // Down from 2 s a held button steps in hundredths, and a new press starts slow again.
  item_.ReplayInterval = 2.0;
  player_.PressInterval(false);
  clock_.Advance(700);
  player_.ReleaseInterval();
  EXPECT_NEAR(item_.ReplayInterval, 2.0 - 0.01 - 2 * 2 * 0.01, 1e-9);
}

TEST_F(RecordPlayerTest, ANewIntervalReachesTheFrameTimerAtTheNextStart) {
  Load(5, true);
  player_.Start();
  player_.Pause();
  player_.PressInterval(true);
  player_.ReleaseInterval();
  EXPECT_EQ(player_.FramePeriodMs(), 50);
  player_.Start();
  EXPECT_EQ(player_.FramePeriodMs(), 51);
  // Out of range from outside: taken at the bound.
  item_.ReplayInterval = 1e6;
  player_.Start();
  EXPECT_EQ(item_.ReplayInterval, 60.0);
  EXPECT_EQ(player_.FramePeriodMs(), 60000);
}

TEST_F(RecordPlayerTest, RestoreBringsFiledValuesInRange) {
  Load(5, false);
  item_.HasFrames = true;
  item_.Samples.resize(2 * kRecordFrameSize);  // fewer frames held than LastFrame says
  item_.CurrentFrame = 99;
  item_.ReplayState = 1;
  item_.ReplayInterval = std::nan("");
  player_.Restore();
  EXPECT_EQ(item_.ReplayInterval, 0.05);
  EXPECT_EQ(interval_, 0.05);
  EXPECT_EQ(Shown(), (Frames{2}));
  EXPECT_EQ(state_, kPaused);
  // Without frames nothing is shown.
  Load(5, false);
  player_.Restore();
  EXPECT_TRUE(Shown().empty());
}

TEST_F(RecordPlayerTest, HaltPausesAndLeavesNoTimerOn) {
  Load(5, true);
  player_.Start();
  player_.Halt();
  ExpectState(kPaused);
  player_.Stop();
  player_.PressInterval(true);
  player_.Halt();
  EXPECT_FALSE(player_.IntervalHeld());
  ExpectState(kStopped);
}

TEST_F(RecordPlayerTest, WithoutAnItemNothingHappens) {
  RecordPlayer player([] { return nullptr; });
  player.Start();
  player.Next();
  player.GoTo(3);
  player.PressInterval(true);
  EXPECT_EQ(player.State(), kStopped);
  EXPECT_FALSE(player.FrameTimerOn());
  EXPECT_FALSE(player.IntervalHeld());
}

}  // namespace
