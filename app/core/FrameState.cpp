/*
 * Holds the single state object, built at the first Frame() call.
 */
#include "core/FrameState.h"

namespace tv {

FrameState& Frame() {
  static FrameState state;
  return state;
}

}  // namespace tv
