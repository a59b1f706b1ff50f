#pragma once
// The requester's side of the transfer runner ("Progress"): the process-wide request fields,
// the result buffers, and one call that performs the whole hand-over. A requester checks its own
// preconditions, calls RunTransfer, and takes the buffers over only when its run is Done.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

#include "link/LinkResult.h"
#include "model/MeasureItem.h"
#include "model/TransferState.h"

class QWidget;

namespace tv {

enum class TransferKind : std::int32_t {
  MeasureCh1 = 1,
  MeasureCh2 = 2,
  WaveDataCh1 = 3,
  WaveDataCh2 = 4,
  WaveDataLa = 5,
  WaveformRead = 6,
  SetupUpload = 22,
  SetupDownload = 23,
};

// How a run ended. Refused: nothing was started (no link, or another transfer is running).
// Failed: the run went to its end but a step failed; the item and the buffers hold what they held
// before, and the user has been told once.
enum class TransferStatus { Succeeded, Failed, Refused };

// What ended a run: Done, Refused, or the failure that stopped it.
enum class TransferEnd {
  Done,
  TimedOut,    // the instrument did not answer in time
  BadReply,    // a reply that cannot be used
  ShortBlock,  // a block shorter than announced or than the read needs
  LinkDown,    // the link was lost
  Refused,     // nothing was started
};

// A run's (or one operation's) outcome. A failure carries whether the user has been told already
// (by the link, or by the operation itself) and, when not, the text that tells them.
struct TransferResult {
  TransferEnd end = TransferEnd::Done;
  bool told = false;
  QString text;

  explicit operator bool() const { return end == TransferEnd::Done; }
  TransferStatus status() const {
    return end == TransferEnd::Done ? TransferStatus::Succeeded
           : end == TransferEnd::Refused ? TransferStatus::Refused
                                         : TransferStatus::Failed;
  }
};

// What a successful run leaves for its requester.
struct TransferResultsRecord {
  MeasureTable MeasureResults{};
  QString TransferHeader;
  QStringList VoltageColumn;  // entries 0..TransferRows
  QStringList TimeColumn;
  std::int32_t TransferRows = 0;
};

TransferResultsRecord& TransferResults();

// Runs one transfer as steps of the job that calls it: sets the caption and the request fields,
// shows the "Progress" window (hidden for a waveform read, whose progress shows in the Wave window
// of `itemIndex`), runs the runner to its end and returns how it ended. A
// failure the user has not been told of yet is told by the runner as soon as its step has failed.
// Only one run at a time: a call while one is running, or without a link, is Refused.
TransferResult RunTransfer(TransferKind kind, int itemIndex = 0);

// An operation the runner performs for one kind after the trigger-status query. A failed step
// ends it with that failure, its target left as it was. Kinds 1..6 run the runner's instrument
// reads unless something else is installed for them (an empty operation puts the read back); the
// DSO Controller installs the setup upload and download (22, 23). Any other kind runs nothing and
// completes.
using TransferOperation = std::function<TransferResult()>;
void SetTransferOperation(TransferKind kind, TransferOperation operation);

// The runner's progress bar (0..100) during a run; a value above 100 is refused and the bar keeps
// its value. Outside a run both do nothing (0).
void SetTransferBar(double value);
double TransferBar();

// ---- For the operations ---------------------------------------------------------------------
// The ticker: while on, every tick raises the bar by ProgressStep (and, in a waveform read, the
// Wave window's percentage up to ProgressCeiling). Off outside a run.
void SetTransferTicker(bool on);
void SetTransferTickerInterval(int ms);
// One tick of the ticker, as the timer runs it.
void TransferTick();
// The Wave window of the run's slot shows WaveProgress (kind 6 only).
void ShowTransferWaveProgress();

// A failed step as the result of its operation: the link's fault (and whether the link told the
// user), or a fault of the operation's own, with the text that tells the user when nobody has.
TransferResult TransferFailure(const LinkResult& link, const QString& text);
TransferResult TransferFailure(TransferEnd end, const QString& text, bool told = false);

// The runner window while a run is on (tests look at it), else null.
QWidget* TransferWindow();

// The DSO Controller sets this so that a waveform read in X-Y format can show a channel's
// Display node switched on (node id, full node text); unset, nothing is shown.
std::function<void(int nodeId, const QString& text)>& ControllerNodeTextHook();

}  // namespace tv
