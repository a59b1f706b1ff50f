// The DSO Controller's speed: the whole-setup upload and download as its Upload and Download
// buttons run them (a job that runs the transfer runner, its exchanges on the link thread), on the
// real clock against the in-process simulated instrument over USB, each held against the pauses
// the instrument protocol asks for (limit 1.05 of them); and the tree builder of the largest
// layout beside filling a bare tree widget with the same texts, icons and parents.
#include "BenchReport.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorBench.h"
#include "LinkJobBench.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlTree.h"
#include "controller/SetupTransfer.h"
#include "controller/frmCtrlList.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

// The pauses of each transfer (ms) with the runner's 100 ms before its run and 200 ms after it.
constexpr double kRunnerMs = 100 + 200;
// Upload of the default edge setup: 36 commands of 100 ms, 500 ms after the time-base format and
// 1000 ms after the time-base scale.
constexpr double kUploadPausesMs = kRunnerMs + 36 * 100 + 500 + 1000;
// Download: five commands of 100 ms and no pause of its own. Its queries, with the runner's
// trigger-status query, for the simulated instrument's setup as it starts (the trigger sources it
// reports choose the level steps): 116.
constexpr int kDownloadCommands = 5;
constexpr int kDownloadQueries = 116;
constexpr double kDownloadPausesMs = kRunnerMs + kDownloadCommands * 100;
const double kDownloadFloorMs =
    kDownloadPausesMs + 1e3 * tvbench::UsbMessagesSeconds(kDownloadQueries, kDownloadCommands);

struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_controller_setup", true) {
    tv::Language() = 1;
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::InstallSetupTransfers();
    tv::ConnectScope();
    tv::SetControllerDefaults(tv::ControllerSettings());
  }
  tv::ScriptedUi ui;
  tv::ScopedUi scopedUi{ui};
};

Bench& Setup() {
  static Bench b;
  return b;
}

// The pane whose buttons start the transfers; made with the link thread running.
tv::frmCtrlList& Pane() {
  static tv::frmCtrlList* pane = new tv::frmCtrlList;
  return *pane;
}

// A click on `button` of the pane and the event loop until its job has ended; false when the
// transfer did not run to its end.
bool Click(QPushButton* button, benchmark::State& state) {
  tv::ScriptedUi& ui = Setup().ui;
  ui.messages.clear();
  Setup().instrument.TakeArrivals();
  const double start = tvbench::WallSeconds();
  button->click();
  tvbench::RunJobsOff();
  state.counters["wall_ms"] = (tvbench::WallSeconds() - start) * 1e3;
  return ui.messages.isEmpty();
}

void BM_Upload_DefaultEdge(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    // The default edge setup whatever ran before (the runs take turns at random).
    tv::SetControllerDefaults(tv::ControllerSettings());
    tv::Link().LaPresent = false;
    if (!Click(Pane().cmdUpload, state)) state.SkipWithError("upload failed");
  }
  state.counters["of_floor"] = state.counters["wall_ms"] / kUploadPausesMs;
}
BENCHMARK(BM_Upload_DefaultEdge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();

void BM_Download(benchmark::State& state) {
  Setup();
  tv::ControllerSettingsRecord keep = tv::ControllerSettings();
  for (auto _ : state)
    if (!Click(Pane().cmdDownload, state)) state.SkipWithError("download failed");
  tv::ControllerSettings() = keep;
  state.counters["of_floor"] = state.counters["wall_ms"] / kDownloadFloorMs;
  int queries = 0;
  for (const auto& a : Setup().instrument.TakeArrivals()) queries += a.command.find('?') != std::string::npos;
  state.counters["queries"] = queries;
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// The largest layout: logic channels present, the duration trigger with its sixteen code rows,
// the average acquisition.
void LargestLayout() {
  Setup();
  tv::SetControllerDefaults(tv::ControllerSettings());
  tv::ControllerSettings().TriggerMethod = tv::Strings().StateWords[tv::DurationWord];
  tv::ControllerSettings().AcquireType = tv::Strings().StateWords[tv::AverageWord];
  tv::Link().LaPresent = true;
}

void BM_BuildCtrlTree_Largest(benchmark::State& state) {
  LargestLayout();
  QTreeWidget view;
  for (auto _ : state) tv::BuildCtrlTree(view);
  int nodes = 0;
  for (QTreeWidgetItemIterator it(&view); *it; ++it) ++nodes;
  state.counters["nodes"] = nodes;
}
BENCHMARK(BM_BuildCtrlTree_Largest)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// Baseline: a bare tree widget filled with the same texts, icons and parents.
void BM_FillBareTree_SameNodes(benchmark::State& state) {
  LargestLayout();
  QTreeWidget source;
  tv::BuildCtrlTree(source);
  struct Node {
    int parent;
    QString text;
    QIcon icon;
  };
  std::vector<Node> nodes;
  std::vector<QTreeWidgetItem*> order;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int parent) {
    const int index = static_cast<int>(nodes.size());
    nodes.push_back({parent, item->text(0), item->icon(0)});
    for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), index);
  };
  walk(source.topLevelItem(0), -1);
  QTreeWidget view;
  std::vector<QTreeWidgetItem*> made(nodes.size());
  for (auto _ : state) {
    view.clear();
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& n = nodes[i];
      auto* item = n.parent < 0 ? new QTreeWidgetItem(&view, QStringList(n.text))
                                : new QTreeWidgetItem(made[static_cast<size_t>(n.parent)], QStringList(n.text));
      item->setIcon(0, n.icon);
      made[i] = item;
    }
    made[0]->setExpanded(true);
  }
  state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_FillBareTree_SameNodes)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
  Setup();
  const tvbench::LinkThreadRun link;
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  v.AtMost("setup upload, default edge, by its button: a job on the link thread",
           "its specified pauses: runner 100 + 200 ms, 36 commands x 100 ms, 500 ms, 1000 ms (5400 ms)", 1.05,
           r.Counter("BM_Upload_DefaultEdge", "of_floor"));
  char floor[200];
  std::snprintf(floor, sizeof floor,
                "its specified pauses: runner 100 + 200 ms, 5 commands x 100 ms; + its USB messages at full speed, "
                "%d queries x 9 + 5 transactions at 19 a ms (%.1f ms)",
                kDownloadQueries, kDownloadFloorMs);
  v.AtMost("setup download, by its button: a job on the link thread", floor, 1.05, r.Counter("BM_Download", "of_floor"));
  std::vector<double> queries;
  for (double q : r.Counter("BM_Download", "queries")) queries.push_back(q / kDownloadQueries);
  v.AtMost("setup download, queries sent", "the 116 its procedure asks here, the runner's trigger status included", 1,
           queries);
  v.AtMost("controller tree, largest layout", "a bare tree widget filled with the same nodes", 2,
           r.Ratios("BM_BuildCtrlTree_Largest", "BM_FillBareTree_SameNodes"));
  return v.ExitCode();
}
