// The Memory Wave view's costs against baselines of the same run:
// - recompute (ComputeScreenData(3)) plus redraw at 200 % of records of 2,000,000 samples and of
//   the largest point count a file or sheet allows (2,100,001) on CH1 and CH2 with 16 logic
//   channels, zoomed out and panned, against the same at 20,000 samples, the two in turns within
//   every iteration (limit 2x). Each long size cycles over as many records as it takes to fill
//   twice the last-level cache, so that a pass over a whole record cannot hide in the cache. The
//   libraries alone (no pyramid) are printed beside;
// - the redraw alone against a bare fill of an image of the same size, the two in turns within
//   every iteration (limit 24x);
// - loading the largest file (2,097,428 bytes) against the least the format demands, a plain read
//   of it and its blocks widened into arrays of the item's sizes, the two in turns within every
//   iteration (limit 1.2x), with the pyramid build printed beside.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <span>
#include <vector>


#include "BenchReport.h"
#include "MemoryWaveBenchItem.h"
#include "link/SystemData.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "memwave/WaveformFile.h"

using namespace tv;

namespace {

constexpr std::int32_t kLong = 2000000, kShort = 20000;
constexpr std::int32_t kLargest = 2100001;  // the most points a file's buffer or a sheet's item holds
constexpr double kRedrawLimit = 24;

// Bytes of the largest cache, from the system's description of the first processor (32 MB when
// it gives none).
long long LastLevelCacheBytes() {
  long long best = 0;
  for (int i = 0; i < 8; ++i) {
    std::ifstream in("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(i) + "/size");
    long long v = 0;
    std::string unit;
    if (!(in >> v)) continue;
    in >> unit;
    if (!unit.empty() && (unit[0] == 'K' || unit[0] == 'k')) v <<= 10;
    if (!unit.empty() && unit[0] == 'M') v <<= 20;
    best = std::max(best, v);
  }
  return best > 0 ? best : 32ll << 20;
}

struct Scene {
  MemoryWaveItem item;
  ScreenPyramids pyramids;
  BenchRedraw redraw{2.0};
  int pan = 0;
  explicit Scene(std::int32_t n) : item(MakeBenchItem(n)) { pyramids.Build(item); }
  void Pan() {
    item.Delay = ((pan++ % 21) - 10) * item.TimeDiv * 0.1;
  }
  void Redraw() { redraw(item); }
};

// The records of one size that the recompute cycles over: one for the short record, which is
// meant to sit in the cache, and enough long ones to fill twice the last-level cache.
std::vector<std::unique_ptr<Scene>>& ScenesOf(std::int32_t n) {
  static std::map<std::int32_t, std::vector<std::unique_ptr<Scene>>> scenes;
  auto& list = scenes[n];
  if (list.empty()) {
    const long long recordBytes = 2ll * 3 * (n + 1);  // CH1, CH2 and the logic words
    const long long count = n <= kShort ? 1 : std::max(2ll, 2 * LastLevelCacheBytes() / recordBytes + 1);
    for (long long i = 0; i < count; ++i) list.push_back(std::make_unique<Scene>(n));
  }
  return list;
}
Scene& SceneOf(std::int32_t n) { return *ScenesOf(n).front(); }

// One recompute (through the pyramids or not) and redraw of the next of `scenes`, panned.
void RecomputeNext(std::vector<std::unique_ptr<Scene>>& scenes, std::size_t& next, bool pyramids) {
  Scene& s = *scenes[next++ % scenes.size()];
  s.Pan();
  ComputeScreenData(s.item, 3, pyramids ? &s.pyramids : nullptr);
  s.Redraw();
  benchmark::DoNotOptimize(s.redraw.picture.constBits());
}

// A long record's recompute and redraw and, in turns, the short record's.
void BM_RecomputeRedraw(benchmark::State& state) {
  auto& scenes = ScenesOf(static_cast<std::int32_t>(state.range(0)));
  auto& shortScenes = ScenesOf(kShort);
  std::size_t next = 0, nextShort = 0;
  tvbench::RunPaired(
      state,
      [&] {
        RecomputeNext(scenes, next, true);
        return true;
      },
      [&] {
        RecomputeNext(shortScenes, nextShort, true);
        return true;
      },
      1, "");
  state.counters["records"] = static_cast<double>(scenes.size());
}

void BM_RecomputeRedrawLibrariesOnly(benchmark::State& state) {
  auto& scenes = ScenesOf(static_cast<std::int32_t>(state.range(0)));
  std::size_t next = 0;
  for (auto _ : state) RecomputeNext(scenes, next, false);
}

// The redraw and, in turns, bare fills of an image of the same size, sixteen to a redraw.
void BM_RedrawAgainstFill(benchmark::State& state) {
  Scene& s = SceneOf(kLong);
  ComputeScreenData(s.item, 3, &s.pyramids);
  QImage image(MemoryWavePictureSize(2.0), QImage::Format_RGB32);
  tvbench::RunPaired(
      state,
      [&] {
        s.Redraw();
        benchmark::DoNotOptimize(s.redraw.picture.constBits());
        return true;
      },
      [&] {
        image.fill(0xFF000000u);
        benchmark::DoNotOptimize(image.constBits());
        return true;
      },
      16, "");
}

QString& LargestFile() {
  static QString path;
  return path;
}

void BM_ReadAndWiden(benchmark::State& state) {
  const QByteArray path = LargestFile().toLocal8Bit();
  for (auto _ : state)
    if (!ReadAndWidenLargest(path)) {
      state.SkipWithError("the file did not read whole");
      break;
    }
}

// The load and the least it demands in turns within every iteration, so that both see the same
// load of the machine.
void BM_LoadAgainstReadAndWiden(benchmark::State& state) {
  MemoryWaveItem item;
  const QByteArray path = LargestFile().toLocal8Bit();
  tvbench::RunPaired(
      state,
      [&] {
        QFile f(LargestFile());
        f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        WaveformParse parse = ReadWaveformFile(f);
        if (!parse.record) return false;
        TakeOverWaveformFile(item, std::move(*parse.record), LargestFile());
        benchmark::DoNotOptimize(item.LaSamples.constData());
        return true;
      },
      [&] { return ReadAndWidenLargest(path).has_value(); }, 1, "the file did not read whole");
}

void BM_PyramidBuild(benchmark::State& state) {
  QFile f(LargestFile());
  f.open(QIODevice::ReadOnly);
  const QByteArray bytes = f.readAll();
  MemoryWaveItem item;
  TakeOverWaveformFile(item,
                       std::move(*ParseWaveformFile(std::span<const std::uint8_t>(
                                      reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                      static_cast<std::size_t>(bytes.size())))
                                      .record),
                       LargestFile());
  for (auto _ : state) {
    ScreenPyramids p;
    p.Build(item);
    benchmark::DoNotOptimize(&p);
  }
}

void Repeat(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);
}

BENCHMARK(BM_RecomputeRedraw)->Arg(kLong)->Arg(kLargest)->Apply(Repeat);
BENCHMARK(BM_RecomputeRedrawLibrariesOnly)->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond)->MinTime(0.2);
BENCHMARK(BM_RedrawAgainstFill)->Apply(Repeat);
BENCHMARK(BM_ReadAndWiden)->Apply(Repeat);
BENCHMARK(BM_LoadAgainstReadAndWiden)->Apply(Repeat);
BENCHMARK(BM_PyramidBuild)->Unit(benchmark::kMicrosecond)->MinTime(0.2);

}  // namespace

int main(int argc, char** argv) {
  PrepareMemoryWaveBench();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  LargestFile() = WriteLargestWaveformFile(dir.path());
  if (LargestFile().isEmpty()) return 1;
  for (std::int32_t n : {kShort, kLong, kLargest}) ScenesOf(n);

  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  auto median = [&](const std::string& key) {
    const std::vector<double> v = r.Seconds(key);
    return v.empty() ? 0.0 : tvbench::Verdicts::Median(v);
  };
  std::printf("\nLast-level cache %lld MB; records cycled over: %zu of %d samples, %zu of %d\n",
              LastLevelCacheBytes() >> 20, ScenesOf(kLong).size(), kLong, ScenesOf(kLargest).size(), kLargest);
  std::printf("through the libraries only (no pyramid), 2,000,000 against 20,000 samples: %.2f\n",
              median("BM_RecomputeRedrawLibrariesOnly/" + std::to_string(kLong)) /
                  median("BM_RecomputeRedrawLibrariesOnly/" + std::to_string(kShort)));
  std::printf("pyramid build of the largest file's record: %.1f us, %.2f of its read and widening\n",
              median("BM_PyramidBuild") * 1e6, median("BM_PyramidBuild") / median("BM_ReadAndWiden"));
  tvbench::Verdicts& v = tvbench::Verdict();
  for (std::int32_t n : {kLong, kLargest})
    v.AtMost("recompute + redraw at 200 %, " + std::to_string(n) + " samples, records past the cache",
             "the same at 20,000 samples", 2, r.Counter("BM_RecomputeRedraw/" + std::to_string(n), "ratio"));
  v.AtMost("redraw at 200 %", "bare fill of an image of the same size", kRedrawLimit,
           r.Counter("BM_RedrawAgainstFill", "ratio"));
  v.AtMost("load of the largest file (" + std::to_string(QFile(LargestFile()).size()) + " bytes)",
           "one read of the file + its blocks widened into the item's arrays", 1.2,
           r.Counter("BM_LoadAgainstReadAndWiden", "ratio"));
  return v.ExitCode();
}
