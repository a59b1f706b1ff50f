/*
 * Fills the main window's hook table with calls into the sheet code. The hooks that act on the
 * Data Browser look its pane up on each call, so they follow whichever browser is docked at that
 * moment and do nothing without one. The path and modified hooks read the sheet state directly and
 * need no browser.
 */
#include "sheet/SheetHooks.h"

#include "core/FrameHooks.h"
#include "sheet/FileFunc.h"
#include "sheet/RecentFiles.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"

namespace tv {
namespace {

// The Data Browser docked in the main window's "DataSheet" pane, if there is one.
frmDataSheetTree* DataBrowser() {
  return qobject_cast<frmDataSheetTree*>(PaneWindow(QStringLiteral("DataSheet")));
}

// Failed leaves the switch and shares the final return, so a value outside the three cases also
// counts as Failed.
SaveOutcome ToSaveOutcome(SheetSaveOutcome outcome) {
  switch (outcome) {
    case SheetSaveOutcome::Saved: return SaveOutcome::Saved;
    case SheetSaveOutcome::Cancelled: return SaveOutcome::Cancelled;
    case SheetSaveOutcome::Failed: break;
  }
  return SaveOutcome::Failed;
}

}  // namespace

void InstallSheetHooks() {
  FrameHooks& h = Hooks();
  h.MakeDataBrowser = [](QWidget* pane) -> QWidget* {
    return new frmDataSheetTree(DocumentArea(), pane);
  };
  h.NewDataSheet = [] {
    if (frmDataSheetTree* browser = DataBrowser()) browser->mnuNewDataSheet_Click();
  };
  h.OpenDataSheetDialog = [] {
    if (frmDataSheetTree* browser = DataBrowser()) browser->mnuOpenDataSheet_Click();
  };
  h.OpenDataSheet = [](const QString& sFile) {
    if (frmDataSheetTree* browser = DataBrowser()) browser->OpenDataSheet(sFile);
  };
  h.SaveDataSheet = [] {
    frmDataSheetTree* browser = DataBrowser();
    // With no browser nothing was saved, and the caller gets Cancelled rather than Failed.
    return browser ? ToSaveOutcome(browser->mnuSaveDataSheet_Click()) : SaveOutcome::Cancelled;
  };
  h.DataSheetModified = [] { return Sheet().DataSheetModified; };
  h.DataSheetPath = [] { return Sheet().DataSheetPath; };
  h.AddWaveItem = &AddWaveItem;
  h.AddMeasureItem = &AddMeasureItem;
  h.AddDataItem = &AddDataItem;
  h.AddRecordItem = &AddRecordItem;
  h.AddMemoryWaveItem = &AddMemoryWaveItem;
  h.RefreshRecentSheetMenu = &RefreshRecentSheetMenu;
  h.RefreshRecentCtrlMenu = &RefreshRecentCtrlMenu;
}

}  // namespace tv
