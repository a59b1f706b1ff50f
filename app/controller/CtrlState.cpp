/*
 * Hands out the controller's one shared state record, built on first use.
 */
#include "controller/CtrlState.h"

namespace tv {

ControllerStateRecord& Ctrl() {
  static ControllerStateRecord state;
  return state;
}

}  // namespace tv
