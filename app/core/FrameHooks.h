#pragma once
// The main window and the subsystems meet only through these entries, both ways. The main window
// reaches the Data Browser, the DSO Controller and the item operations through the first group:
// whoever builds those windows fills them in once, before tv::Main creates the main window; an
// entry left empty makes its command do nothing, so the frame runs on its own. The subsystems
// reach the main window through the last group, which the main window fills while it exists.
// Until a pane's window is made here, an empty window named "frmDataSheetTree" or "frmCtrlList"
// holds its place. The recent-file menus are the actions "mnuFileRecentSheet(0)".."(3)" and
// "mnuFileRecentCtrl(0)".."(3)" under the menus "mnuRecentSheetRoot" and "mnuRecentCtrlRoot" of
// MainWindow(), each holding its path (core/MenuCaption.h); MainWindow()->SetSheetButtons(open)
// switches the three add buttons that need an open Data Sheet.

#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

namespace tv {

// How a save operation ended. A save the user cancelled in its dialog goes on as if saved; a save
// that could not write the file stops the command (or the close) that asked for it. The save
// operation reports its own failure to the user.
enum class SaveOutcome { Saved, Cancelled, Failed };

struct FrameHooks {
  // The two panes' windows, made once during the main window's load (parent: the pane).
  std::function<QWidget*(QWidget* parent)> MakeDataBrowser;   // frmDataSheetTree
  std::function<QWidget*(QWidget* parent)> MakeController;    // frmCtrlList

  // Data Browser (frmDataSheetTree).
  std::function<void()> NewDataSheet;                         // mnuNewDataSheet_Click
  std::function<void()> OpenDataSheetDialog;                  // mnuOpenDataSheet_Click
  std::function<void(const QString& sFile)> OpenDataSheet;    // OpenDataSheet(sFile)
  std::function<SaveOutcome()> SaveDataSheet;                 // mnuSaveDataSheet_Click
  std::function<bool()> DataSheetModified;
  std::function<QString()> DataSheetPath;

  // DSO Controller (frmCtrlList).
  std::function<void()> NewCtrl;                              // mnuNewCtrl_Click
  std::function<void()> OpenCtrlDialog;                       // mnuOpenCtrl_Click
  std::function<void(const QString& sFile)> OpenCtrl;         // OpenCtrl(sFile)
  std::function<SaveOutcome()> SaveCtrl;                      // mnuSaveCtrl_Click
  std::function<bool()> ControlFileModified;
  std::function<QString()> ControlFilePath;

  // Item operations.
  std::function<void()> AddWaveItem;
  std::function<void()> AddMeasureItem;
  std::function<void()> AddDataItem;
  std::function<void()> AddRecordItem;
  std::function<void()> AddMemoryWaveItem;

  // Recent-file menus of the File menu (found by their object names).
  std::function<void()> RefreshRecentSheetMenu;
  std::function<void()> RefreshRecentCtrlMenu;

  // The main window's side, set while the main window exists (empty before and after).
  std::function<QWidget*()> MainWindow;                       // parent of dialogs, owner of named controls
  std::function<QMdiArea*()> DocumentArea;                    // MDIArea, where item windows open
  std::function<QWidget*(const QString& key)> PaneWindow;     // the window docked in "DataSheet" or "Controller"
  std::function<void(bool sheetOpen)> SetSheetButtons;        // the three add buttons that need an open sheet
};

FrameHooks& Hooks();

// The main window's side, or nothing when there is no main window.
QWidget* MainWindowWidget();
QMdiArea* DocumentArea();
QWidget* PaneWindow(const QString& key);

// Calls a hook when it is set.
template <typename F, typename... A>
void CallHook(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace tv
