// A Wave redraw as the window draws it while a cursor is dragged (every mouse move: the empty
// screen copied from the window's grid cache, then the traces, markers and texts of CH1, CH2, Math
// and 16 logic channels, both cursor pairs with their readouts), at four zooms, against the least it demands in
// the same run: the cached screen copied into the picture, the very pixels the redraw writes
// stored with their colours and the same texts drawn by one painter. The two run in turns within
// every iteration, timed in processor time, so that both see the same load; a redraw twice as slow
// fails its zoom's limit. Then the processor time per load of a 1000 ms automatic refresh of the
// simulated instrument, its waits included, against the window's own load queued by a plain timer
// re-armed 1000 ms after each load, per load, in turns: both spans hold the same loads, waits and
// idle background, so the ratio (about 1.1) is what the cycle adds, and a cycle whose arming or
// waiting costs as much as a load fails the limit of 1.5. What a load itself costs is judged apart:
// its reads by the transfer benchmarks, its drawing by the redraw figures above.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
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
#include "link/LinkJobs.h"
#include "link/SystemData.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/WaveRender.h"
#include "wave/frmWave.h"

namespace {

// Zoom × 10 and the limit of its redraw figure.
constexpr std::pair<int, double> kRedrawLimits[] = {{10, 4.3}, {15, 4.8}, {20, 3.9}, {50, 2.8}};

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

// One Wave window a zoom on the busy item, both cursor pairs on and a drag of the first vertical
// cursor under way: every move redraws as the window does, the empty screen copied from the
// window's grid cache, then the traces, the cursors and their readouts.
struct WaveDrag {
  tv::frmWave* window = nullptr;
  double x0 = 0, y = 0;
  int step = 0;

  WaveDrag(int slot, int zoomPercent) {
    tv::Sheet().WaveItems[static_cast<std::size_t>(slot)] = BusyItem();
    tv::Sheet().WaveCount = std::max<std::int16_t>(tv::Sheet().WaveCount, static_cast<std::int16_t>(slot + 1));
    window = new tv::frmWave;
    tv::SetItemTag(window, slot);
    window->resize(1000, 800);
    window->Timer1_Timer();  // the first tick lays the window out and draws
    window->findChild<QComboBox*>(QStringLiteral("ZoomCombo"))->setEditText(QStringLiteral("%1%").arg(zoomPercent));
    window->ZoomCombo_Entry();
    for (const char* box : {"ChkCursorX", "ChkCursorY"})
      window->findChild<QCheckBox*>(QLatin1String(box))->setChecked(true);
    const tv::WaveCursors& k = window->Cursors();
    x0 = k.X1;
    y = (k.Y1 + k.Y2) / 2;  // clear of both horizontal cursors
    window->WavePic_MouseDown(x0, y);
  }
  void Move() { window->WavePic_MouseMove(x0 + (step++ % 21) - 10, y); }
};

WaveDrag& DragAt(int zoom) {
  static std::map<int, std::unique_ptr<WaveDrag>> drags;
  auto& d = drags[zoom];
  if (!d) d = std::make_unique<WaveDrag>(static_cast<int>(drags.size()) - 1, zoom * 10);
  return *d;
}

// What a redraw at a zoom leaves to draw over the cached screen: every pixel its lines and dots
// write with its colour, and its texts.
struct RedrawWork {
  QImage grid;
  std::vector<std::uint32_t> offsets;
  std::vector<QRgb> colours;
  std::vector<tv::DrawnText> texts;
};

RedrawWork WorkAt(int zoom) {
  const double z = zoom / 10.0;
  const tv::WaveItem item = BusyItem();
  tv::WaveCursors cursors = DragAt(zoom).window->Cursors();
  RedrawWork w;
  w.grid = QImage(tv::WavePictureSize(z), QImage::Format_RGB32);
  {
    tv::ScreenCanvas c(w.grid, tv::WaveFont());
    tv::DrawWaveGrid(c, item, z);
  }
  QImage picture = w.grid.copy();
  tv::DrawnPixels drawn;
  {
    tv::ScreenCanvas c(picture, tv::WaveFont(), &w.texts);
    c.TrackDrawn(&drawn);
    tv::DrawOSC(c, item, z, tv::CurrentDrawContext());
  }
  const QImage traces = picture.copy();
  tv::DrawCursors(picture, item, z, cursors, tv::CurrentDrawContext(), &w.texts);
  // The cursor lines and handles, which their own drawing does not note: what differs after it.
  const auto* after = reinterpret_cast<const QRgb*>(picture.constBits());
  const auto* before = reinterpret_cast<const QRgb*>(traces.constBits());
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(picture.sizeInBytes() / 4); ++i)
    if (after[i] != before[i]) drawn.offsets.push_back(i);
  w.offsets = drawn.offsets;
  for (std::uint32_t o : w.offsets) w.colours.push_back(reinterpret_cast<const QRgb*>(picture.constBits())[o]);
  return w;
}

// The least a redraw demands: the cached screen copied into the picture, the same pixels written
// with their colours, the same texts drawn by one painter.
class PlainRedraw {
 public:
  explicit PlainRedraw(int zoom) : w_(WorkAt(zoom)), picture_(w_.grid.size(), QImage::Format_RGB32) {
    bold_.setBold(true);
    ascent_[0] = QFontMetrics(plain_).ascent();
    ascent_[1] = QFontMetrics(bold_).ascent();
  }
  bool operator()() {
    std::memcpy(picture_.bits(), w_.grid.constBits(), static_cast<std::size_t>(w_.grid.sizeInBytes()));
    auto* bits = reinterpret_cast<QRgb*>(picture_.bits());
    for (std::size_t i = 0; i < w_.offsets.size(); ++i) bits[w_.offsets[i]] = w_.colours[i];
    QPainter p(&picture_);
    for (const tv::DrawnText& t : w_.texts) {
      p.setFont(t.bold ? bold_ : plain_);
      p.setPen(QColor::fromRgb(t.colour));
      p.drawText(QPoint(t.x, t.y + ascent_[t.bold]), t.text);
    }
    p.end();
    benchmark::DoNotOptimize(picture_.constBits());
    return true;
  }
  double Pixels() const { return static_cast<double>(w_.offsets.size()); }
  double Texts() const { return static_cast<double>(w_.texts.size()); }

 private:
  RedrawWork w_;
  QImage picture_;
  QFont plain_ = tv::WaveFont(), bold_ = tv::WaveFont();
  int ascent_[2] = {0, 0};
};

// A drag move in the window and the least its redraw demands, in turns.
void BM_RedrawAgainstPlain(benchmark::State& state) {
  const int zoom = static_cast<int>(state.range(0));
  WaveDrag& drag = DragAt(zoom);
  PlainRedraw plain(zoom);
  tvbench::RunPaired(
      state,
      [&] {
        drag.Move();
        benchmark::DoNotOptimize(drag.window->Picture().constBits());
        return true;
      },
      plain, 2, "");
  state.counters["pixels"] = plain.Pixels();
  state.counters["texts"] = plain.Texts();
}

BENCHMARK(BM_RedrawAgainstPlain)->Arg(10)->Arg(15)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5);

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
// clock) for 4 s, then the window's own load queued as a job by a plain timer re-armed 1000 ms after
// each load ends, for as long: processor time per load (counted by the instrument's commands, a
// load's share of them for a load cut by the span's end) of the cycle over the plain timer's. Both
// spans hold the same loads, waits and idle background, so the ratio is what the cycle adds to its
// loads. Empty when the first load failed.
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
  // The plain timer: one shot, armed again once its load has run, as the cycle's own timer.
  QTimer plain;
  plain.setSingleShot(true);
  plain.setTimerType(Qt::PreciseTimer);
  plain.setInterval(1000);
  bool plainOn = false;
  const auto plainLoad = [&] {
    QueueJob(w, [&] {
      w->LoadData();
      if (plainOn) plain.start();
    });
  };
  QObject::connect(&plain, &QTimer::timeout, plainLoad);
  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    emulator.instrument.ClearLog();
    w->cmdRefresh_Click();  // the first load, at once; the cycle then waits on its timer
    const double perLoad = static_cast<double>(emulator.instrument.Commands().size());
    if (!Refreshes().Of(RefreshKind::Wave).Waiting() || !Sheet().WaveItems[0].HasCh1 || perLoad <= 0) break;
    emulator.instrument.ClearLog();
    double cpu0 = ProcessCpuSeconds();
    Wait(4000);
    const double cycleCpu = ProcessCpuSeconds() - cpu0;
    const double cycleLoads = static_cast<double>(emulator.instrument.Commands().size()) / perLoad;
    w->cmdRefresh_Click();  // stops it
    while (Refreshes().Of(RefreshKind::Wave).Waiting() || Transfer().TransferRunning || JobsPending()) Wait(50);
    // The plain timer's span begins as the cycle's did: a load at once, then the timer.
    plainOn = true;
    plainLoad();
    while (JobsPending()) Wait(10);
    emulator.instrument.ClearLog();
    cpu0 = ProcessCpuSeconds();
    Wait(4000);
    const double plainCpu = ProcessCpuSeconds() - cpu0;
    const double plainLoads = static_cast<double>(emulator.instrument.Commands().size()) / perLoad;
    plainOn = false;
    plain.stop();
    while (Transfer().TransferRunning || JobsPending()) Wait(50);
    if (cycleLoads <= 0 || plainLoads <= 0 || plainCpu <= 0) break;
    std::printf("round %d: cycle %.2f loads, %.1f us a load; plain timer %.2f loads, %.1f us a load\n", round + 1,
                cycleLoads, cycleCpu / cycleLoads * 1e6, plainLoads, plainCpu / plainLoads * 1e6);
    ratios.push_back((cycleCpu / cycleLoads) / (plainCpu / plainLoads));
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
  for (const auto& [z, limit] : kRedrawLimits) {
    const std::string key = "BM_RedrawAgainstPlain/" + std::to_string(z);
    const std::vector<double> pixels = r.Counter(key, "pixels"), texts = r.Counter(key, "texts");
    char job[128];
    std::snprintf(job, sizeof job, "Wave redraw at zoom %.1f as the window draws it in a cursor drag (%.0f pixels, %.0f texts)",
                  z / 10.0, pixels.empty() ? 0.0 : pixels.front(), texts.empty() ? 0.0 : texts.front());
    v.AtMost(job, "cached screen copied + the same pixels and texts written plainly", limit, r.Counter(key, "ratio"));
  }
  v.AtMost("automatic refresh at 1000 ms, CPU per load with its wait",
           "the window's load on a plain 1000 ms timer, per load", 1.5, AutoRefreshRatios(5));
  return v.ExitCode();
}
