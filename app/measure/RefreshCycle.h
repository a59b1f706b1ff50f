#pragma once
// The refresh cycle of the Measure, Wave Data and Wave windows: a press loads once ("Single") or starts
// an automatic refresh ("Auto") that loads, waits one refresh interval from the end of that load
// on a one-shot timer, and loads again, until a second press, the unload of any window of the
// kind, the link going down or another transfer found running at an arm. Nothing waits between
// loads: an idle cycle is one armed timer.

#include <QObject>
#include <QPointer>

class QWidget;

namespace tv {

class ClockTimer;

enum class RefreshKind { Measure, Data, Wave };

// The process-wide refresh flags. Only one item kind refreshes automatically at a time: a press
// does nothing while another kind's automatic refresh runs.
struct RefreshFlags {
  bool WaveAutoRefresh = false;
  bool MeasureAutoRefresh = false;
  bool DataAutoRefresh = false;
  bool MeasureLoading = false;        // a load started by a Measure Refresh press runs
  bool DataLoading = false;
  bool WaveLoading = false;
  int MeasureRefreshSlot = 0;         // slot of the last press that did not stop its own cycle
  int DataRefreshSlot = 0;
  int WaveRefreshSlot = 0;
  bool MeasureRefreshRestore = false; // a press puts its button back only while this holds
  bool DataRefreshRestore = false;
  bool WaveRefreshOwnerOpen = false;  // (no window of the kind unloaded since the press)

  bool& AutoRefresh(RefreshKind kind) { return Pick(kind, MeasureAutoRefresh, DataAutoRefresh, WaveAutoRefresh); }
  bool& Loading(RefreshKind kind) { return Pick(kind, MeasureLoading, DataLoading, WaveLoading); }
  int& RefreshSlot(RefreshKind kind) { return Pick(kind, MeasureRefreshSlot, DataRefreshSlot, WaveRefreshSlot); }
  bool& RefreshRestore(RefreshKind kind) {
    return Pick(kind, MeasureRefreshRestore, DataRefreshRestore, WaveRefreshOwnerOpen);
  }
  // Another kind refreshes automatically.
  bool OtherAuto(RefreshKind kind) const {
    return (kind != RefreshKind::Measure && MeasureAutoRefresh) || (kind != RefreshKind::Data && DataAutoRefresh) ||
           (kind != RefreshKind::Wave && WaveAutoRefresh);
  }

 private:
  template <class T>
  static T& Pick(RefreshKind kind, T& measure, T& data, T& wave) {
    return kind == RefreshKind::Measure ? measure : kind == RefreshKind::Data ? data : wave;
  }
};

// A window of the kind does not close while a transfer runs or a load of its kind waits: the
// waiting code still uses its window.
bool RefreshCloseRefused(RefreshKind kind);

// What the cycle needs of a refresh window (frmMeasure, frmData, frmWave).
class RefreshTarget {
 public:
  virtual ~RefreshTarget() = default;
  virtual int RefreshSlotOf() const = 0;  // the window's slot
  virtual void LoadOnce() = 0;            // one load of the window's item
  virtual void ShowStopPictures(bool stop) = 0;
  virtual void SetRefreshEnabled(bool enabled) = 0;
};

class RefreshCycle : public QObject {
  Q_OBJECT
 public:
  // A Refresh press (button or F5) in `window`, a QWidget that is a RefreshTarget.
  void Press(QWidget* window);
  // The unload of a window of this kind: ends a running automatic refresh.
  void WindowUnloaded(QWidget* window);
  // An automatic refresh waits for its next load.
  bool Waiting() const;

 private:
  friend class RefreshCycles;
  RefreshCycle(RefreshKind kind, RefreshFlags& flags, QObject* parent);
  // The AutoRefreshing flag of the item in `slot` of this kind; a slot outside the table has none.
  bool* ItemFlag(int slot);
  bool ItemAutoRefreshing(int slot);
  void SetItemAutoRefreshing(int slot, bool on);
  void Restore(QWidget* window);
  // One load of `window` for a single refresh.
  void LoadSingle(QWidget* window);
  void LoadStep();
  void Arm();
  void TimerFired();
  void Finish();

  RefreshKind kind_;
  RefreshFlags& flags_;        // the owner's
  QPointer<QWidget> running_;  // the window of the automatic refresh
  int runningSlot_ = -1;
  ClockTimer* timer_;
};

// The refresh subsystem's process-wide state: the flags and the cycle of each kind, kept together
// in one object that the application object owns.
class RefreshCycles : public QObject {
  Q_OBJECT
 public:
  RefreshFlags Flags;
  RefreshCycle& Of(RefreshKind kind) { return *cycles_[static_cast<int>(kind)]; }

 private:
  friend RefreshCycles& Refreshes();
  explicit RefreshCycles(QObject* parent);

  RefreshCycle* cycles_[3];  // children, by RefreshKind
};

// The one RefreshCycles, made at first use as a child of the application object.
RefreshCycles& Refreshes();

}  // namespace tv
