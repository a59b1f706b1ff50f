#include "transfer/TransferRun.h"

namespace tv {

TransferState& Transfer() {
  static TransferState state;
  return state;
}

TransferResultsRecord& TransferResults() {
  static TransferResultsRecord results;
  return results;
}

// The runner window is not built yet: every request is refused and changes nothing.
TransferStatus RunTransfer(TransferKind, int) { return TransferStatus::Refused; }
void SetTransferOperation(TransferKind, TransferOperation) {}
void SetTransferBar(double) {}
double TransferBar() { return 0; }

}  // namespace tv
