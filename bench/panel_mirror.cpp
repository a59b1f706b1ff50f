// The Virtual Panel's mirror against the link it mirrors over. Converting and painting one frame
// (TransClr and the picture at 1x and 2x) beside one 74,880-byte transfer at USB full speed and
// beside the whole-stack image read over the in-process simulated instrument; then the mirror
// itself on the real clock beside the link's limit, 1 / (two 100 ms pauses + identity query +
// image exchange), all timed in the same run: that limit comes from the program's own exchanges,
// so the mirror is also given against the rate the link itself allows, two 100 ms command pauses
// and the image at USB full speed a frame.
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <memory>

#include "EmulatorBench.h"
#include "BenchReport.h"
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
BENCHMARK(BM_PaintFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2);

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
BENCHMARK(BM_ReadLcdImage_WholeStack)->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2)->MeasureProcessCPUTime();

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
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const double transfer = tv::kLcdImageSize / kBulkBytesPerSecond;
  auto shares = [&](const char* key) {
    std::vector<double> out;
    for (double t : r.Seconds(key)) out.push_back(t / transfer);
    return out;
  };
  const std::string full = "one 74,880-byte transfer at USB full speed";
  v.AtMost("frame converted and painted, 1x", full, 0.01, shares("BM_PaintFrame/0"));
  v.AtMost("frame converted and painted, 2x", full, 0.01, shares("BM_PaintFrame/1"));
  v.AtMost("screen image read, whole stack (virtual pauses)", full, 0.02, shares("BM_ReadLcdImage_WholeStack"));

  Setup();
  tv::SetClock(nullptr);
  QByteArray image(tv::kLcdBufferSize, '\0');
  auto* panel = new tv::frmV_Panel;
  panel->show();
  while (panel->FramesPainted() < 1) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  // Rounds of the link's limit (its exchanges back to back, the mirror stopped) and the mirror.
  std::vector<double> ofExchanges, ofLink;
  const double linkRate = 1.0 / (0.2 + transfer);
  for (int round = 0; round < 3; ++round) {
    panel->cmdStop_Click();
    while (panel->FrameUnderWay()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double identity = Mean(3, [] { tv::IsColorModel(); });
    const double exchange = Mean(3, [&] { tv::ReadLcdImage(image); });  // the two pauses included
    const double limit = 1.0 / (identity + exchange);
    panel->cmdRun_Click();
    // Timed from a frame's paint to a frame's paint.
    const int before = panel->FramesPainted();
    while (panel->FramesPainted() == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const int first = panel->FramesPainted();
    QElapsedTimer t;
    t.start();
    while (panel->FramesPainted() < first + 8) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double mirror = (panel->FramesPainted() - first) / (t.nsecsElapsed() * 1e-9);
    std::printf("round %d: identity query %.2f ms, image exchange with its two pauses %.2f ms; limit %.3f frames/s, "
                "mirror %.3f frames/s\n",
                round + 1, identity * 1e3, exchange * 1e3, limit, mirror);
    ofExchanges.push_back(mirror / limit);
    ofLink.push_back(mirror / linkRate);
  }
  panel->close();
  delete panel;
  v.AtLeast("mirror frame rate, real clock (self-relative)", "its own exchanges back to back", 0.95, ofExchanges);
  v.AtLeast("mirror frame rate, real clock", "two 100 ms pauses + the image at USB full speed", 1.15, ofLink);
  return v.ExitCode();
}
