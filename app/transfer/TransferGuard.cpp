/*
 * Shows an exclamation notice and reports true while the shared transfer state says a transfer is
 * running.
 */
#include "transfer/TransferGuard.h"

#include "core/UiService.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tv {

bool RefusedDuringTransfer(const QString& title) {
  if (!Transfer().TransferRunning) return false;
  ShowNotice(Strings().MessageTexts[MsgTransferRunning], title, MsgIcon::Exclamation);
  return true;
}

}  // namespace tv
