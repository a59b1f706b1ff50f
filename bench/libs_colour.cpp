// The colour library against the time the instrument's screen image takes to arrive: TransClr
// converts one 320 x 234 screen in under a tenth of one ":LCD:DATA?" transfer at USB full speed.
#include <cstdio>
#include <vector>

#include "LibsBenchReport.h"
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

BENCHMARK(BM_TransClr)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  const auto it = r.seconds.find("BM_TransClr");
  if (it == r.seconds.end()) return 0;
  const double transfer = kPixels / kBulkBytesPerSecond;
  std::printf("\nOne screen of %d pixels:\n", kPixels);
  std::printf("  TransClr                                   %10.1f us\n", it->second * 1e6);
  std::printf("  \":LCD:DATA?\" at full speed (1.216 MB/s)    %10.1f us\n", transfer * 1e6);
  std::printf("  share of the transfer                      %10.4f  (limit 0.1)\n",
              it->second / transfer);
  return 0;
}
