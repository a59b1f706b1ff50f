/*
 * Holds the one process-wide hooks object, built on the first call.
 */
#include "frame/FrameHooks.h"

namespace tv {

FrameHooks& Hooks() {
  static FrameHooks hooks;
  return hooks;
}

}  // namespace tv
