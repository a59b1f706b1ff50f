#pragma once
// The window of one Measure item: the 18 measurements of CH1 or CH2 with their limits and
// pass/fail texts, the setting line of the last load, and Refresh, Pass | Fail and Export.

#include "measure/RefreshWindow.h"

class QGroupBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QTreeWidget;

namespace tv {

class frmMeasure : public RefreshWindow {
  Q_OBJECT
 public:
  explicit frmMeasure(QWidget* parent = nullptr);

  QRadioButton* OptionCH[2];
  QToolButton* cmdPassFailed;
  QToolButton* cmdExport;
  QLabel* SettingLabel;
  QTreeWidget* MeasureView;

  // Rebuilds the list and the setting line from item `xTag` and writes every entry's PassFail.
  Q_INVOKABLE void DispMeasure(int xTag);
  // The 18 names and icons only.
  void StartDispMeasure();
  // One load of the item through the transfer runner; the item changes only when it succeeds.
  void LoadMeasure();
  void LoadOnce() override { LoadMeasure(); }
  // Writes the export file of item `num` to `sFile`.
  void ExportMeasureFileProc(const QString& sFile, int num);

  void cmdPassFailed_Click();
  void cmdExport_Click();

 protected:
  void Load() override;
  void FirstTick() override;
  void Upkeep() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Layout();
  void ColumnWidths();
  void ShowItemRows();
  void AddRows(MeasureItem* m);
};

}  // namespace tv
