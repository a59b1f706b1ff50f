// The zoom library's long loops against a plain vectorised read of the same memory, measured in
// the same run: WaveZoom's reducing path and LaWaveZoomOut over 1M, 16M and 64M samples onto 300
// screen columns. Both run at no less than 0.7 of the speed of the plain read.
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Kandrel.h"
#include "BenchReport.h"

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
  b->Unit(benchmark::kMicrosecond)->Repetitions(3)->MinTime(0.2);
}

BENCHMARK(BM_PlainRead)->Apply(Sizes);
BENCHMARK(BM_WaveZoomReduce)->Apply(Sizes);
BENCHMARK(BM_LaWaveZoomOut)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  Samples();
  Words();
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  for (int64_t n : kSizes) {
    const std::string arg = std::string(1, '/').append(std::to_string(n));
    char zoom[64], logic[64];
    std::snprintf(zoom, sizeof zoom, "WaveZoom reducing, %" PRId64 "M samples (speed)", n >> 20);
    std::snprintf(logic, sizeof logic, "LaWaveZoomOut, %" PRId64 "M samples (speed)", n >> 20);
    // Speed against the plain read: the plain read's time over the loop's.
    tvbench::Verdict().AtLeast(zoom, "plain vectorised read of the same memory", 0.7,
                               r.Ratios("BM_PlainRead" + arg, "BM_WaveZoomReduce" + arg));
    tvbench::Verdict().AtLeast(logic, "plain vectorised read of the same memory", 0.7,
                               r.Ratios("BM_PlainRead" + arg, "BM_LaWaveZoomOut" + arg));
  }
  return tvbench::Verdict().ExitCode();
}
