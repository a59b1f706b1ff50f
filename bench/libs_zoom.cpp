// The zoom library's long loops against a plain vectorised read of the same memory, measured in
// the same run: WaveZoom's reducing path and LaWaveZoomOut over 1M, 16M and 64M samples onto 300
// screen columns. Both should run at no less than half the speed of the plain read.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Kandrel.h"
#include "LibsBenchReport.h"

namespace {

constexpr int64_t kMaxSamples = int64_t{64} << 20;

// A record as the instrument takes it: a noisy sine within the screen's 25..224.
const std::vector<uint16_t>& Samples() {
  static const std::vector<uint16_t> samples = [] {
    std::vector<uint16_t> s(kMaxSamples);
    std::mt19937 rng(1);
    for (int64_t i = 0; i < kMaxSamples; ++i) {
      const double v = 125 + 80 * std::sin(double(i) * 2e-5) + double(rng() % 17) - 8;
      s[i] = uint16_t(v);
    }
    return s;
  }();
  return samples;
}

// Logic words with a few channels toggling at different rates.
const std::vector<uint16_t>& Words() {
  static const std::vector<uint16_t> words = [] {
    std::vector<uint16_t> w(kMaxSamples);
    for (int64_t i = 0; i < kMaxSamples; ++i) w[i] = uint16_t(i ^ (i >> 7) ^ (i >> 13));
    return w;
  }();
  return words;
}

// The physical limit: the lightest vectorised pass over the same memory (an OR of every word),
// given the same choice of instruction sets as the library.
__attribute__((noinline, target_clones("avx2", "default"))) uint16_t PlainRead(const uint16_t* p,
                                                                             int64_t n) {
  uint16_t s = 0;
  for (int64_t i = 0; i < n; ++i) s |= p[i];
  return s;
}

void BM_PlainRead(benchmark::State& state) {
  const int64_t n = state.range(0);
  const uint16_t* p = Samples().data();
  for (auto _ : state) benchmark::DoNotOptimize(PlainRead(p, n));
  state.SetBytesProcessed(state.iterations() * n * 2);
}

void BM_WaveZoomReduce(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<uint16_t> dst(601);
  for (auto _ : state) {
    benchmark::DoNotOptimize(WaveZoom(Samples().data(), dst.data(), 0, int32_t(n - 1), 0, 299, 300));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * 2);
}

void BM_LaWaveZoomOut(benchmark::State& state) {
  const int64_t n = state.range(0);
  std::vector<uint16_t> dst(600);
  for (auto _ : state) {
    LaWaveZoomOut(Words().data(), dst.data(), int32_t(n), 600);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * n * 2);
}

constexpr int64_t kSizes[] = {int64_t{1} << 20, int64_t{16} << 20, int64_t{64} << 20};

void Sizes(benchmark::internal::Benchmark* b) {
  for (int64_t n : kSizes) b->Arg(n);
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_WaveZoomReduce)->Apply(Sizes);
BENCHMARK(BM_LaWaveZoomOut)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  Samples();
  Words();
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  std::printf("\nThroughput against the plain read of the same memory (medians, GB/s):\n");
  std::printf("%-10s %12s %12s %8s %12s %8s\n", "samples", "plain read", "WaveZoom", "ratio",
              "LaZoomOut", "ratio");
  for (int64_t n : kSizes) {
    auto rate = [&](const char* name) {
      char key[64];
      std::snprintf(key, sizeof key, "%s/%" PRId64, name, n);
      const auto it = r.rate.find(key);
      return it != r.rate.end() ? it->second : 0.0;
    };
    const double base = rate("BM_PlainRead"), zoom = rate("BM_WaveZoomReduce"),
                 logic = rate("BM_LaWaveZoomOut");
    if (base <= 0) continue;
    std::printf("%-10" PRId64 " %12.2f %12.2f %8.2f %12.2f %8.2f\n", n, base / 1e9, zoom / 1e9,
                zoom / base, logic / 1e9, logic / base);
  }
  return 0;
}
