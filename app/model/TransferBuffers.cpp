/*
 * Keeps one zero-filled set of buffers, created at the first call and shared by all callers.
 */
#include "model/TransferBuffers.h"

namespace tv {

TransferBuffersRecord& TransferBuffers() {
  static TransferBuffersRecord buffers;
  return buffers;
}

}  // namespace tv
