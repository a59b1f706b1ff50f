/*
 * Holds the single settings record, created on the first call.
 */
#include "controller/ControllerSettings.h"

namespace tv {

ControllerSettingsRecord& ControllerSettings() {
  static ControllerSettingsRecord record;
  return record;
}

}  // namespace tv
