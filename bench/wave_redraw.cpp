// A full Wave redraw (graticule, CH1, CH2, Math, 16 logic channels, both cursor pairs with their
// readouts) against a plain QImage fill plus one drawLines batch of as many strokes in a picture
// of the same size, same run: the redraw takes no longer than the baseline at every zoom, so
// dragging a cursor keeps up with the mouse. Then the processor time per load of a 1000 ms
// automatic refresh of the simulated instrument, its waits included, against the same window idle
// with a 1000 ms timer of no work, per tick, in turns, so that the ratio holds however busy the
// machine is.
#include <QApplication>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "EmulatorBench.h"
#include "BenchReport.h"
#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "measure/RefreshCycle.h"
#include "model/TransferState.h"
#include "link/SystemData.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/WaveRender.h"
#include "wave/frmWave.h"

namespace {

constexpr int kZooms[] = {10, 15, 20, 50};  // zoom × 10

tv::WaveItem BusyItem() {
  tv::WaveItem item;
  item.HasData = item.YtMode = item.ColourDisplay = item.GridOn = true;
  item.HasCh1 = item.HasCh2 = item.HasMath = item.HasLa = true;
  item.FetchMath = true;
  item.PointsAcross = 600;
  item.TriggerMode = QStringLiteral("EDGE");
  item.Ch1VoltDiv = item.Ch2VoltDiv = QStringLiteral("1.00V");
  item.Ch1Offset = QStringLiteral("0.00mV");
  item.Ch2Offset = QStringLiteral("-1.00V");
  item.TimeDiv = QStringLiteral("1.000ms");
  item.TimeOffset = QStringLiteral("0.0000s");
  item.Ch1Samples.resize(2049);
  item.Ch2Samples.resize(2049);
  item.MathSamples.resize(2049);
  item.LaSamples.resize(6201);
  for (int k = 0; k < 2049; ++k) {
    item.Ch1Samples[k] = static_cast<int>(100 + 80 * std::sin(k / 40.0));
    item.Ch2Samples[k] = (k / 50) % 2 ? 40 : 160;
    item.MathSamples[k] = static_cast<int>(100 + 60 * std::cos(k / 25.0));
  }
  for (int b = 0; b < 6201; ++b) item.LaSamples[b] = (b * 37) & 0xFF;
  tv::SystemData sd;
  sd.ScreenFirst = 0;
  sd.ScreenLast = 299;
  sd.Ch1Shown = sd.Ch2Shown = sd.MathShown = sd.LaShown = 1;
  sd.MathMarkerRow = 20;
  sd.MathVoltDiv = 2;
  sd.LaMask = 0xFFFF;
  sd.LaHeightLow = sd.LaHeightHigh = 8;
  for (int n = 0; n < 16; ++n) sd.LaRows[static_cast<std::size_t>(n)] = static_cast<std::int16_t>(40 + 12 * n);
  item.SystemData = tv::EncodeSystemData(sd);
  return item;
}

tv::WaveCursors BothPairs() {
  tv::WaveCursors c;
  c.XOn = c.YOn = true;
  return c;
}

// The strokes one redraw makes at a zoom.
std::size_t RedrawStrokes(const tv::WaveItem& item, double z) {
  QImage picture(tv::WavePictureSize(z), QImage::Format_RGB32);
  tv::ScreenCanvas c(picture, tv::WaveFont());
  tv::DrawWaveGrid(c, item, z);
  tv::DrawOSC(c, item, z, tv::WaveDrawContext{});
  return c.Strokes() + 20;  // the cursor overlay's lines and handles
}

void BM_Redraw(benchmark::State& state) {
  const double z = state.range(0) / 10.0;
  const tv::WaveItem item = BusyItem();
  const tv::WaveDrawContext context;
  QImage picture;  // kept between redraws, as the window keeps its picture during a drag
  for (auto _ : state) {
    tv::WaveCursors cursors = BothPairs();
    tv::RenderWaveInto(picture, item, z, cursors, context);
    benchmark::DoNotOptimize(picture.constBits());
  }
}

void BM_Baseline(benchmark::State& state) {
  const double z = state.range(0) / 10.0;
  const QSize size = tv::WavePictureSize(z);
  const std::size_t strokes = RedrawStrokes(BusyItem(), z);
  std::vector<QLine> lines;
  lines.reserve(strokes);
  for (std::size_t i = 0; i < strokes; ++i) {
    const int x = static_cast<int>(25 + (i % 600) * z / 2);
    const int y = static_cast<int>(25 + (100 + 80 * std::sin(i / 40.0)) * z);
    lines.emplace_back(x, y, x + 1, y + static_cast<int>(z));
  }
  QImage picture(size, QImage::Format_RGB32);
  for (auto _ : state) {
    picture.fill(Qt::black);
    QPainter p(&picture);
    p.setPen(QPen(Qt::yellow, 0));
    p.drawLines(lines.data(), static_cast<int>(lines.size()));
    p.end();
    benchmark::DoNotOptimize(picture.constBits());
  }
}

BENCHMARK(BM_Redraw)->Arg(10)->Arg(15)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);
BENCHMARK(BM_Baseline)->Arg(10)->Arg(15)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.2);

class SilentUi : public tv::UiService {
 public:
  tv::MsgResult Message(const tv::MessageRequest&) override { return tv::MsgResult::Ok; }
  QString FileName(const tv::FileDialogRequest&) override { return {}; }
};

// Runs the event loop for `ms`.
void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Rounds of a 1000 ms automatic refresh against the simulated instrument (USB in-process, real
// clock) for 4 s, then the same window idle with a 1000 ms timer of no work for 3 s: processor time
// per load (counted by the instrument's commands, a load's share of them for a load cut by the
// round's end) over processor time per tick. Empty when the first load failed.
std::vector<double> AutoRefreshRatios(int rounds) {
  using namespace tv;
  using tvbench::ProcessCpuSeconds;
  tvbench::EmulatorOnUsb emulator("bench_wave_redraw", true);
  SilentUi ui;
  SetUi(&ui);
  Link().Connected = true;
  Language() = 1;
  ApplyLanguage(1);
  ControllerSettings().Ch1Display = Strings().StateWords[OnWord];
  Sheet().WaveCount = 1;
  Sheet().WaveItems[0] = BusyItem();
  Sheet().WaveItems[0].FetchCh1 = true;
  auto* w = new frmWave;
  SetItemTag(w, 0);
  Sheet().WaveWindows[0] = w;
  w->resize(800, 600);
  w->Timer1_Timer();
  Frame().Settings.RefreshType = QStringLiteral("Auto");
  Frame().Settings.RefreshInterval = 1000;
  std::vector<double> ratios;
  QTimer idleTimer;
  idleTimer.setTimerType(Qt::PreciseTimer);  // as the refresh's own timer
  idleTimer.setInterval(1000);
  int ticks = 0;
  QObject::connect(&idleTimer, &QTimer::timeout, [&] { ++ticks; });
  for (int round = 0; round < rounds; ++round) {
    emulator.instrument.ClearLog();
    w->cmdRefresh_Click();  // the first load, at once; the cycle then waits on its timer
    const double perLoad = static_cast<double>(emulator.instrument.Commands().size());
    if (!Refreshes().Of(RefreshKind::Wave).Waiting() || !Sheet().WaveItems[0].HasCh1 || perLoad <= 0) break;
    emulator.instrument.ClearLog();
    double cpu0 = ProcessCpuSeconds();
    Wait(4000);
    const double refreshCpu = ProcessCpuSeconds() - cpu0;
    const double loads = static_cast<double>(emulator.instrument.Commands().size()) / perLoad;
    w->cmdRefresh_Click();  // stops it
    while (Refreshes().Of(RefreshKind::Wave).Waiting() || Transfer().TransferRunning) Wait(50);
    idleTimer.start();
    ticks = 0;
    cpu0 = ProcessCpuSeconds();
    Wait(3000);
    const double idleCpu = ProcessCpuSeconds() - cpu0;
    idleTimer.stop();
    if (loads <= 0 || ticks <= 0 || idleCpu <= 0) break;
    std::printf("round %d: %.2f loads, %.1f us a load (%.2f %% of a core); idle: %d ticks, %.1f us a tick\n", round + 1,
                loads, refreshCpu / loads * 1e6, refreshCpu / 4 * 100, ticks, idleCpu / ticks * 1e6);
    ratios.push_back((refreshCpu / loads) / (idleCpu / ticks));
  }
  Link().Connected = false;
  delete w;
  SetUi(nullptr);
  if (static_cast<int>(ratios.size()) < rounds) ratios.clear();
  return ratios;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  for (int z : kZooms) {
    const std::string arg = std::string(1, '/').append(std::to_string(z));
    char job[96];
    std::snprintf(job, sizeof job, "full Wave redraw at zoom %.1f (%zu strokes)", z / 10.0,
                  RedrawStrokes(BusyItem(), z / 10.0));
    v.AtMost(job, "fill + one drawLines of as many strokes", 1.0, r.Ratios("BM_Redraw" + arg, "BM_Baseline" + arg));
  }
  v.AtMost("automatic refresh at 1000 ms, CPU per load with its wait",
           "the same window idle with a 1000 ms timer, per tick", 60, AutoRefreshRatios(3));
  return v.ExitCode();
}
