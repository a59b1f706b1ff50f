#pragma once
// A repeating or one-shot timer whose ticks come from the program clock in force when it is
// started: a precise QTimer on the real clock, and under a VirtualClock (tests) ticks that fire
// as the test advances virtual time (VirtualClock::Advance, WaitEvents). Windows that step
// something on a timer (a replay, an auto-repeat) use it so their tests run in virtual time.

#include <QObject>
#include <QTimer>

namespace tv {

class VirtualClock;

class ClockTimer : public QObject {
  Q_OBJECT
 public:
  explicit ClockTimer(QObject* parent = nullptr);
  ~ClockTimer() override;

  void setInterval(int ms) { interval_ = ms < 0 ? 0 : ms; }
  int interval() const { return interval_; }
  void setSingleShot(bool single) { single_ = single; }
  bool isSingleShot() const { return single_; }
  bool isActive() const { return virtual_ ? true : real_.isActive(); }

  void start();
  void start(int ms) { setInterval(ms); start(); }
  void stop();

 signals:
  void timeout();

 private:
  friend class VirtualClock;
  void Fire();

  int interval_ = 0;
  bool single_ = false;
  QTimer real_;
  VirtualClock* virtual_ = nullptr;  // the clock whose time drives it, while active under one
  qint64 due_ = 0;
  quint64 order_ = 0;  // start order: timers due at the same moment fire in it
};

}  // namespace tv
