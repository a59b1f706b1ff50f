#include "transfer/TransferRun.h"

#include <QEventLoop>
#include <QPointer>
#include <QProgressBar>
#include <cmath>
#include <map>

#include "core/FrameHooks.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringFunc.h"
#include "transfer/TransferReads.h"
#include "transfer/TransferRunner.h"
#include "transfer/frmPrgress.h"

namespace tv {
namespace {

struct RunnerState {
  std::map<std::int32_t, TransferOperation> operations;
  QPointer<frmPrgress> window;
  int messagesAtStart = 0;
  bool failureReported = false;
};

RunnerState& Runner() {
  static RunnerState state;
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

QWidget* WaveWindowOf(int slot) {
  if (slot < 0 || slot >= kWaveSlots) return nullptr;
  return Sheet().WaveWindows[static_cast<size_t>(slot)];
}

QWidget* WaveProgressBox(int slot) {
  QWidget* w = WaveWindowOf(slot);
  return w ? w->findChild<QWidget*>(QStringLiteral("picRefreshProgress")) : nullptr;
}

bool ValidKind(TransferKind kind, int itemIndex) {
  return kind != TransferKind::WaveformRead || (itemIndex >= 0 && itemIndex < kWaveSlots);
}

}  // namespace

TransferResultsRecord& TransferResults() {
  static TransferResultsRecord results;
  return results;
}

TransferStatus RunTransfer(TransferKind kind, int itemIndex) {
  TransferState& t = Transfer();
  if (t.TransferRunning || !Link().Connected || !ValidKind(kind, itemIndex)) return TransferStatus::Refused;
  RunnerState& r = Runner();
  r.messagesAtStart = MessagesShown();
  r.failureReported = false;

  // Making the window runs its load, which arms the run and sets TransferRunning.
  auto* window = new frmPrgress(MainWindowWidget());
  r.window = window;
  const QString caption = Caption(kind, Language());
  if (!caption.isEmpty()) window->setWindowTitle(caption);
  t.TransferOp = static_cast<std::int32_t>(kind);
  if (kind == TransferKind::WaveformRead) t.TransferItemIndex = itemIndex;
  t.TransferDone = false;

  if (kind == TransferKind::WaveformRead) {
    // The runner stays hidden: the progress shows in the Wave window's box.
    if (QWidget* box = WaveProgressBox(itemIndex)) box->show();
    t.WaveProgress = 1;
    ShowTransferWaveProgress();
  } else {
    if (kind == TransferKind::WaveDataCh1 || kind == TransferKind::WaveDataCh2 || kind == TransferKind::WaveDataLa)
      window->SetBarValue(1);
    window->show();
  }

  TransferStatus status = TransferStatus::Failed;
  QEventLoop loop;
  QObject::connect(window, &frmPrgress::finished, &loop, [&] {
    status = window->Status();
    loop.quit();
  });
  // A window taken down with its owner ends the wait as a failed run.
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  const QPointer<frmPrgress> guard(window);
  window->Arm();
  if (guard && !t.TransferDone) loop.exec();
  if (!t.TransferDone) {
    t.TransferDone = true;
    t.TransferRunning = false;
  }
  r.window = nullptr;
  return status;
}

void SetTransferOperation(TransferKind kind, TransferOperation operation) {
  auto& ops = Runner().operations;
  if (operation) ops[static_cast<std::int32_t>(kind)] = std::move(operation);
  else ops.erase(static_cast<std::int32_t>(kind));
}

bool RunTransferOperation(std::int32_t op) {
  auto& ops = Runner().operations;
  if (const auto it = ops.find(op); it != ops.end()) return it->second();
  // The instrument reads stand for kinds 1..6 until something else is installed for them.
  if (const TransferOperation read = BuiltInRead(op)) return read();
  return true;
}

frmPrgress* RunnerWindow() { return Runner().window; }
QWidget* TransferWindow() { return Runner().window; }

void SetTransferBar(double value) {
  if (frmPrgress* w = RunnerWindow()) {
    w->SetBarValue(value);
    w->ProgressBar1->repaint();
  }
}

double TransferBar() {
  const frmPrgress* w = RunnerWindow();
  return w ? w->BarValue() : 0;
}

void SetTransferTicker(bool on) {
  frmPrgress* w = RunnerWindow();
  if (!w) return;
  if (on) w->Timer2.start();
  else w->Timer2.stop();
}

void SetTransferTickerInterval(int ms) {
  if (frmPrgress* w = RunnerWindow()) w->Timer2.setInterval(ms);
}

void TransferTick() {
  TransferState& t = Transfer();
  frmPrgress* w = RunnerWindow();
  if (w) SetTransferBar(static_cast<double>(w->BarValue()) + t.ProgressStep);
  if (t.TransferOp != static_cast<int>(TransferKind::WaveformRead) || !t.TransferRunning) return;
  int progress = t.WaveProgress + t.ProgressStep;
  if (progress > t.ProgressCeiling) progress = static_cast<int>(std::nearbyint(t.ProgressCeiling));
  if (progress > 100) progress = 100;
  t.WaveProgress = static_cast<std::int16_t>(progress);
  ShowTransferWaveProgress();
}

void ShowTransferWaveProgress() {
  ShowWaveProgress(WaveWindowOf(Transfer().TransferItemIndex), Transfer().WaveProgress);
}

void HideWaveProgressBox(int slot) {
  if (QWidget* box = WaveProgressBox(slot)) box->hide();
}

bool ReportTransferFailure(const QString& text) {
  RunnerState& r = Runner();
  // A box shown by the link during this run has already said what failed.
  if (!r.failureReported && MessagesShown() == r.messagesAtStart) {
    const frmPrgress* w = RunnerWindow();
    ShowMessage(text, w ? w->windowTitle() : QStringLiteral("Progress"), MsgButtons::Ok, MsgIcon::Exclamation);
  }
  r.failureReported = true;
  return false;
}

QString NoReplyText(const QString& query) {
  return ByLanguage("示波器没有回应“%1”。", "The oscilloscope did not answer \"%1\".").arg(query);
}

QString BadReplyText(const QString& query) {
  return ByLanguage("示波器对“%1”的回应无效。", "The oscilloscope's reply to \"%1\" is not valid.").arg(query);
}

QString LinkLostText() {
  return ByLanguage("与示波器的连接已断开。", "The connection to the oscilloscope was lost.");
}

bool ReportNoReply(const QString& query) { return ReportTransferFailure(NoReplyText(query)); }

std::function<void(int nodeId, const QString& text)>& ControllerNodeTextHook() {
  static std::function<void(int, const QString&)> hook;
  return hook;
}

}  // namespace tv
