// The 74,880-byte screen image through the whole USB stack (link client, access library, driver,
// in-process simulated instrument) beside the access library alone, and the access library beside
// a plain copy of the same bytes. Each pair runs in turns within every iteration, in this thread's
// processor time, so that both see the same load; the baseline runs as often as it takes to last
// about as long as the job. A job twice as slow fails its limit.
#include "BenchReport.h"

#include <QCoreApplication>
#include <cstring>
#include <vector>

#include "EmulatorBench.h"
#include "UsbLcdBench.h"
#include "core/ProgramClock.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"

namespace {

constexpr int kImage = tv::kLcdImageSize;
constexpr double kWholeStackLimit = 24, kAccessLibraryLimit = 9;

// One simulated instrument on the driver, and the program's link up over USB.
struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_usb_lcd", false) {
    tv::SetClock(&clock);  // the 100 ms pauses after each command cost no time here
    tv::Link().Connected = true;
  }
  tv::VirtualClock clock{0};
};

Bench& Setup() {
  static Bench b;
  return b;
}

void BM_WholeStackAgainstAccessLibrary(benchmark::State& state) {
  tvbench::WholeStackAgainstAccessLibrary(state, Setup());
}

void BM_AccessLibraryAgainstCopy(benchmark::State& state) {
  tvbench::AccessLibraryLcdRead library(Setup());
  std::vector<uint8_t> from(kImage, 0x5A), to(kImage);
  tvbench::RunPaired(
      state, library,
      [&] {
        std::memcpy(to.data(), from.data(), kImage);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        return true;
      },
      6, "the access library did not read the screen image");
}

BENCHMARK(BM_WholeStackAgainstAccessLibrary)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);
BENCHMARK(BM_AccessLibraryAgainstCopy)->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
  tvbench::KeepFreedMemory();  // the image's blocks: the figures compare copies, not page faults
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  v.AtMost("screen image through the whole USB stack", "the access library alone", kWholeStackLimit,
           r.Counter("BM_WholeStackAgainstAccessLibrary", "ratio"));
  v.AtMost("screen image through the access library", "a plain copy of the same bytes", kAccessLibraryLimit,
           r.Counter("BM_AccessLibraryAgainstCopy", "ratio"));
  return v.ExitCode();
}
