// Opening the largest record (1,953 frames) against a raw zlib inflate of the same stream into a
// fresh buffer of the reader's size, and one replay frame at 700 x 500 with its status line
// against a bare QImage fill of the same size. The figures print as ratios to those same-run
// baselines (limits 1.5 and 15).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <zlib.h>

#include "LibsBenchReport.h"
#include "fixtures/RecordFixtures.h"
#include "record/RecordDraw.h"
#include "record/RecordFile.h"

namespace {

const QByteArray& Largest() {
  static const QByteArray bytes = tvfix::LargestRecord();
  return bytes;
}

void BM_OpenLargest(benchmark::State& state) {
  for (auto _ : state) {
    tv::RecordReadResult r = tv::ReadRecordFile(Largest());
    tv::RecordItem item;
    tv::TakeOverRecord(item, std::move(r.Content));
    benchmark::DoNotOptimize(item.Samples.constData());
  }
}

// zlib alone, as an open must use it: one call into a fresh buffer of the reader's size.
void BM_RawInflate(benchmark::State& state) {
  const QByteArray stream = Largest().mid(tv::kRecordHeaderSize);
  for (auto _ : state) {
    QByteArray out(tv::kRecordBufferSize, Qt::Uninitialized);
    uLongf n = static_cast<uLongf>(out.size());
    uncompress(reinterpret_cast<Bytef*>(out.data()), &n, reinterpret_cast<const Bytef*>(stream.constData()),
               static_cast<uLong>(stream.size()));
    benchmark::DoNotOptimize(out.data());
  }
}

tv::RecordItem ReplayItem() {
  tv::RecordItem item;
  tv::RecordReadResult r = tv::ReadRecordFile(tvfix::GoodRecord(40));
  tv::TakeOverRecord(item, std::move(r.Content));
  item.ColourDisplay = true;
  item.ReplayState = 0;
  return item;
}

void BM_ReplayFrame(benchmark::State& state) {
  tv::RecordItem item = ReplayItem();
  for (auto _ : state) {
    item.CurrentFrame = static_cast<std::int16_t>(item.CurrentFrame % item.LastFrame + 1);
    QImage frame = tv::DrawRecordFrame(item, QSize(700, 500));
    QImage status = tv::DrawRecordStatus(QSize(700, 33), tv::RecordStatusWord(0, 1), tv::RecordCounterText(item));
    benchmark::DoNotOptimize(frame.constBits());
    benchmark::DoNotOptimize(status.constBits());
  }
}

void BM_ImageFill(benchmark::State& state) {
  for (auto _ : state) {
    QImage image(700, 500, QImage::Format_RGB32);
    image.fill(Qt::black);
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_OpenLargest)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_RawInflate)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);
BENCHMARK(BM_ImageFill)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);  // texts need the font database
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  auto ratio = [&](const char* what, const char* base, const char* label, double limit) {
    const auto a = r.seconds.find(what), b = r.seconds.find(base);
    if (a == r.seconds.end() || b == r.seconds.end()) return;
    std::printf("  %-46s %9.1f us vs %9.1f us  ratio %5.2f  (limit %.1f)\n", label, a->second * 1e6,
                b->second * 1e6, a->second / b->second, limit);
  };
  std::printf("\nAgainst the same-run baselines:\n");
  ratio("BM_OpenLargest", "BM_RawInflate", "open 1,953 frames / raw inflate", 1.5);
  ratio("BM_ReplayFrame", "BM_ImageFill", "one frame + status / QImage fill 700x500", 15);
  return 0;
}
