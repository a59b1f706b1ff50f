/*
 * Carries a transfer request from the requester to a runner and back. RunTransfer refuses or
 * accepts the request, builds a runner and its window, fills the shared request fields, then
 * blocks until the runner has ended and returns its result. In the middle of that run the runner
 * calls back into RunTransferOperation, which picks the work by the code held in the shared state.
 * The small free functions let that work reach the current runner without holding a pointer to it,
 * and do nothing when there is none.
 */
#include "transfer/TransferRun.h"

#include <QPointer>
#include <map>

#include "core/FrameHooks.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringFunc.h"
#include "transfer/TransferReads.h"
#include "transfer/TransferRunner.h"
#include "transfer/frmPrgress.h"

namespace tv {
namespace {

struct RunRegistry {
  // Keyed by the plain number because the runner looks operations up with the integer held in
  // TransferOp.
  std::map<std::int32_t, TransferOperation> operations;
  // A guarded pointer: it turns null by itself if the window is destroyed during the run.
  QPointer<frmPrgress> window;
};

RunRegistry& Runs() {
  static RunRegistry state;
  return state;
}

// The caption each requester gives the window; none under a language other than 0 and 1.
QString Caption(TransferKind kind, int language) {
  if (language != 0 && language != 1) return {};
  switch (kind) {
    case TransferKind::MeasureCh1:
    case TransferKind::MeasureCh2: return ByLanguage(language, "测量数据下载中...", "Measure Data Loading...");
    case TransferKind::WaveDataCh1:
    case TransferKind::WaveDataCh2:
    case TransferKind::WaveDataLa: return ByLanguage(language, "波形数据的数据下载中...", "Wave Data Data Loading...");
    case TransferKind::WaveformRead: return ByLanguage(language, "波形数据数据下载中...", "Waveform Data Loading...");
    case TransferKind::SetupUpload: return ByLanguage(language, "数据上传中...", "Data Uploading...");
    case TransferKind::SetupDownload: return ByLanguage(language, "数据下载中...", "Data Downloading...");
  }
  return {};
}

// The range test comes before the cast, since a negative slot would turn into a huge index.
QWidget* WaveWindowOf(int slot) {
  if (slot < 0 || slot >= kWaveSlots) return nullptr;
  return Sheet().WaveWindows[static_cast<size_t>(slot)];
}

// The progress box "picRefreshProgress" of the Wave window of `slot`, when it has one.
QWidget* WaveProgressBox(int slot) {
  QWidget* w = WaveWindowOf(slot);
  return w ? w->findChild<QWidget*>(QStringLiteral("picRefreshProgress")) : nullptr;
}

// The slot matters to a waveform read alone; other kinds pass with whatever index they were given.
bool ValidKind(TransferKind kind, int itemIndex) {
  return kind != TransferKind::WaveformRead || (itemIndex >= 0 && itemIndex < kWaveSlots);
}

}  // namespace

TransferResultsRecord& TransferResults() {
  static TransferResultsRecord results;
  return results;
}

TransferResult RunTransfer(TransferKind kind, int itemIndex) {
  // Tested before a window or a field is touched, so a refused call leaves the running transfer's
  // request intact.
  if (!TransferRunner::CanStart() || !ValidKind(kind, itemIndex)) return {TransferEnd::Refused, false, {}};
  TransferState& t = Transfer();
  TransferRunner runner;
  // The window shows this run and goes with its end.
  auto* window = new frmPrgress(MainWindowWidget(), runner);
  Runs().window = window;
  const QString caption = Caption(kind, Language());
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  runner.Start(window->windowTitle());
  // Must be set before RunToEnd, because the runner reads the code from the shared state after its
  // status query.
  t.TransferOp = static_cast<std::int32_t>(kind);
  if (kind == TransferKind::WaveformRead) t.TransferItemIndex = itemIndex;
  t.TransferDone = false;

  if (kind == TransferKind::WaveformRead) {
    // The window stays hidden: the Wave window shows the progress in its box until the read is over.
    QObject::connect(&runner, &TransferRunner::progress, &runner,
                     [itemIndex](float, int percent) { ShowWaveProgress(WaveWindowOf(itemIndex), percent); });
    // Finishing is entered before the closing pause, so the box disappears as soon as the read is
    // over, not when the run is Done.
    QObject::connect(&runner, &TransferRunner::stateChanged, &runner, [itemIndex](TransferRunner::State s) {
      if (s != TransferRunner::State::Finishing) return;
      if (QWidget* box = WaveProgressBox(itemIndex)) box->hide();
    });
    if (QWidget* box = WaveProgressBox(itemIndex)) box->show();
    // Set first and then announced, so the box starts at 1 percent instead of the previous read's
    // last value.
    t.WaveProgress = 1;
    runner.ShowWaveProgress();
  } else {
    if (kind == TransferKind::WaveDataCh1 || kind == TransferKind::WaveDataCh2 || kind == TransferKind::WaveDataLa)
      runner.SetBarValue(1);
    window->show();
  }

  runner.RunToEnd();
  Runs().window = nullptr;
  return runner.result();
}

void SetTransferOperation(TransferKind kind, TransferOperation operation) {
  auto& ops = Runs().operations;
  // An empty operation removes the entry rather than storing it; a stored empty function would be
  // found by the lookup and throw when called.
  if (operation) ops[static_cast<std::int32_t>(kind)] = std::move(operation);
  else ops.erase(static_cast<std::int32_t>(kind));
}

TransferResult RunTransferOperation(std::int32_t op) {
  auto& ops = Runs().operations;
  // An installed operation wins over the built-in read of the same kind.
  if (const auto it = ops.find(op); it != ops.end()) return it->second();
  // The instrument reads stand for kinds 1..6 until something else is installed for them.
  if (const TransferOperation read = BuiltInRead(op)) return read();
  return {};
}

QWidget* TransferWindow() { return Runs().window; }

void SetTransferBar(double value) {
  if (TransferRunner* r = TransferRunner::Current()) r->SetBarValue(value);
}

double TransferBar() {
  const TransferRunner* r = TransferRunner::Current();
  return r ? r->BarValue() : 0;
}

void SetTransferTicker(bool on) {
  if (TransferRunner* r = TransferRunner::Current()) r->SetTicker(on);
}

void SetTransferTickerInterval(int ms) {
  if (TransferRunner* r = TransferRunner::Current()) r->SetTickerInterval(ms);
}

void TransferTick() {
  if (TransferRunner* r = TransferRunner::Current()) r->Tick();
}

void ShowTransferWaveProgress() {
  if (TransferRunner* r = TransferRunner::Current()) r->ShowWaveProgress();
}

std::function<void(int nodeId, const QString& text)>& ControllerNodeTextHook() {
  static std::function<void(int, const QString&)> hook;
  return hook;
}

}  // namespace tv
