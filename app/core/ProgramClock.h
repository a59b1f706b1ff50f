#pragma once
// The program's one clock. Every pause and every time-out of the program goes through it, so that
// tests can run the specified pauses on virtual time.
//
// Time-outs of the instrument link are counted in ticks of the main window's 100 ms timer; a
// tick here is those 100 ms.

#include <QObject>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <vector>

class QTimer;

namespace tv {

constexpr int kTickMs = 100;

class ClockTimer;

class ProgramClock {
 public:
  virtual ~ProgramClock() = default;

  // Milliseconds since the clock started.
  virtual qint64 NowMs() = 0;

  // A blocking pause that processes no events (the pause after every command).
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
};

// The clock in force; the real one unless a test installed another.
ProgramClock& Clock();

// Installs `clock` (not owned) as the clock in force; nullptr restores the real clock.
void SetClock(ProgramClock* clock);

// The real clock: a monotonic timer, QThread sleeps and local event loops.
ProgramClock& RealClock();

// Virtual time for tests: pauses advance the clock at once. A wait still processes events and
// gives peers (a pseudo-terminal, a socket) up to `realMsPerTick` real milliseconds per tick to
// answer, so an exchange with a live emulator works while silences cost almost nothing.
class VirtualClock : public ProgramClock {
 public:
  explicit VirtualClock(int realMsPerTick = 5) : realMsPerTick_(realMsPerTick) {}
  qint64 NowMs() override { return now_; }
  void Sleep(int ms) override;
  void WaitEvents(int ms) override;
  bool WaitUntil(const std::function<bool()>& done, int ticks) override;
  void Notify() override;
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override;
  void Advance(qint64 ms) {
    now_ += ms;
    FireDueTimers();
  }

 private:
  friend class ClockTimer;
  struct PendingTimer {
    qint64 due;
    QPointer<ClockTimer> timer;
    quint64 serial;
  };
  // Hands every timer whose time has come to the event loop (it fires from there, never inside
  // the pause that moved the clock).
  void FireDueTimers();

  qint64 now_ = 0;
  int realMsPerTick_;
  bool notified_ = false;
  std::vector<PendingTimer> timers_;
};

// A one-shot timer on the program clock: real milliseconds under the real clock; under a virtual
// clock it fires, from the event loop, once that clock's time has reached it. A wait between two
// steps that must run in virtual time in tests (an automatic refresh interval) uses it instead of
// a QTimer.
class ClockTimer : public QObject {
  Q_OBJECT
 public:
  explicit ClockTimer(QObject* parent = nullptr);
  ~ClockTimer() override;
  // (Re)arms the timer `ms` milliseconds from now on the clock in force.
  void start(int ms);
  void stop();
  bool isActive() const { return active_; }

 signals:
  void timeout();

 private:
  friend class VirtualClock;
  void Fire(quint64 serial);

  QTimer* real_;
  bool active_ = false;
  quint64 serial_ = 0;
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
