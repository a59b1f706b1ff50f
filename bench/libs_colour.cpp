// The colour library against the time the instrument's screen image takes to arrive: TransClr
// converts one 320 x 234 screen in under 0.2 % of one ":LCD:DATA?" transfer at USB full speed.
#include <cstdio>
#include <vector>

#include "BenchReport.h"
#include "Ombrevo.h"

namespace {

constexpr int kPixels = 320 * 234;  // 74,880
// Full-speed USB: 12 Mbit/s raw; bulk transfers carry at most 19 packets of 64 bytes in each 1 ms
// frame, 1,216,000 bytes a second, and nothing else on the bus is assumed.
constexpr double kBulkBytesPerSecond = 19.0 * 64 * 1000;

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

BENCHMARK(BM_TransClr)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  const double transfer = kPixels / kBulkBytesPerSecond;
  std::vector<double> shares;
  for (double t : r.Seconds("BM_TransClr")) shares.push_back(t / transfer);
  std::printf("\nOne screen of %d pixels; \":LCD:DATA?\" at full speed (1.216 MB/s) takes %.1f us\n", kPixels,
              transfer * 1e6);
  tvbench::Verdict().AtMost("TransClr, one 320 x 234 screen", "one \":LCD:DATA?\" transfer at USB full speed", 0.002,
                            shares);
  return tvbench::Verdict().ExitCode();
}
