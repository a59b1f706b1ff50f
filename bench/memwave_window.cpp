// The Memory Wave window's costs against baselines of the same run:
// - the CSV export of 2,100,000 rows (CH1 and CH2, through the save file) against writing the
//   same numbers with snprintf into one FILE* (limit 2.5x of its processor time);
// - one mouse move of a trace drag on 2,000,000 samples with 16 logic channels at 200 % (the
//   mouse event, the recompute, the redraw and the paint of the picture box) against a bare
//   repaint of the same picture box (limit 25x).
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cstdio>

#include "BenchReport.h"
#include "MemoryWaveBenchItem.h"
#include "memwave/MemoryWaveCsv.h"
#include "memwave/ScreenData.h"
#include "memwave/frmOpenWaveform.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"

using namespace tv;

namespace {

constexpr std::int32_t kCsvRows = 2100000, kDragSamples = 2000000;

QTemporaryDir& Dir() {
  static QTemporaryDir dir;
  return dir;
}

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
  const QString path = Dir().filePath(QStringLiteral("export.csv"));
  for (auto _ : state) {
    const CsvWriteResult r = SaveMemoryWaveCsv(CsvSnapshot(), path);
    if (!r.ok) state.SkipWithError("the export failed");
  }
}

// The same numbers, the same arithmetic, one snprintf a number into a buffered FILE*.
void BM_CsvPlainStdio(benchmark::State& state) {
  const MemoryWaveCsvSnapshot& s = CsvSnapshot();
  const QByteArray path = Dir().filePath(QStringLiteral("plain.csv")).toLocal8Bit();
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

void BM_DragMove(benchmark::State& state) {
  DragScene& s = Drag();
  for (auto _ : state) s.Move();
}

void BM_BareRepaint(benchmark::State& state) {
  DragScene& s = Drag();
  for (auto _ : state) s.picture->repaint();
}

void Repeat(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMicrosecond)->Repetitions(5)->MinTime(0.2);
}

BENCHMARK(BM_CsvExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_CsvPlainStdio)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(BM_DragMove)->Apply(Repeat);
BENCHMARK(BM_BareRepaint)->Apply(Repeat);

}  // namespace

int main(int argc, char** argv) {
  PrepareMemoryWaveBench();
  QApplication app(argc, argv);
  CsvSnapshot();
  Drag();
  return tvbench::RunRatioFigures(
      argc, argv,
      {{"CSV export, 2,100,000 rows", "the same numbers with snprintf into one FILE*", 2.5, "BM_CsvExport",
        "BM_CsvPlainStdio"},
       {"drag move, 2,000,000 samples at 200 %", "bare repaint of the same picture box", 25, "BM_DragMove",
        "BM_BareRepaint"}});
}
