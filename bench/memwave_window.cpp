// The Memory Wave window's costs against baselines of the same run:
// - the CSV export of 2,100,000 rows (CH1 and CH2, through the save file) against writing the
//   same numbers with snprintf into one FILE* (limit 2x of its processor time);
// - one mouse move of a trace drag on 2,000,000 samples with 16 logic channels at 200 % (the
//   mouse event, the recompute, the redraw and the paint of the picture box) against the like
//   work without the window: the same record's screen data recomputed, its picture redrawn as the
//   view draws it and a bare repaint of the picture box, the two in turns within every iteration
//   (limit 1.75x). Against the repaint alone the figure moved between 8.6 and 13 with the load of
//   the machine, and against the redraw and repaint between 1.4 and 2.1;
// - opening the largest waveform file as the window does it (the file dialog's answer, the read,
//   the pyramid build, the first recompute and the redraw) against the least a first view of it
//   demands: one read of the file, its blocks widened into the item's arrays and one pass over the
//   samples for the extremes of every block (limit 4.5x). The two run in turns within every
//   iteration. Against the read and widening alone (printed beside) the figure moved between 8
//   and 14 with the load of the machine, as the open computes where the read only copies; with
//   the pass it holds within a tenth.
// The files and the settings the open writes (the folder it remembers) stay in memory, and so does
// every block freed.
#include <QApplication>
#include <QMouseEvent>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BenchReport.h"
#include "MemoryFolder.h"
#include "MemoryWaveBenchItem.h"
#include "memwave/MemoryWaveCsv.h"
#include "memwave/ScreenData.h"
#include "core/UiService.h"
#include "memwave/frmOpenWaveform.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"

using namespace tv;

namespace {

constexpr std::int32_t kCsvRows = 2100000, kDragSamples = 2000000;
constexpr double kOpenLimit = 4.5, kDragLimit = 1.75;

// The files and, for the file dialog's folder that each open remembers, the settings.
QString Dir() { return tvbench::MemoryFolder(); }

MemoryWaveCsvSnapshot& CsvSnapshot() {
  static MemoryWaveCsvSnapshot snapshot = [] {
    MemoryWaveItem item = MakeBenchItem(kCsvRows);
    item.LoadedSettings.Ch1VoltDiv = item.LoadedSettings.Ch2VoltDiv = 0.5f;
    item.LoadedSettings.Ch1Offset = 0.25f;
    return *TakeCsvSnapshot(item);
  }();
  return snapshot;
}

void BM_CsvExport(benchmark::State& state) {
  const QString path = QDir(Dir()).filePath(QStringLiteral("export.csv"));
  for (auto _ : state) {
    const CsvWriteResult r = SaveMemoryWaveCsv(CsvSnapshot(), path);
    if (!r.ok) state.SkipWithError("the export failed");
  }
}

// The same numbers, the same arithmetic, one snprintf a number into a buffered FILE*.
void BM_CsvPlainStdio(benchmark::State& state) {
  const MemoryWaveCsvSnapshot& s = CsvSnapshot();
  const QByteArray path = QDir(Dir()).filePath(QStringLiteral("plain.csv")).toLocal8Bit();
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.constData(), "wb");
    std::fputs("X,CH1,CH2\r\nSecond,Voltage,Voltage\r\n", f);
    const std::int32_t h = CsvMiddleIndex(s.n1);
    const double period = 1 / s.rate1;
    char line[64];
    for (std::int32_t i = 0; i < s.rows; ++i) {
      const float t = static_cast<float>(s.middle1 + (i - h) * period);
      const float v1 = static_cast<float>((100 - s.position1) - (s.ch1[i] - 25)) * s.voltDiv1 / 25.0f;
      const float v2 = static_cast<float>((100 - s.position2) - (s.ch2[i] - 25)) * s.voltDiv2 / 25.0f;
      const int n = std::snprintf(line, sizeof line, "%.2E,%.2E,%.2E\r\n", t, v1, v2);
      std::fwrite(line, 1, static_cast<std::size_t>(n), f);
    }
    std::fclose(f);
  }
}

// A window showing the long record at 200 %, a CH1 drag under way.
struct DragScene {
  frmOpenWaveform* window = nullptr;
  QWidget* picture = nullptr;
  QPointF at;
  int step = 0;

  DragScene() {
    Sheet().MemoryWaveItems[0] = MakeBenchItem(kDragSamples);
    window = new frmOpenWaveform;
    SetItemTag(window, 0);
    window->resize(1000, 700);
    window->show();
    while (window->FirstTickPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    picture = window->findChild<QWidget*>(QStringLiteral("MemoryWavePic"));
    MemoryWaveItem& item = Sheet().MemoryWaveItems[0];
    for (int x = 200; x < 600 && at.isNull(); x += 3)
      for (int y = 30; y < 520 && at.isNull(); ++y) {
        HitState hit;
        HitTestChannels(item, window->State().Zoom, static_cast<float>(x), static_cast<float>(y), hit);
        if (hit.HitCh1) at = QPointF(x, y);
      }
    Send(QEvent::MouseMove, at, Qt::NoButton);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
  }
  void Send(QEvent::Type type, QPointF p, Qt::MouseButtons buttons) {
    QMouseEvent e(type, p, picture->mapToGlobal(p), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(picture, &e);
  }
  void Move() {
    Send(QEvent::MouseMove, at + QPointF((step++ % 21) - 10, 0), Qt::LeftButton);
    picture->repaint();
  }
};

DragScene& Drag() {
  static DragScene* scene = new DragScene;
  return *scene;
}

// A drag move and, in turns, the like work without the window: the record's screen data
// recomputed from pyramids of its own, its picture redrawn as the view redraws it and the picture
// box repainted, two of these to a move.
void BM_DragAgainstRedrawAndRepaint(benchmark::State& state) {
  DragScene& s = Drag();
  MemoryWaveItem& item = Sheet().MemoryWaveItems[0];
  ScreenPyramids pyramids;
  pyramids.Build(item);
  BenchRedraw redraw(s.window->State().Zoom);
  tvbench::RunPaired(
      state, [&] { s.Move(); return true; },
      [&] {
        ComputeScreenData(item, 3, &pyramids);
        redraw(item);
        s.picture->repaint();
        return true;
      },
      2, "");
}

// Answers every file dialog with the largest waveform file; a message box is a failed open.
class OpenAnswers : public UiService {
 public:
  MsgResult Message(const MessageRequest&) override {
    ++messages;
    return MsgResult::Ok;
  }
  QString FileName(const FileDialogRequest&) override { return path; }
  QString path;
  int messages = 0;
};

// A second window, at its first tick, where the user opens the largest file again and again.
struct OpenScene {
  frmOpenWaveform* window = nullptr;
  OpenAnswers answers;
  QString LargestFile() const { return answers.path; }

  OpenScene() {
    answers.path = WriteLargestWaveformFile(Dir());
    Sheet().MemoryWaveItems[1] = MemoryWaveItem{};
    window = new frmOpenWaveform;
    SetItemTag(window, 1);
    window->resize(1000, 700);
    window->show();
    while (window->FirstTickPending()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // False when the window told of a failure or holds no record afterwards.
  bool Open() {
    const ScopedUi ui(answers);
    window->OpenWaveformFile();
    return answers.messages == 0 && Sheet().MemoryWaveItems[1].PointCount == kMemoryWaveLaWords;
  }
};

OpenScene& Opening() {
  static OpenScene* scene = new OpenScene;
  return *scene;
}

// The least a first view of the largest file demands: the file read and widened, and one pass over
// each channel's samples for the least and greatest of every block of 32, as any view of a record
// wider than the screen needs them.
bool ReadWidenAndScan(const QByteArray& path) {
  const std::optional<WidenedRecord> r = ReadAndWidenLargest(path);
  if (!r) return false;
  constexpr std::int32_t kBlocks = kMemoryWaveLaWords / 32;
  std::vector<std::int16_t> least(kBlocks), greatest(kBlocks);
  for (const std::int16_t* samples : {r->ch1.get(), r->ch2.get()}) {
    for (std::int32_t b = 0; b < kBlocks; ++b) {
      const auto [lo, hi] = std::minmax_element(samples + 32 * b, samples + 32 * b + 32);
      least[static_cast<std::size_t>(b)] = *lo;
      greatest[static_cast<std::size_t>(b)] = *hi;
    }
    benchmark::DoNotOptimize(least.data());
    benchmark::DoNotOptimize(greatest.data());
  }
  return true;
}

// The open and the least it demands in turns, four of the one to an open; beside, the open against
// the read and widening alone.
void BM_OpenAgainstLeast(benchmark::State& state) {
  OpenScene& s = Opening();
  const QByteArray path = s.LargestFile().toLocal8Bit();
  tvbench::RunPaired(
      state, [&] { return s.Open(); }, [&] { return ReadWidenAndScan(path); }, 4,
      "the window did not open the file, or the file did not read whole");
}

void BM_OpenAgainstReadAndWiden(benchmark::State& state) {
  OpenScene& s = Opening();
  const QByteArray path = s.LargestFile().toLocal8Bit();
  tvbench::RunPaired(
      state, [&] { return s.Open(); }, [&] { return ReadAndWidenLargest(path).has_value(); }, 10,
      "the window did not open the file, or the file did not read whole");
}

void Repeat(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);
}

BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CsvPlainStdio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DragAgainstRedrawAndRepaint)->Apply(Repeat);
BENCHMARK(BM_OpenAgainstLeast)->Unit(benchmark::kMillisecond)->Repetitions(5)->MinTime(0.5);
BENCHMARK(BM_OpenAgainstReadAndWiden)->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  PrepareMemoryWaveBench();
  tvbench::KeepFreedMemory();  // every block, the largest too: no figure here counts page faults
  if (Dir().isEmpty()) return 1;
  qputenv("TELLOVANCE_CONFIG_DIR", QDir(Dir()).filePath(QStringLiteral("config")).toLocal8Bit());
  QApplication app(argc, argv);
  CsvSnapshot();
  Drag();
  Opening();
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  v.AtMost("CSV export, 2,100,000 rows", "the same numbers with snprintf into one FILE*", 2,
           r.Ratios("BM_CsvExport", "BM_CsvPlainStdio"));
  v.AtMost("drag move, 2,000,000 samples at 200 %",
           "the same record recomputed and its picture redrawn as the view does it + a bare repaint of the "
           "picture box",
           kDragLimit, r.Counter("BM_DragAgainstRedrawAndRepaint", "ratio"));
  const std::vector<double> againstRead = r.Counter("BM_OpenAgainstReadAndWiden", "ratio");
  if (!againstRead.empty())
    std::printf("\nthe open against the read and widening alone: %.1f (median)\n", tvbench::Verdicts::Median(againstRead));
  v.AtMost("open the largest waveform file in the window (read, pyramid, recompute, redraw)",
           "one read of the file, its blocks widened into the item's arrays, one pass for block extremes",
           kOpenLimit, r.Counter("BM_OpenAgainstLeast", "ratio"));
  return v.ExitCode();
}
