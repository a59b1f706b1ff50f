// The Virtual Panel's mirror against the link it mirrors over. Converting and painting one frame
// (TransClr and the picture at 1x and 2x) beside one 74,880-byte transfer at USB full speed and
// beside the whole-stack image read over the in-process simulated instrument; then the mirror
// itself on the real clock beside the link's limit, 1 / (two 100 ms pauses + identity query +
// image exchange), all timed in the same run.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "EmulatorBench.h"
#include "LibsBenchReport.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "panel/LcdMirror.h"
#include "panel/frmV_Panel.h"
#include "text/StringRES.h"

namespace {

constexpr double kBulkBytesPerSecond = 19.0 * 64 * 1000;  // full-speed bulk, as bench/libs_colour

struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_panel_mirror", true) {
    tv::LoadMessages(1);
    tv::SetUi(&ui);
    tv::ConnectScope();
  }
  tv::ScriptedUi ui;
};

Bench& Setup() {
  static Bench b;
  return b;
}

tv::LcdFrame SomeFrame() {
  tv::LcdFrame f{};
  for (std::size_t i = 0; i < f.size(); ++i) f[i] = static_cast<std::uint8_t>(i * 37);
  return f;
}

void BM_PaintFrame(benchmark::State& state) {
  Setup();
  const tv::LcdFrame frame = SomeFrame();
  QImage picture;
  for (auto _ : state) {
    tv::PaintLcdFrameInto(frame, true, static_cast<int>(state.range(0)), picture);
    benchmark::DoNotOptimize(picture.constBits());
  }
  state.SetBytesProcessed(state.iterations() * tv::kLcdImageSize);
}
BENCHMARK(BM_PaintFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ReadLcdImage_WholeStack(benchmark::State& state) {
  Setup();
  tv::VirtualClock clock(0);  // the two command pauses cost nothing here
  tv::ScopedClock scope(clock);
  QByteArray image(tv::kLcdBufferSize, '\0');
  for (auto _ : state) {
    if (!tv::ReadLcdImage(image)) state.SkipWithError("ReadLcdImage failed");
    benchmark::DoNotOptimize(image.data());
  }
  state.SetBytesProcessed(state.iterations() * tv::kLcdImageSize);
}
BENCHMARK(BM_ReadLcdImage_WholeStack)->Unit(benchmark::kMicrosecond);

// Mean seconds of `n` runs of `f` on the real clock.
template <typename F>
double Mean(int n, F f) {
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < n; ++i) f();
  return t.nsecsElapsed() * 1e-9 / n;
}

}  // namespace

int main(int argc, char** argv) {
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  Setup();
  tv::SetClock(nullptr);
  QByteArray image(tv::kLcdBufferSize, '\0');
  const double identity = Mean(10, [] { tv::IsColorModel(); });
  const double exchange = Mean(5, [&] { tv::ReadLcdImage(image); });  // the two pauses included
  const double limit = 1.0 / (identity + exchange);

  auto* panel = new tv::frmV_Panel;
  panel->show();
  QElapsedTimer t;
  while (panel->FramesPainted() < 1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  t.start();
  const int first = panel->FramesPainted();
  while (panel->FramesPainted() < first + 12) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double mirror = (panel->FramesPainted() - first) / (t.nsecsElapsed() * 1e-9);
  panel->close();
  delete panel;

  const double transfer = tv::kLcdImageSize / kBulkBytesPerSecond;
  std::printf("\nOne frame of 74,880 pixels:\n");
  for (const char* name : {"BM_PaintFrame/0", "BM_PaintFrame/1", "BM_ReadLcdImage_WholeStack"}) {
    const auto it = r.seconds.find(name);
    if (it == r.seconds.end()) continue;
    std::printf("  %-34s %10.1f us   %8.4f of a full-speed transfer (%.1f us)%s\n", name, it->second * 1e6,
                it->second / transfer, transfer * 1e6,
                std::string(name).rfind("BM_Paint", 0) == 0 ? "  limit 0.05" : "");
  }
  std::printf("\nOn the real clock:\n");
  std::printf("  identity query %.2f ms, image exchange with its two pauses %.2f ms\n", identity * 1e3,
              exchange * 1e3);
  std::printf("  link limit %.3f frames/s, mirror %.3f frames/s: %.3f of the limit (at least 0.95)\n", limit,
              mirror, mirror / limit);
  return 0;
}
