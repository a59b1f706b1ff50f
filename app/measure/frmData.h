#pragma once
// The window of one Wave Data item: the time/voltage table of one channel with Refresh, the
// channel options CH1, CH2 and LA, and Export.

#include "measure/RefreshWindow.h"

class QLabel;
class QRadioButton;
class QTableView;
class QToolButton;

namespace tv {

class DataTableModel;

class frmData : public RefreshWindow {
  Q_OBJECT
 public:
  explicit frmData(QWidget* parent = nullptr);

  QRadioButton* OptionCH[3];
  QToolButton* cmdExport;
  QLabel* SettingLabel;
  QTableView* MeasureView;
  DataTableModel* Model() const { return model_; }

  // One Wave Data transfer into the item; the item changes only when it succeeds.
  void LoadData();
  void LoadOnce() override { LoadData(); }
  void cmdExport_Click();

 protected:
  void Load() override;
  void FirstTick() override;
  void Upkeep() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowEmptyTable();
  void ShowDataTable();
  void RefreshTable();
  void Layout();
  void ColumnWidths();
  void OptionClicked(int index);

  DataTableModel* model_;
};

}  // namespace tv
