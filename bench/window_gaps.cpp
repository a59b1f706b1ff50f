// Whether the windows keep answering while the instrument works: the longest gap between two
// ticks of a 20 ms timer on the window thread during a setup upload, 10 s of the mirror with key
// presses, a Wave refresh, a Measure automatic refresh and a USB read the instrument never
// answers, beside the same timer's longest gap on the idle event loop over the second before it
// (limit: 1.5 x that gap; a run past it runs again, up to three times, the least counting). A gap
// leaves out the time the window thread spent waiting for a core, which is the machine's load and
// not the program's. And the upload, the download and the mirror beside the limit their own
// exchanges set: the same exchanges with pauses that block, and the frame rate the mirror's
// exchanges allow (limit: 0.95 to 1.05 of it; the mirror from 0.9). All on the real clock, against the simulated
// instrument behind the driver's socket backend, as the program reaches the emulator program.
// The program exits non-zero when a figure is past its limit or was not measured.
#include "BenchReport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "../tests/support/WindowGap.h"
#include "EmulatorBench.h"
#include "EmulatorSocketBus.h"
#include "LinkJobBench.h"
#include "Instrument.h"
#include "UsbServer.h"
#include "Vexalusb.h"
#include "controller/CtrlTree.h"
#include "controller/SetupTransfer.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/LinkThread.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "measure/RefreshWindow.h"
#include "model/ControllerSettings.h"
#include "panel/frmV_Panel.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "wave/frmWave.h"

namespace {

// The real clock with pauses that block the window thread: what the link's exchanges cost with
// nothing else to do.
class BlockingPauses final : public tv::ProgramClock {
 public:
  qint64 NowMs() override { return tv::RealClock().NowMs(); }
  void Sleep(int ms) override {
    if (ms > 0) QThread::msleep(static_cast<unsigned long>(ms));
  }
  void WaitEvents(int ms) override { tv::RealClock().WaitEvents(ms); }
  bool WaitUntil(const std::function<bool()>& done, int ticks) override { return tv::RealClock().WaitUntil(done, ticks); }
  void Notify() override { tv::RealClock().Notify(); }
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override {
    return tv::RealClock().PollUntil(done, ticks, intervalMs);
  }
  void RunUntil(const std::function<bool()>& done) override { tv::RealClock().RunUntil(done); }
};

// The longest time between two ticks of a 20 ms timer of the window thread, less the time the
// thread waited for a core meanwhile, from its making.
class GapMeter {
 public:
  GapMeter() { meter_.Start(); }
  double LongestMs() { return static_cast<double>(meter_.Stop()) / 1000; }

 private:
  tvtest::WindowGapMeter meter_{20};
};

using tvbench::RunJob;
using tvbench::RunJobsOff;

// The widget application before any window of the bench is made.
struct Application {
  Application() { tvbench::EnsureApplication("bench_window_gaps", true); }
};

// The driver's socket, in a folder that goes at the program's exit (the bench itself is kept).
QTemporaryDir& SocketFolder() {
  static QTemporaryDir dir;
  return dir;
}

struct Bench : Application {
  Bench() {
    socket = dir.filePath(QStringLiteral("usb")).toStdString();
    server = tvemu::StartUsbServer(instrument, socket);
    std::vector<std::unique_ptr<vexalusb::Bus>> buses;
    buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(socket));
    vexalusb::Driver().SetBuses(std::move(buses));
    tv::SetUi(&ui);
    tv::SetClock(nullptr);
    tv::Language() = 1;
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::Frame().Settings.RefreshType = QStringLiteral("Single");
    tv::Frame().Settings.RefreshInterval = 1000;
    tv::SetControllerDefaults(tv::ControllerSettings());
    tv::ControllerSettings().Ch1Display = tv::Strings().StateWords[tv::OnWord];
    tv::ControllerSettings().Ch2Display = tv::Strings().StateWords[tv::OnWord];
    tv::CtrlTree().CtrlTreeView = &tree;
    tv::InstallSetupTransfers();
    tv::InstallMeasureWindows();
    tv::InstallWaveWindows();
    area.resize(900, 700);
    area.show();
    browser = std::make_unique<tv::frmDataSheetTree>(&area);
    browser->show();
    tv::StartLinkThread();  // the instrument on its own thread, as in the program
    Connect();
  }
  void Connect() {
    server->SetFault(tvemu::UsbFault::None);
    server->Replug();
    tv::Link().ScopeIOType = 0;
    RunJob(&tv::ConnectScope);
  }
  tvemu::Instrument instrument;
  QTemporaryDir& dir = SocketFolder();
  std::string socket;
  std::unique_ptr<tvemu::UsbServer> server;
  tv::ScriptedUi ui;
  QTreeWidget tree;
  QMdiArea area;
  std::unique_ptr<tv::frmDataSheetTree> browser;
};

// Made once and kept to the end: its windows must not outlive the application at exit.
Bench& Setup() {
  static Bench* b = new Bench;
  return *b;
}

// The best of `runs` times `f` takes with the program's pauses, beside the best of as many with
// pauses that block, taken in turn (the best of each, as the machine's other work only adds).
template <typename F>
double OfTheLimit(int runs, F f) {
  double waiting = 1e9, limit = 1e9;
  BlockingPauses blocking;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    f();
    waiting = std::min(waiting, t.nsecsElapsed() * 1e-9);
    tv::ScopedClock scope(blocking);
    t.restart();
    f();
    limit = std::min(limit, t.nsecsElapsed() * 1e-9);
  }
  return waiting / limit;
}

constexpr double kGapLimitMs = 150;
constexpr double kIdleGapFactor = 1.5;
constexpr double kLimitLow = 0.95, kLimitHigh = 1.05;
// A mirror frame also hands its result to the window thread, paints it and queues the next frame,
// each a wait for a core on a busy machine, which the exchanges sent back to back never pay; a
// 40 ms pause between frames still takes it to 0.76.
constexpr double kMirrorLimitLow = 0.9;

// The figures go to the run's counters; the verdict at the end reads them.
void Report(benchmark::State& state, double gapMs) { state.counters["longest_gap_ms"] = gapMs; }

// `job`'s longest gap beside the idle event loop's over the second just before it, as the counters
// "of_idle" (the one over the other), "longest_gap_ms" and "idle_gap_ms". A run past the limit
// runs again, up to three times, and the least counts: a wait of the window thread for the
// instrument shows in every run, a stall of a busy machine that the scheduler's count misses
// rarely twice.
template <class Job>
void GapBesideIdle(benchmark::State& state, Job job) {
  double best = -1, bestGap = 0, bestIdle = 0;
  for (int run = 0; run < 3 && !(best >= 0 && best <= kIdleGapFactor); ++run) {
    GapMeter idleMeter;
    tv::RealClock().WaitEvents(1000);
    const double idle = idleMeter.LongestMs();
    GapMeter meter;
    job();
    const double gap = meter.LongestMs();
    if (best < 0 || gap / idle < best) {
      best = gap / idle;
      bestGap = gap;
      bestIdle = idle;
    }
  }
  Report(state, bestGap);
  state.counters["idle_gap_ms"] = bestIdle;
  state.counters["of_idle"] = best;
}

// `ofLimit` is the exchange's time (or the mirror's frame rate) over what its exchanges allow.
void ReportOfLimit(benchmark::State& state, double ofLimit) { state.counters["of_limit"] = ofLimit; }

void BM_IdleEventLoop(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    GapMeter meter;
    tv::RealClock().WaitEvents(3000);
    Report(state, meter.LongestMs());
  }
}
BENCHMARK(BM_IdleEventLoop)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The setup upload (22) or download (23); the download's queries make it the noisier figure, so
// it takes more runs beside its limit.
void BM_SetupTransfer(benchmark::State& state) {
  Setup();
  const auto kind = static_cast<tv::TransferKind>(state.range(0));
  for (auto _ : state) GapBesideIdle(state, [kind] { RunJob([kind] { tv::RunTransfer(kind); }); });
  ReportOfLimit(state, OfTheLimit(kind == tv::TransferKind::SetupUpload ? 2 : 5, [kind] { RunJob([kind] { tv::RunTransfer(kind); }); }));
}
BENCHMARK(BM_SetupTransfer)->Arg(22)->Arg(23)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The mirror for `seconds`, a key clicked every `keyMs` (none for 0); frames painted per second.
double Mirror(double seconds, int keyMs) {
  tv::frmV_Panel panel;
  panel.show();
  QTimer keys;
  QObject::connect(&keys, &QTimer::timeout, [&] { panel.Key(QStringLiteral("VK_Measure"))->click(); });
  if (keyMs > 0) keys.start(keyMs);
  tvbench::RunEventsUntil([&] { return panel.FramesPainted() >= 1; });
  const int first = panel.FramesPainted();
  QElapsedTimer t;
  t.start();
  tvbench::RunEventsUntil([&] { return t.elapsed() >= seconds * 1000; });
  keys.stop();
  const double rate = (panel.FramesPainted() - first) / (t.nsecsElapsed() * 1e-9);
  // Stopped first: a running mirror asks its next frame as each ends, so one is nearly always under way.
  panel.cmdStop_Click();
  tvbench::RunEventsUntil([&] { return !panel.FrameUnderWay(); });
  panel.close();
  return rate;
}

void BM_MirrorWithKeys(benchmark::State& state) {
  Setup();
  for (auto _ : state) GapBesideIdle(state, [&] { Mirror(static_cast<double>(state.range(0)), 700); });
  // The rate the mirror's own exchanges allow: the colour question and the image exchange (its
  // two command pauses included) back to back; beside it the mirror's own rate, in turns, the best
  // of three of each (the machine's other work only slows either).
  QByteArray image(tv::kLcdBufferSize, '\0');
  double limit = 0, rate = 0;
  for (int turn = 0; turn < 3; ++turn) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < 5; ++i) {
      tv::IsColorModel();
      tv::ReadLcdImage(image);
    }
    limit = std::max(limit, 5 / (t.nsecsElapsed() * 1e-9));
    rate = std::max(rate, Mirror(3, 0));
  }
  ReportOfLimit(state, rate / limit);
}
BENCHMARK(BM_MirrorWithKeys)->Arg(10)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// Opens an item of `kind` in its window and hands the window back once its first tick has run.
QWidget* NewItemWindow(tv::ItemKind kind) {
  tv::AddItem(kind);
  const int slot = tv::Sheet().Count(kind) - 1;
  tv::RealClock().WaitEvents(300);
  return tv::OpenItemWindow(kind, slot);
}

void BM_WaveRefresh(benchmark::State& state) {
  Setup();
  auto* wave = qobject_cast<tv::frmWave*>(NewItemWindow(tv::ItemKind::Wave));
  if (!wave) return state.SkipWithError("no Wave window");
  for (auto _ : state) GapBesideIdle(state, [wave] {
      wave->cmdRefresh_Click();
      RunJobsOff();
    });
}
BENCHMARK(BM_WaveRefresh)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_MeasureAutoRefresh(benchmark::State& state) {
  Setup();
  auto* measure = dynamic_cast<tv::RefreshWindow*>(NewItemWindow(tv::ItemKind::Measure));
  if (!measure) return state.SkipWithError("no Measure window");
  tv::Frame().Settings.RefreshType = QStringLiteral("Auto");
  for (auto _ : state) GapBesideIdle(state, [&] {
      measure->cmdRefresh->click();  // loads at once, then one interval after each load
      tv::RealClock().WaitEvents(static_cast<int>(state.range(0)) * 1000);
      measure->cmdRefresh->click();  // stops it
      RunJobsOff();
    });
  tv::Frame().Settings.RefreshType = QStringLiteral("Single");
}
BENCHMARK(BM_MeasureAutoRefresh)->Arg(5)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_UsbReadNeverAnswered(benchmark::State& state) {
  Bench& b = Setup();
  for (auto _ : state) GapBesideIdle(state, [&b] {
      b.server->SetFault(tvemu::UsbFault::SilentBulkIn);
      RunJob([] { tv::QueryCommand(QStringLiteral("*IDN?")); });  // the bulk-in read waits out the driver's 5 s
      b.Connect();
    });
}
BENCHMARK(BM_UsbReadNeverAnswered)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const struct {
    const char* key;
    const char* job;
  } jobs[] = {{"BM_IdleEventLoop", "idle event loop, 3 s"},
              {"BM_SetupTransfer/22", "setup upload"},
              {"BM_SetupTransfer/23", "setup download"},
              {"BM_MirrorWithKeys/10", "10 s of the mirror with key presses"},
              {"BM_WaveRefresh", "Wave refresh"},
              {"BM_MeasureAutoRefresh/5", "Measure automatic refresh, 5 s"},
              {"BM_UsbReadNeverAnswered", "USB read never answered"}};
  // The idle loop's own gap, just before each job, is its baseline: while the instrument works the
  // window thread answers within 1.5 times it (the idle figure itself against the old absolute
  // ceiling).
  v.AtMost("longest window-thread gap: idle event loop, 3 s", "a 20 ms timer, less the waits for a core", kGapLimitMs,
           r.Counter("BM_IdleEventLoop", "longest_gap_ms"), "ms");
  for (const auto& j : jobs) {
    if (std::string(j.key) == "BM_IdleEventLoop") continue;
    v.AtMost(std::string("longest window-thread gap: ") + j.job, "the idle event loop's over the second before it",
             kIdleGapFactor, r.Counter(j.key, "of_idle"));
  }
  v.Within("setup upload time (self-relative)", "its own exchanges with pauses that block", kLimitLow, kLimitHigh,
           r.Counter("BM_SetupTransfer/22", "of_limit"));
  v.Within("setup download time (self-relative)", "its own exchanges with pauses that block", kLimitLow, kLimitHigh,
           r.Counter("BM_SetupTransfer/23", "of_limit"));
  v.Within("mirror frame rate (self-relative)", "the rate its own exchanges allow back to back", kMirrorLimitLow, kLimitHigh,
           r.Counter("BM_MirrorWithKeys/10", "of_limit"));
  tv::StopLinkThread();
  return v.ExitCode();
}
