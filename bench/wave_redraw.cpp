// A full Wave redraw (graticule, CH1, CH2, Math, 16 logic channels, both cursor pairs with their
// readouts) against a plain QImage fill plus one drawLines batch of as many strokes in a picture
// of the same size, same run: the redraw stays within 3 times the baseline up to zoom 2, so
// dragging a cursor keeps up with the mouse. Then the process CPU over wall time while a 1000 ms
// automatic refresh of the simulated instrument waits between two loads (limit 1 %).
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
#include "LibsBenchReport.h"
#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "measure/RefreshCycle.h"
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

BENCHMARK(BM_Redraw)->Arg(10)->Arg(15)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_Baseline)->Arg(10)->Arg(15)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

class SilentUi : public tv::UiService {
 public:
  tv::MsgResult Message(const tv::MessageRequest&) override { return tv::MsgResult::Ok; }
  QString FileName(const tv::FileDialogRequest&) override { return {}; }
};

// CPU over wall time in the pause of a 1000 ms automatic refresh against the simulated instrument
// (USB in-process, real clock), sampled over 700 ms of one pause; -1 when the first load failed.
double AutoRefreshIdleShare() {
  using namespace tv;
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
  w->cmdRefresh_Click();  // the first load; the cycle then waits on its timer
  double share = -1;
  if (Refreshes().Of(RefreshKind::Wave).Waiting() && Sheet().WaveItems[0].HasCh1) {
    const double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
    QEventLoop pause;
    QTimer::singleShot(700, &pause, &QEventLoop::quit);
    pause.exec();
    share = (ProcessCpuSeconds() - cpu0) / (WallSeconds() - wall0);
  }
  w->cmdRefresh_Click();  // stops it
  Link().Connected = false;
  delete w;
  SetUi(nullptr);
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  bool over = false;
  std::printf("\nFull redraw against fill + drawLines of as many strokes (limit 3 up to zoom 2):\n");
  for (int z : kZooms) {
    std::string arg(1, '/');
    arg += std::to_string(z);
    const auto redraw = r.seconds.find("BM_Redraw" + arg), base = r.seconds.find("BM_Baseline" + arg);
    if (redraw == r.seconds.end() || base == r.seconds.end()) continue;
    const double q = redraw->second / base->second;
    const bool overHere = z <= 20 && q > 3;
    over = over || overHere;
    std::printf("  zoom %.1f: %8.3f ms against %8.3f ms  ratio %5.2f  (%zu strokes)%s\n", z / 10.0,
                redraw->second * 1e3, base->second * 1e3, q, RedrawStrokes(BusyItem(), z / 10.0),
                overHere ? "  OVER THE LIMIT" : "");
  }
  const double share = AutoRefreshIdleShare();
  if (share < 0) std::printf("\nAutomatic refresh at 1000 ms: the first load failed\n");
  else std::printf("\nAutomatic refresh at 1000 ms, between loads: CPU %.3f %% of wall time (limit 1 %%)%s\n",
                   share * 100, share > 0.01 ? "  OVER THE LIMIT" : "");
  return over || share < 0 || share > 0.01 ? 1 : 0;
}
