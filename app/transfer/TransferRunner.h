#pragma once
// The transfer runner ("Progress") without its window: one run of the operation that TransferOp
// names, as one job's steps; its pauses are the job's (on the link thread).
//
//   Idle --Start--> Armed --RunToEnd: 100 ms--> Querying --> Operating --> Finishing --200 ms--> Done
//
// Armed sets TransferRunning; Querying asks ":TRIGGER:STATUS?" (no reply ends the run); Operating
// runs the operation and tells the user of a failure nobody has told them of yet; Done sets
// TransferDone, then clears TransferRunning. The bar, the Wave window's percentage and the end
// are signals: the "Progress" window and the Wave window only show them. A start while another
// run is on, or without a link, ends at once as Refused.

#include <QObject>
#include <QString>
#include <cstdint>

#include "core/ClockTimer.h"
#include "transfer/TransferRun.h"

namespace tv {

class TransferRunner : public QObject {
  Q_OBJECT
 public:
  enum class State { Idle, Armed, Querying, Operating, Finishing, Done };

  explicit TransferRunner(QObject* parent = nullptr);
  ~TransferRunner() override;
  TransferRunner(const TransferRunner&) = delete;
  TransferRunner& operator=(const TransferRunner&) = delete;

  // A run may start: none is on and the link is up.
  static bool CanStart();
  // Idle -> Armed, or straight to Done as Refused. `title` heads the boxes that tell of a failure.
  void Start(const QString& title);
  // Armed -> Done: the run, as steps of the job that calls it (it returns at the end).
  void RunToEnd();

  State state() const { return state_; }
  bool done() const { return state_ == State::Done; }
  // How the run ended (Done state); Done until then.
  const TransferResult& result() const { return result_; }

  // The bar's value is a single-precision number; a value outside 0..100 is refused and the bar
  // keeps its value.
  float BarValue() const { return bar_; }
  void SetBarValue(double value);
  // Reports WaveProgress as it stands.
  void ShowWaveProgress();

  // The ticker: while on, every tick raises the bar by ProgressStep, and in a running waveform
  // read WaveProgress too, up to ProgressCeiling and 100. Its ticks are counted on the program
  // clock: those that fell due while a wait held the events back (a pause that blocks, a bulk
  // read) are counted when it next fires, or when it is switched off.
  void SetTicker(bool on);
  void SetTickerInterval(int ms);
  // One tick.
  void Tick();

  // The runner between its start and its end, else null.
  static TransferRunner* Current();

 signals:
  // The bar's value and WaveProgress, after either changed (or was shown again).
  void progress(float bar, int wavePercent);
  void stateChanged(tv::TransferRunner::State state);
  // The run is over: TransferDone is set and TransferRunning cleared.
  void finished();

 private:
  void Enter(State state);
  void Run();  // Querying and Operating
  void Finish();
  void TickerFired();
  // The ticks due since the last one counted, now counted.
  int DueTicks();
  void Step(int ticks);

  State state_ = State::Idle;
  TransferResult result_;
  QString title_;
  float bar_ = 0;
  ClockTimer ticker_;
  qint64 tickedAt_ = 0;  // program-clock time up to which the ticker's ticks are counted
};

// ---- For the operations ---------------------------------------------------------------------

// Runs the operation installed for `op`; an uninstalled kind runs nothing and succeeds.
TransferResult RunTransferOperation(std::int32_t op);

// The failure texts of the current language.
QString NoReplyText(const QString& query);
QString BadReplyText(const QString& query);
// A command of the transfer that could not go out while the link stayed up.
QString NotSentText(const QString& command);
QString LinkLostText();

}  // namespace tv
