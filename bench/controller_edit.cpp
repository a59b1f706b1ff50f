// Opening the item editor for a trigger level: the editor's list emptied, the 301 level entries
// appended and the current value selected, beside a same-run baseline of a bare combo box filled
// with the same texts in one call (limit 1.5 of it).
#include "BenchReport.h"

#include <QApplication>
#include <QComboBox>

#include "controller/CtrlDialog.h"
#include "controller/CtrlDialogLists.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

void Setup() {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "bench_controller_edit";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  tv::Language() = 1;
  tv::LoadTreeLabels(1);
}

void BM_LevelEditorOpening(benchmark::State& state) {
  Setup();
  tv::CtrlDialog dialog;
  for (auto _ : state) {
    dialog.Neutral();
    dialog.ListFace(QStringLiteral("Level"));
    tv::SetCtrlDialogTrigLevelNum(dialog);
    dialog.SelectValue(QStringLiteral("0.52div"));
  }
  state.counters["entries"] = dialog.Combo->count();
}
BENCHMARK(BM_LevelEditorOpening)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Baselines: a bare combo box emptied and filled with the same 301 texts, in one call and one
// text at a time.
void BM_BareComboFill(benchmark::State& state) {
  Setup();
  const QStringList texts = tv::TrigLevelEntries();
  QComboBox combo;
  for (auto _ : state) {
    combo.clear();
    combo.addItems(texts);
  }
  state.counters["entries"] = combo.count();
}
BENCHMARK(BM_BareComboFill)->Unit(benchmark::kMicrosecond)->Repetitions(5);

void BM_BareComboFillEach(benchmark::State& state) {
  Setup();
  const QStringList texts = tv::TrigLevelEntries();
  QComboBox combo;
  for (auto _ : state) {
    combo.clear();
    for (const QString& t : texts) combo.addItem(t);
  }
  state.counters["entries"] = combo.count();
}
BENCHMARK(BM_BareComboFillEach)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return tvbench::RunRatioFigures(argc, argv,
                                  {{"level editor opening (301 entries)", "bare combo box filled in one call", 1.5,
                                    "BM_LevelEditorOpening", "BM_BareComboFill"}});
}
