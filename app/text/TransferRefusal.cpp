/*
 * Checks the shared transfer flag, shows a notice when it is set and tells the caller so.
 */
#include "text/TransferRefusal.h"

#include "core/UiService.h"
#include "model/TransferState.h"
#include "text/StringRES.h"

namespace tv {

bool RefusedDuringTransfer() {
  if (!Transfer().TransferRunning) return false;
  ShowNotice(Strings().MessageTexts[MsgTransferRunning], QStringLiteral("Tellovance"));
  return true;
}

}  // namespace tv
