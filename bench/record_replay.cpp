// Opening the largest record (1,953 frames) against a raw zlib inflate of the same stream into a
// fresh buffer of the reader's size, and one replay frame at 700 x 500 with its status line, as a
// window draws it (over its cached empty plot, into the pictures it keeps), against a bare QImage
// fill of the same size. The figures print as ratios to those same-run baselines (limits 1.5 and
// 3). Then the process CPU over wall time of a maximised Record window replaying at 50 ms, painted
// on the (offscreen) screen, over 3 s (limit 2 % of a core). The program exits non-zero when a
// figure is over its limit.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <zlib.h>

#include "LibsBenchReport.h"
#include "core/UiService.h"
#include "fixtures/RecordFixtures.h"
#include "record/RecordDraw.h"
#include "record/RecordFile.h"
#include "record/frmRecordPlay.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "wave/ScreenCanvas.h"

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

// As the window draws a frame change: the frame over its cached plot and the status line, into
// the two pictures it keeps.
void BM_ReplayFrame(benchmark::State& state) {
  tv::RecordItem item = ReplayItem();
  tv::GridCache grid, words;
  tv::DrawnPixels trace;
  QImage frame, status;
  for (auto _ : state) {
    item.CurrentFrame = static_cast<std::int16_t>(item.CurrentFrame % item.LastFrame + 1);
    tv::DrawRecordFrameOver(frame, grid, item, QSize(700, 500), trace);
    tv::DrawRecordStatusInto(status, QSize(700, 33), tv::RecordStatusWord(0, 1), tv::RecordCounterText(item), &words);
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

// The file dialog answers with the record to open.
class OpenRecordUi : public tv::UiService {
 public:
  explicit OpenRecordUi(QString path) : path_(std::move(path)) {}
  tv::MsgResult Message(const tv::MessageRequest&) override { return tv::MsgResult::Ok; }
  QString FileName(const tv::FileDialogRequest&) override { return path_; }

 private:
  QString path_;
};

// CPU over wall time of a Record window maximised in a 1920 x 1080 document area while it replays
// the largest record at 50 ms, over 3 s of the real clock; -1 when the replay did not run.
double MaximisedReplayShare() {
  using namespace tv;
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("largest.rcd"));
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(Largest()) != Largest().size()) return -1;
  f.close();
  OpenRecordUi ui(path);
  ScopedUi scoped(ui);
  Language() = 1;
  QMdiArea mdi;
  mdi.resize(1920, 1080);
  mdi.show();
  Sheet().MdiArea = &mdi;
  InstallRecordWindows();
  Sheet().RecordCount = 1;
  Sheet().RecordItems[0].ReplayInterval = 0.05;
  Sheet().RecordItems[0].Cyclic = true;
  auto* w = qobject_cast<frmRecordPlay*>(ItemWindow(ItemKind::Record, 0));
  SetItemTag(w, 0);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
  auto wait = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
  };
  wait(100);  // the first tick
  w->OpenRecordFile();
  wait(500);
  double share = -1;
  const int first = Sheet().RecordItems[0].CurrentFrame;
  if (Sheet().RecordItems[0].ReplayState == 0) {
    const double cpu0 = ProcessCpuSeconds(), wall0 = WallSeconds();
    wait(3000);
    share = (ProcessCpuSeconds() - cpu0) / (WallSeconds() - wall0);
    std::printf("\nMaximised Record window (%d x %d picture), frames %d to %d at 50 ms\n", w->RecordWavePic->width(),
                w->RecordWavePic->height(), first, static_cast<int>(Sheet().RecordItems[0].CurrentFrame));
  }
  w->close();
  delete w;
  Sheet().MdiArea = nullptr;
  return share;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);  // texts need the font database; the window needs widgets
  const ThroughputReporter r = RunBenchmarks(argc, argv);
  bool over = false;
  auto ratio = [&](const char* what, const char* base, const char* label, double limit) {
    const auto a = r.seconds.find(what), b = r.seconds.find(base);
    if (a == r.seconds.end() || b == r.seconds.end()) return;
    const double q = a->second / b->second;
    over = over || q > limit;
    std::printf("  %-46s %9.1f us vs %9.1f us  ratio %5.2f  (limit %.1f)%s\n", label, a->second * 1e6,
                b->second * 1e6, q, limit, q > limit ? "  OVER THE LIMIT" : "");
  };
  std::printf("\nAgainst the same-run baselines:\n");
  ratio("BM_OpenLargest", "BM_RawInflate", "open 1,953 frames / raw inflate", 1.5);
  ratio("BM_ReplayFrame", "BM_ImageFill", "one frame + status / QImage fill 700x500", 3);
  const double share = MaximisedReplayShare();
  if (share < 0) {
    std::printf("The maximised window did not replay\n");
    return 1;
  }
  std::printf("  process CPU %.2f %% of one core (limit 2 %%)%s\n", share * 100, share > 0.02 ? "  OVER THE LIMIT" : "");
  over = over || share > 0.02;
  return over ? 1 : 0;
}
