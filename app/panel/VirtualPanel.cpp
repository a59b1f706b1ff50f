#include "panel/VirtualPanel.h"

#include <QPointer>

#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "link/VQ4400Cmd.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "transfer/TransferRun.h"

namespace tv {

bool OpenVirtualPanel() {
  if (Transfer().TransferRunning) return false;
  QWidget* owner = MainWindowWidget();
  QPointer<QDialog> window;
  // The link's own test: 2 is RS-232 (keys only), every other type USB (keys and screen).
  if (Link().ScopeIOType == 2) window = new frmV_Key(owner);
  else window = new frmV_Panel(owner);
  RunDialog(*window);
  // Freed from the event loop: a handler of the window may still be on the stack in a wait.
  if (window) window->deleteLater();
  return true;
}

}  // namespace tv
