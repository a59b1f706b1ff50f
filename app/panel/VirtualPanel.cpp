#include "panel/VirtualPanel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "link/VQ4400Cmd.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "transfer/TransferRun.h"

namespace tv {

bool OpenVirtualPanel(int scopeIOType) {
  if (Transfer().TransferRunning) return false;
  QWidget* owner = MainWindowWidget();
  QPointer<QDialog> window;
  // The link's own test: 2 is RS-232 (keys only), every other type USB (keys and screen).
  if (scopeIOType == 2) window = new frmV_Key(owner);
  else window = new frmV_Panel(owner);
  if (const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen()) {
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
  }
  RunDialog(*window);
  // Freed from the event loop: a handler of the window may still be on the stack in a wait.
  if (window) window->deleteLater();
  return true;
}

bool OpenVirtualPanel() { return OpenVirtualPanel(Link().ScopeIOType); }

}  // namespace tv
