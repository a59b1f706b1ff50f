#include "controller/ControllerHooks.h"

#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/PraseCtrlList.h"
#include "controller/SetupTransfer.h"
#include "controller/frmCtrlList.h"
#include "core/FrameHooks.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

// The DSO Controller docked in the main window's "Controller" pane, if there is one.
frmCtrlList* Controller() { return qobject_cast<frmCtrlList*>(PaneWindow(QStringLiteral("Controller"))); }

}  // namespace

void InstallControllerHooks() {
  FrameHooks& h = Hooks();
  h.MakeController = [](QWidget* pane) -> QWidget* { return new frmCtrlList(pane); };
  h.NewCtrl = [] {
    if (frmCtrlList* c = Controller()) c->mnuNewCtrl_Click();
  };
  h.OpenCtrlDialog = [] {
    if (frmCtrlList* c = Controller()) c->mnuOpenCtrl_Click();
  };
  h.OpenCtrl = [](const QString& sFile) {
    if (frmCtrlList* c = Controller()) c->OpenCtrl(sFile);
  };
  h.SaveCtrl = [] {
    frmCtrlList* c = Controller();
    return c ? c->mnuSaveCtrl_Click() : SaveOutcome::Cancelled;
  };
  h.ControlFileModified = [] { return Ctrl().ControlFileModified; };
  h.ControlFilePath = [] { return Ctrl().ControlFilePath; };
  InstallSetupTransfers();
  Ctrl().PraseCtrlList = [](const QString& path) { PraseCtrlList(path); };
  // A waveform read in X-Y format shows the channels' Display rows switched on.
  ControllerNodeTextHook() = [](int nodeId, const QString& text) {
    if (QTreeWidgetItem* node = CtrlTreeNode(nodeId)) node->setText(0, text);
  };
}

}  // namespace tv
