#pragma once
// The program's one clock. Every pause and every time-out of the program goes through it, so that
// tests can run the specified pauses on virtual time. Its waits run on the link thread (the
// instrument's exchanges); the window thread never waits on it, but for the virtual clock of tests
// that run a job's exchanges where the job stands.
//
// Time-outs of the instrument link are counted in ticks of 100 ms, which each wait keeps by
// itself: no timer runs while nothing waits.

#include <QtGlobal>
#include <functional>

namespace tv {

constexpr int kTickMs = 100;
constexpr int kBusyPointerMs = 300;

class ProgramClock {
 public:
  virtual ~ProgramClock() = default;

  // Milliseconds since the clock started.
  virtual qint64 NowMs() = 0;

  // A pause of exactly `ms` (the pause after every command): it waits on the calling thread's event
  // loop, and nothing ends it early.
  virtual void Sleep(int ms) = 0;

  // A pause that keeps processing user-interface events (a local event loop, never a spin).
  virtual void WaitEvents(int ms) = 0;

  // Processes events until `done()` is true or `ticks` ticks have passed; true when `done()` held.
  // `done` is tested after every wake-up: a tick, or a call to Notify().
  virtual bool WaitUntil(const std::function<bool()>& done, int ticks) = 0;

  // Wakes every WaitUntil in progress so it tests its condition now (called when data arrives).
  virtual void Notify() = 0;

  // For a peer that cannot announce its data (a status that must be asked for): tests `done()`
  // every `intervalMs`, processing events in between, until it holds or `ticks` ticks have passed.
  virtual bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) = 0;

  // Processes events, for as long as it takes, until `done()` holds: for a caller that waits for
  // work its ClockTimers or other threads drive (the end of the program, a test). The real clock
  // waits in a local event loop, testing `done` every tick and at every Notify(); virtual time goes
  // straight on to each ClockTimer as it falls due and fires it, so the wait ends the moment the
  // work does.
  virtual void RunUntil(const std::function<bool()>& done) = 0;
};

// Waits on the event loop, whatever the clock, until `ready()` holds: for work that runs on
// another thread (a USB transfer), which calls WakeWorkWaits() when it has ended. A long wait shows
// the hourglass. Off the window thread, or once the application is quitting, it returns at once
// and the caller blocks on the work instead.
void WaitForWork(const std::function<bool()>& ready);
// Wakes every WaitForWork to test its condition again; safe from any thread.
void WakeWorkWaits();

// The clock in force; the real one unless a test installed another.
ProgramClock& Clock();

// Installs `clock` (not owned) as the clock in force; nullptr restores the real clock.
void SetClock(ProgramClock* clock);

// The real clock: a monotonic timer and local event loops ended by timers. A wait that lasts
// longer than kBusyPointerMs shows the hourglass until it ends.
ProgramClock& RealClock();

// Virtual time for tests: pauses advance the clock at once. A wait still processes events and
// gives peers (a pseudo-terminal, a socket) up to `realMsPerTick` real milliseconds per tick to
// answer, so an exchange with a live emulator works while silences cost almost nothing. Every
// wait and pause fires the ClockTimers that fall due while it lasts, in time order, as the real
// clock does: a timer's handler runs inside the pause it falls due in.
class VirtualClock : public ProgramClock {
 public:
  explicit VirtualClock(int realMsPerTick = 5) : realMsPerTick_(realMsPerTick) {}
  ~VirtualClock() override;
  qint64 NowMs() override { return now_; }
  // The time moves on by `ms`, firing the timers due on the way; events are handled once in every
  // tick of it, as they would be during the pause on the real clock.
  void Sleep(int ms) override;
  void WaitEvents(int ms) override;
  bool WaitUntil(const std::function<bool()>& done, int ticks) override;
  void Notify() override;
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override;
  void RunUntil(const std::function<bool()>& done) override;
  // Moves the time on, firing the ClockTimers that fall due on the way (core/ClockTimer.h).
  void Advance(qint64 ms);

 private:
  qint64 now_ = 0;
  int realMsPerTick_;
  bool notified_ = false;
};

// Installs a clock for the lifetime of a scope (tests).
class ScopedClock {
 public:
  explicit ScopedClock(ProgramClock& c) { SetClock(&c); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace tv
