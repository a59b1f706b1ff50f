// The colour library against the time the instrument's screen image takes to arrive: TransClr
// converts one 320 x 234 screen in under 0.2 % of one ":LCD:DATA?" transfer at USB full speed.
// And against the least the conversion demands in the same run, every byte read and a 32-bit
// value written for it: a conversion twice as slow fails that figure.
#include <cstdio>
#include <vector>

#include "BenchReport.h"
#include "Ombrevo.h"
#include "UsbFullSpeed.h"

namespace {

constexpr int kPixels = 320 * 234;  // 74,880
constexpr double kAgainstWiden = 3.8;

void BM_TransClr(benchmark::State& state) {
  std::vector<uint8_t> src(kPixels);
  for (int i = 0; i < kPixels; ++i) src[i] = uint8_t(i * 37);
  std::vector<uint32_t> dst(kPixels);
  for (auto _ : state) {
    benchmark::DoNotOptimize(TransClr(src.data(), kPixels, dst.data()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kPixels);
}

// Every byte widened into its 32-bit value.
void BM_Widen(benchmark::State& state) {
  std::vector<uint8_t> src(kPixels);
  for (int i = 0; i < kPixels; ++i) src[i] = uint8_t(i * 37);
  std::vector<uint32_t> dst(kPixels);
  for (auto _ : state) {
    const uint8_t* __restrict from = src.data();
    uint32_t* __restrict to = dst.data();
    for (int i = 0; i < kPixels; ++i) to[i] = from[i];
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_TransClr)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_Widen)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  const double transfer = tvbench::FullSpeedSeconds(kPixels);
  std::vector<double> shares;
  for (double t : r.Seconds("BM_TransClr")) shares.push_back(t / transfer);
  std::printf("\nOne screen of %d pixels; \":LCD:DATA?\" at full speed (1.216 MB/s) takes %.1f us\n", kPixels,
              transfer * 1e6);
  tvbench::Verdict().AtMost("TransClr, one 320 x 234 screen", "one \":LCD:DATA?\" transfer at USB full speed", 0.002,
                            shares);
  tvbench::Verdict().AtMost("TransClr, one 320 x 234 screen", "every byte widened into a 32-bit value", kAgainstWiden,
                            r.Ratios("BM_TransClr", "BM_Widen"));
  return tvbench::Verdict().ExitCode();
}
