#pragma once
// The DSO Controller pane: the controller tree, the Upload and Download buttons and the popup
// menu with the control-file and link commands. The main window docks it as the pane
// "Controller" and reaches it through New, Open, OpenCtrl and Save (core/FrameHooks.h).

#include <QString>
#include <QWidget>

#include "core/FrameHooks.h"

class QAction;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv {

class frmCtrlList : public QWidget {
  Q_OBJECT
 public:
  explicit frmCtrlList(QWidget* parent = nullptr);
  ~frmCtrlList() override;

  void mnuNewCtrl_Click();
  void OpenCtrl(const QString& sFile);
  void mnuOpenCtrl_Click();
  SaveOutcome mnuSaveCtrl_Click();
  SaveOutcome mnuSaveAsCtrl_Click();
  void UploadToDSO();
  void DownloadfromDSO();
  // The commands behind the buttons and the popup (they test the link and a running transfer).
  void Upload();
  void Download();
  void ExpandAll();
  void Activate(QTreeWidgetItem* row = nullptr);
  // The window caption, button captions, tool tips and popup captions in the language in force.
  void ApplyTexts();

  QPushButton* cmdUpload;
  QPushButton* cmdDownload;
  QTreeWidget* CtrlTreeView;
  QMenu* popmenu1;
  QAction* mnuNewCtrl;
  QAction* mnuOpenCtrl;
  QAction* mnuSaveCtrl;
  QAction* mnuSaveAsCtrl;
  QAction* mnuConnect;
  QAction* mnuDisconnect;
  QAction* mnuUpload;
  QAction* mnuDownLoad;
  QAction* mnuExpand;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // The tree fills the pane below the buttons; Download keeps its right edge.
  void PlaceControls();
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormLoad();
  bool SavePrompt();  // false: the command that asked stops
  void OpenFile(const QString& path);
  SaveOutcome SaveTo(bool askForPath, bool saveAs);
  void AfterBuild();

  // A row's activation waits in the link's queue: the clicks meanwhile add no other.
  bool activationQueued_ = false;
};

}  // namespace tv
