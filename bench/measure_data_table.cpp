// Showing a 17,000-row Wave Data item: the window's table (model reset, layout, paint) and a
// scroll to its end page by page, offscreen, beside the same steps on a plain QTableView over a
// bare QAbstractTableModel of the same two columns in the same run (the baseline).
//
// Counters: ours_ms and bare_ms (mean processor time per showing), ratio (ours / bare, median over
// the pairs; limit 1.5).
#include "BenchReport.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>
#include <vector>

#include "fixtures/SheetFixtures.h"
#include "measure/DataTableModel.h"
#include "measure/frmData.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_measure_data_table";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Left to the end of the process: destroying it among the exit handlers would outlive the
  // platform plugin.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// The baseline: row number and the two text columns, nothing else.
class BareModel : public QAbstractTableModel {
 public:
  BareModel(const QStringList& time, const QStringList& volts, int rows) : time_(time), volts_(volts), rows_(rows) {}
  void Reset() {
    beginResetModel();
    endResetModel();
  }
  int rowCount(const QModelIndex& = {}) const override { return rows_; }
  int columnCount(const QModelIndex& = {}) const override { return 3; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    const int row = index.row() + 1;
    if (index.column() == 0) return QString::number(row);
    return index.column() == 1 ? time_[row] : volts_[row];
  }

 private:
  QStringList time_, volts_;
  int rows_;
};

// Lays the view out, paints it, then pages down to the end painting each page.
// Pages are painted into an image of the viewport's size, as the screen would take them.
void ShowAndScroll(QTableView* view) {
  QImage page(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  view->doItemsLayout();
  view->viewport()->render(&page);
  QScrollBar* bar = view->verticalScrollBar();
  while (bar->value() < bar->maximum()) {
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    view->viewport()->render(&page);
  }
  QCoreApplication::processEvents();
}

std::vector<double>& PairRatios() {
  static std::vector<double> ratios;
  return ratios;
}

void BM_DataTable17000(benchmark::State& state) {
  App();
  tvfix::FillLargestSheet(tv::Sheet(), {0, 0, 1, 0, 0}, false);
  tv::DataItem& item = tv::Sheet().DataItems[0];
  item.HasData = true;
  tv::frmData window;
  tv::SetItemTag(&window, 0);
  window.resize(390, 600);
  window.show();
  window.Timer1.stop();

  // The baseline view is set up as the window's own, so the two differ only in the model and
  // the window around it.
  BareModel bare(item.TimeTexts, item.VoltageTexts, item.Rows);
  QTableView plain;
  plain.setModel(&bare);
  const QTableView* ours = window.MeasureView;
  plain.verticalHeader()->setVisible(ours->verticalHeader()->isVisible());
  plain.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  plain.verticalHeader()->setDefaultSectionSize(ours->verticalHeader()->defaultSectionSize());
  plain.setShowGrid(ours->showGrid());
  plain.setWordWrap(ours->wordWrap());
  for (int c = 0; c < 3; ++c) plain.setColumnWidth(c, ours->columnWidth(c));
  plain.resize(ours->size());
  plain.show();
  QCoreApplication::processEvents();

  std::vector<double>& ratios = PairRatios();
  double oursTotal = 0, bareTotal = 0;
  for (auto _ : state) {
    // Processor time: what waiting for a core on a busy machine adds is not the table's.
    double t = tvbench::ProcessCpuSeconds();
    window.Model()->ShowItem(0);
    window.MeasureView->scrollToTop();
    ShowAndScroll(window.MeasureView);
    const double ours = (tvbench::ProcessCpuSeconds() - t) * 1e3;
    t = tvbench::ProcessCpuSeconds();
    bare.Reset();
    plain.scrollToTop();
    ShowAndScroll(&plain);
    const double base = (tvbench::ProcessCpuSeconds() - t) * 1e3;
    oursTotal += ours;
    bareTotal += base;
    ratios.push_back(ours / base);
  }
  const double n = static_cast<double>(ratios.size());
  state.counters["ours_ms"] = oursTotal / n;
  state.counters["bare_ms"] = bareTotal / n;
  state.counters["ratio"] = tvbench::Verdicts::Median(ratios);
}
BENCHMARK(BM_DataTable17000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  if (r.Failed("BM_DataTable17000")) PairRatios().clear();
  tvbench::Verdict().AtMost("17,000-row Wave Data table shown and paged to its end",
                            "plain QTableView over a bare model of the same columns", 1.5, PairRatios());
  return tvbench::Verdict().ExitCode();
}
