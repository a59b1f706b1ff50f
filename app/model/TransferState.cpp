/*
 * Keeps one transfer state, created idle at the first call and shared by all callers.
 */
#include "model/TransferState.h"

namespace tv {

TransferState& Transfer() {
  static TransferState state;
  return state;
}

}  // namespace tv
