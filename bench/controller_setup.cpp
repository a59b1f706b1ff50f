// The DSO Controller's speed: the whole-setup upload and download through the USB stack on the
// real clock, each beside a same-run baseline of what they cannot avoid (the upload's pauses; the
// download's five command pauses and the same queries sent back to back), and the tree builder
// of the largest layout beside filling a bare tree widget with the same texts, icons and parents.
#include "BenchReport.h"

#include <QApplication>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorBench.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlTree.h"
#include "controller/SetupTransfer.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_controller_setup", true) {
    tv::SetClock(nullptr);  // the real clock: these figures are about the specified pauses
    tv::Language() = 1;
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::Link().Connected = true;
    tv::SetControllerDefaults(tv::ControllerSettings());
  }
};

Bench& Setup() {
  static Bench b;
  return b;
}

void NoBar(double) {}

void BM_Upload_DefaultEdge(benchmark::State& state) {
  Setup();
  // The default edge setup whatever ran before (the runs take turns at random).
  tv::SetControllerDefaults(tv::ControllerSettings());
  tv::Link().LaPresent = false;
  for (auto _ : state)
    if (!tv::UploadSetup(NoBar)) state.SkipWithError("upload failed");
}
BENCHMARK(BM_Upload_DefaultEdge)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();

// Baseline: the upload's pauses alone, 36 commands of 100 ms and the 500 and 1000 ms waits.
void BM_Upload_PausesOnly(benchmark::State& state) {
  Setup();
  for (auto _ : state) {
    for (int i = 0; i < 36; ++i) tv::Clock().Sleep(100);
    tv::Clock().Sleep(500);
    tv::Clock().Sleep(1000);
  }
}
BENCHMARK(BM_Upload_PausesOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();

std::vector<std::string> DownloadQueries() {
  Bench& b = Setup();
  b.instrument.ClearLog();
  tv::ControllerSettingsRecord keep = tv::ControllerSettings();
  tv::DownloadSetup(NoBar);
  tv::ControllerSettings() = keep;
  std::vector<std::string> queries;
  for (const std::string& c : b.instrument.Commands())
    if (!c.empty() && c.back() == '?') queries.push_back(c);
  return queries;
}

void BM_Download(benchmark::State& state) {
  Setup();
  tv::ControllerSettingsRecord keep = tv::ControllerSettings();
  for (auto _ : state)
    if (!tv::DownloadSetup(NoBar)) state.SkipWithError("download failed");
  tv::ControllerSettings() = keep;
}
BENCHMARK(BM_Download)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

// Baseline: the download's five command pauses and the same queries back to back.
void BM_Download_QueriesAndPausesOnly(benchmark::State& state) {
  static const std::vector<std::string> queries = DownloadQueries();
  for (auto _ : state) {
    for (const std::string& q : queries) benchmark::DoNotOptimize(tv::QueryCommand(QString::fromStdString(q)));
    for (int i = 0; i < 5; ++i) tv::Clock().Sleep(100);
  }
  state.counters["queries"] = static_cast<double>(queries.size());
}
BENCHMARK(BM_Download_QueriesAndPausesOnly)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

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
  return tvbench::RunRatioFigures(
      argc, argv,
      {{"setup upload, real clock", "its specified pauses (36 x 100 ms, 500 ms, 1000 ms)", 1.05,
        "BM_Upload_DefaultEdge", "BM_Upload_PausesOnly", true},
       {"setup download, real clock (self-relative)", "its 5 x 100 ms pauses + its own queries back to back", 1.1,
        "BM_Download", "BM_Download_QueriesAndPausesOnly", true},
       {"controller tree, largest layout", "a bare tree widget filled with the same nodes", 2,
        "BM_BuildCtrlTree_Largest", "BM_FillBareTree_SameNodes"}});
}
