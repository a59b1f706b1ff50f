#pragma once
// The Data Browser: the pane that shows the one open Data Sheet as a tree (root, sheet node, one
// node per item) and owns the sheet commands. The main window docks it as the pane "DataSheet"
// and reaches the sheet only through mnuNewDataSheet_Click, OpenDataSheet, mnuOpenDataSheet_Click
// and mnuSaveDataSheet_Click. Item windows go into the multiple-document area it is given.

#include <QString>
#include <QWidget>

class QAction;
class QMdiArea;
class QMenu;
class QTreeWidget;

namespace tv {

// How a save ended: written, given up in its file dialog (the command that asked goes on), or
// failed to write (the command that asked stops, so nothing unsaved is dropped).
enum class SheetSaveOutcome { Saved, Cancelled, Failed };

class frmDataSheetTree : public QWidget {
  Q_OBJECT
 public:
  explicit frmDataSheetTree(QMdiArea* mdiArea = nullptr, QWidget* parent = nullptr);
  ~frmDataSheetTree() override;

  // The pane's load: the first of the run makes a new untitled sheet, a later one rebuilds the
  // tree from the item tables.
  void Form_Load();

  void SetActiveForm();
  void ChangeFormName(QString& newStr);
  void mnuNewDataSheet_Click();
  void OpenDataSheet(const QString& sFile);
  void mnuOpenDataSheet_Click();
  SheetSaveOutcome mnuSaveDataSheet_Click();
  SheetSaveOutcome mnuSaveDataSheetAs_Click();
  void mnuRename_Click();
  void mnuRemove_Click();
  void mnuSorted_Click();

  // Prepares the popup for the selected node; ShowTreePopup also shows it at `globalPos`.
  void PrepareTreePopup();
  void ShowTreePopup(const QPoint& globalPos);
  bool Closing() const { return closing_; }

  QTreeWidget* DataSheetTree;
  QMenu* pop_mnu1;
  QAction* mnuNewDataSheet;
  QAction* mnuOpenDataSheet;
  QAction* mnuPopBar0;
  QAction* mnuSaveDataSheet;
  QAction* mnuSaveDataSheetAs;
  QAction* mnuPopBar1;
  QAction* mnuAddNew;
  QAction* mnuAddNewWaveform;
  QAction* mnuAddNewMeasure;
  QAction* mnuAddNewData;
  QAction* mnuAddNewPlayBack;
  QAction* mnuAddNewMemoryWave;
  QAction* mnuRename;
  QAction* mnuPopBar3;
  QAction* mnuRemove;
  QAction* mnuPopBar4;
  QAction* mnuSorted;

 private:
  bool closing_ = false;
  bool SaveQuestion();  // false when the user cancelled
  void OpenSheetFile(const QString& path);
  SheetSaveOutcome SaveSheet(bool askForPath);
  void NewSheetNode();
};

}  // namespace tv
