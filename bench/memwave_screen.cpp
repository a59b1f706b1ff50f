// The Memory Wave view's costs against baselines of the same run:
// - recompute (ComputeScreenData(3)) plus redraw at 200 % of a record of 2,000,000 samples on CH1
//   and CH2 with 16 logic channels, zoomed out and panned, against the same at 20,000 samples
//   (goal: at most 2x), with the libraries alone (no pyramid) beside;
// - the redraw alone against a bare fill of an image of the same size (goal: at most 100x);
// - loading the largest file (2,097,428 bytes) against a plain read of it (goal: at most 1.5x),
//   with the pyramid build printed beside.
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <span>

#include "LibsBenchReport.h"
#include "MemoryWaveBenchItem.h"
#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "memwave/WaveformFile.h"

using namespace tv;

namespace {

constexpr std::int32_t kLong = 2000000, kShort = 20000;

struct Scene {
  MemoryWaveItem item;
  ScreenPyramids pyramids;
  GridCache grid;
  MemoryWaveLook look;
  QImage picture;
  int pan = 0;
  explicit Scene(std::int32_t n) : item(MakeBenchItem(n)) {
    pyramids.Build(item);
    look.Zoom = 2.0;
  }
  void Pan() {
    item.Delay = ((pan++ % 21) - 10) * item.TimeDiv * 0.1;
  }
  void Redraw() {
    CopyMemoryWaveGrid(grid, picture, item, look);
    DrawOSC(picture, item, look);
  }
};

Scene& SceneOf(std::int32_t n) {
  static std::map<std::int32_t, std::unique_ptr<Scene>> scenes;
  auto& s = scenes[n];
  if (!s) s = std::make_unique<Scene>(n);
  return *s;
}

void BM_RecomputeRedraw(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    s.Pan();
    ComputeScreenData(s.item, 3, &s.pyramids);
    s.Redraw();
    benchmark::DoNotOptimize(s.picture.constBits());
  }
}

void BM_RecomputeRedrawLibrariesOnly(benchmark::State& state) {
  Scene& s = SceneOf(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    s.Pan();
    ComputeScreenData(s.item, 3, nullptr);
    s.Redraw();
    benchmark::DoNotOptimize(s.picture.constBits());
  }
}

void BM_Redraw(benchmark::State& state) {
  Scene& s = SceneOf(kLong);
  ComputeScreenData(s.item, 3, &s.pyramids);
  for (auto _ : state) {
    s.Redraw();
    benchmark::DoNotOptimize(s.picture.constBits());
  }
}

void BM_Fill(benchmark::State& state) {
  QImage image(MemoryWavePictureSize(2.0), QImage::Format_RGB32);
  for (auto _ : state) {
    image.fill(0xFF000000u);
    benchmark::DoNotOptimize(image.constBits());
  }
}

QString& LargestFile() {
  static QString path;
  return path;
}

void BM_PlainRead(benchmark::State& state) {
  for (auto _ : state) {
    QFile f(LargestFile());
    f.open(QIODevice::ReadOnly);
    QByteArray bytes = f.readAll();
    benchmark::DoNotOptimize(bytes.constData());
  }
}

void BM_Load(benchmark::State& state) {
  MemoryWaveItem item;
  for (auto _ : state) {
    QFile f(LargestFile());
    f.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    WaveformParse parse = ReadWaveformFile(f);
    TakeOverWaveformFile(item, std::move(*parse.record), LargestFile());
    benchmark::DoNotOptimize(item.LaSamples.constData());
  }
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
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_RecomputeRedraw)->Arg(kShort)->Arg(kLong)->Apply(Repeat);
BENCHMARK(BM_RecomputeRedrawLibrariesOnly)->Arg(kShort)->Arg(kLong)->Apply(Repeat);
BENCHMARK(BM_Redraw)->Apply(Repeat);
BENCHMARK(BM_Fill)->Apply(Repeat);
BENCHMARK(BM_PlainRead)->Apply(Repeat);
BENCHMARK(BM_Load)->Apply(Repeat);
BENCHMARK(BM_PyramidBuild)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv) {
  PrepareMemoryWaveBench();
  QApplication app(argc, argv);
  QTemporaryDir dir;
  tvfix::WfmFields largest;
  largest.points = kMemoryWaveLaWords;
  largest.ch2On = 1;
  largest.laOn = 1;
  const QByteArray file = tvfix::WriteWfm(largest);
  LargestFile() = dir.filePath(QStringLiteral("largest.wfm"));
  QFile out(LargestFile());
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) return 1;
  out.close();
  SceneOf(kShort);
  SceneOf(kLong);

  const ThroughputReporter r = RunBenchmarks(argc, argv);
  auto t = [&](const char* key) {
    const auto it = r.seconds.find(key);
    return it != r.seconds.end() ? it->second : 0.0;
  };
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  bool over = false;
  auto limit = [&](double q, double goal) {
    over = over || q > goal;
    if (q > goal) std::printf("  OVER THE LIMIT: ratio %.2f against %.1f\n", q, goal);
  };
  const std::string s = "BM_RecomputeRedraw/" + std::to_string(kShort), l = "BM_RecomputeRedraw/" + std::to_string(kLong);
  const std::string ls = "BM_RecomputeRedrawLibrariesOnly/" + std::to_string(kShort),
                    ll = "BM_RecomputeRedrawLibrariesOnly/" + std::to_string(kLong);
  std::printf("\nMedians of this run (microseconds) and ratios to their baselines:\n");
  std::printf("recompute + redraw at 200 %%, 2,000,000 samples  %10.1f   20,000 samples %10.1f   ratio %6.2f (goal <= 2)\n",
              t(l.c_str()) * 1e6, t(s.c_str()) * 1e6, ratio(t(l.c_str()), t(s.c_str())));
  std::printf("  the same through the libraries only            %10.1f                  %10.1f   ratio %6.2f\n",
              t(ll.c_str()) * 1e6, t(ls.c_str()) * 1e6, ratio(t(ll.c_str()), t(ls.c_str())));
  std::printf("redraw at 200 %%                                  %10.1f   bare fill      %10.1f   ratio %6.2f (goal <= 100)\n",
              t("BM_Redraw") * 1e6, t("BM_Fill") * 1e6, ratio(t("BM_Redraw"), t("BM_Fill")));
  std::printf("load of the largest file (%lld bytes)          %10.1f   plain read     %10.1f   ratio %6.2f (goal <= 1.5)\n",
              static_cast<long long>(file.size()), t("BM_Load") * 1e6, t("BM_PlainRead") * 1e6,
              ratio(t("BM_Load"), t("BM_PlainRead")));
  limit(ratio(t(l.c_str()), t(s.c_str())), 2);
  limit(ratio(t("BM_Redraw"), t("BM_Fill")), 100);
  limit(ratio(t("BM_Load"), t("BM_PlainRead")), 1.5);
  std::printf("  pyramid build of that record                   %10.1f                             ratio %6.2f\n",
              t("BM_PyramidBuild") * 1e6, ratio(t("BM_PyramidBuild"), t("BM_PlainRead")));
  return over ? 1 : 0;
}
