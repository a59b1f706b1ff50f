// The Virtual Panel's mirror against the link it mirrors over. Converting and painting one frame
// (TransClr and the picture at 1x and 2x) beside the least it demands, the frame's bytes widened
// into 32-bit values and a bare fill of a picture of the same size, the two in turns; and the
// whole-stack image read over the in-process simulated instrument beside the access library alone,
// in turns as well. A conversion, paint or read twice as slow fails those. Each is also printed
// as its share of one 74,880-byte transfer at USB full speed: those shares guard the real-time
// budget (a frame's work small beside its transfer), not a regression, and keep their loose
// limits. Then the mirror as
// the program runs it (a job a frame, its exchanges on the link thread, the real clock) with the
// key "Measure" clicked every second as the Virtual Panel queues a key: its frame rate against the
// link's limit (the time the keys' 100 ms pauses leave, over a frame's two 100 ms command pauses
// and the image at USB full speed; at least 0.95 of it), and the longest time from a key's click
// to its command's arrival at the instrument against one frame at that limit (at most one).
#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <vector>

#include "EmulatorBench.h"
#include "BenchReport.h"
#include "LinkJobBench.h"
#include "PixelWiden.h"
#include "UsbLcdBench.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "panel/LcdMirror.h"
#include "panel/frmV_Panel.h"
#include "text/StringRES.h"

namespace {

// One frame at the link's limit: ":HARDCOPY" and ":LCD:DATA?" with their 100 ms pauses, the image
// at USB full speed.
const double kFrameSeconds = 0.2 + tvbench::FullSpeedSeconds(tv::kLcdImageSize);
constexpr double kKeyPauseSeconds = 0.1;  // after a key's command
constexpr int kRounds = 3;
constexpr double kRoundSeconds = 8;
constexpr double kPaint1xLimit = 11, kPaint2xLimit = 8, kWholeStackLimit = 24;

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

// The frame converted and painted, and in turns its bytes widened and a picture of the same size
// filled, four of these to one paint.
void BM_PaintAgainstWidenAndFill(benchmark::State& state) {
  Setup();
  const tv::LcdFrame frame = SomeFrame();
  const int zoomOn = static_cast<int>(state.range(0));
  QImage picture, bare(tv::kLcdWidth * (zoomOn ? 2 : 1), tv::kLcdHeight * (zoomOn ? 2 : 1), QImage::Format_RGB32);
  std::vector<std::uint32_t> pixels(tv::kLcdImageSize);
  tvbench::RunPaired(
      state,
      [&] {
        tv::PaintLcdFrameInto(frame, true, zoomOn, picture);
        benchmark::DoNotOptimize(picture.constBits());
        return true;
      },
      [&] {
        tvbench::WidenBytes(frame.data(), pixels.data(), tv::kLcdImageSize);
        bare.fill(0xFF000000u);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::DoNotOptimize(bare.constBits());
        return true;
      },
      4, "the frame was not painted");
}
BENCHMARK(BM_PaintAgainstWidenAndFill)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);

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

void BM_WholeStackAgainstAccessLibrary(benchmark::State& state) {
  Bench& b = Setup();
  tv::VirtualClock clock(0);
  tv::ScopedClock scope(clock);
  tvbench::WholeStackAgainstAccessLibrary(state, b);
}
BENCHMARK(BM_WholeStackAgainstAccessLibrary)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);

struct Round {
  double ofLimit = -1;       // frames painted over the frames the link allows in the same time
  double longestKeyMs = -1;  // from a key's click to its command's arrival at the instrument
};

// The running mirror for kRoundSeconds from a frame's paint to a frame's paint, a key clicked every
// second.
Round MirrorWithKeys(tv::frmV_Panel& panel, tvbench::TimedInstrument& instrument) {
  const std::string keyCommand = ":KEY:MEASURE";
  std::vector<double> clicks, keyArrivals;
  QTimer keys;
  keys.setInterval(1000);
  QObject::connect(&keys, &QTimer::timeout, [&] {
    clicks.push_back(tvbench::WallSeconds());
    panel.Key(QStringLiteral("VK_Measure"))->click();
  });
  auto painted = [&panel](int after) { return [&panel, after] { return panel.FramesPainted() > after; }; };
  tvbench::RunEventsUntil(painted(panel.FramesPainted()));
  const int first = panel.FramesPainted();
  const double start = tvbench::WallSeconds();
  instrument.TakeArrivals();
  keys.start();
  tvbench::RunEventsUntil([&] { return tvbench::WallSeconds() - start >= kRoundSeconds; });
  tvbench::RunEventsUntil(painted(panel.FramesPainted()));
  const double end = tvbench::WallSeconds();
  const int frames = panel.FramesPainted() - first;
  keys.stop();
  int keysInRound = 0;
  auto take = [&] {
    for (const auto& a : instrument.TakeArrivals())
      if (a.command == keyCommand) {
        keyArrivals.push_back(a.at);
        keysInRound += a.at <= end;
      }
  };
  take();
  // The keys clicked last may still wait for the frame under way.
  const double waitedFrom = tvbench::WallSeconds();
  tvbench::RunEventsUntil([&] {
    take();
    return keyArrivals.size() >= clicks.size() || tvbench::WallSeconds() - waitedFrom > 2;
  });
  Round r;
  const double allowed = (end - start - keysInRound * kKeyPauseSeconds) / kFrameSeconds;
  r.ofLimit = frames / allowed;
  if (keyArrivals.size() == clicks.size() && !clicks.empty()) {
    r.longestKeyMs = 0;
    for (std::size_t i = 0; i < clicks.size(); ++i)
      r.longestKeyMs = std::max(r.longestKeyMs, (keyArrivals[i] - clicks[i]) * 1e3);
  }
  std::printf("round: %d frames in %.3f s with %d keys (link's limit %.2f frames); %zu keys clicked, longest "
              "click to instrument %.1f ms\n",
              frames, end - start, keysInRound, allowed, clicks.size(), r.longestKeyMs);
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  tvbench::KeepFreedMemory();  // the image's blocks: the figures compare copies, not page faults
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const double transfer = tvbench::FullSpeedSeconds(tv::kLcdImageSize);
  auto shares = [&](const char* key) {
    std::vector<double> out;
    for (double t : r.Seconds(key)) out.push_back(t / transfer);
    return out;
  };
  const std::string least = "the frame's bytes widened into 32-bit values + a bare fill of the same picture size";
  v.AtMost("frame converted and painted, 1x", least, kPaint1xLimit, r.Counter("BM_PaintAgainstWidenAndFill/0", "ratio"));
  v.AtMost("frame converted and painted, 2x", least, kPaint2xLimit, r.Counter("BM_PaintAgainstWidenAndFill/1", "ratio"));
  v.AtMost("screen image read, whole stack (virtual pauses)", "the access library alone", kWholeStackLimit,
           r.Counter("BM_WholeStackAgainstAccessLibrary", "ratio"));
  // The real-time budget: a frame's work beside the transfer it follows. Not a regression guard.
  const std::string full = "one 74,880-byte transfer at USB full speed";
  v.AtMost("frame converted and painted, 1x", full, 0.01, shares("BM_PaintFrame/0"));
  v.AtMost("frame converted and painted, 2x", full, 0.01, shares("BM_PaintFrame/1"));
  v.AtMost("screen image read, whole stack (virtual pauses)", full, 0.02, shares("BM_ReadLcdImage_WholeStack"));

  Bench& b = Setup();
  tv::SetClock(nullptr);
  const tvbench::LinkThreadRun link;
  std::vector<double> ofLimit, longestKey;
  {
    tv::frmV_Panel panel;
    panel.show();
    for (int round = 0; round < kRounds; ++round) {
      const Round got = MirrorWithKeys(panel, b.instrument);
      ofLimit.push_back(got.ofLimit);
      longestKey.push_back(got.longestKeyMs);
    }
    panel.cmdStop_Click();
    tvbench::RunJobsOff();
    panel.close();
  }
  char limit[160];
  std::snprintf(limit, sizeof limit,
                "the link's limit: the time the keys' 100 ms pauses leave / (two 100 ms pauses + the image at USB "
                "full speed, %.1f ms)", kFrameSeconds * 1e3);
  v.AtLeast("mirror frame rate, a key every second, on the link thread", limit, 0.95, ofLimit);
  v.AtMost("a key during the mirror: click to the instrument, longest", "one frame at the link's limit", kFrameSeconds * 1e3,
           longestKey, "ms");
  return v.ExitCode();
}
