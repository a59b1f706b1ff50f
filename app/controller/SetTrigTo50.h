#pragma once
// "Set Trig to 50%": the instrument sets its trigger level to the middle of the signal, and the
// level it chose is read back into the settings and the tree as divisions of the source, from
// the screen centre the channel offset moves (controller/TriggerLevel.h). A logic-channel source
// of the edge or pulse trigger has no level but a threshold, which goes to LaThreshold; a source
// without a scale (the AC line, a logic channel of the video or slope trigger) keeps the level.
// The read-back is one chain (controller/TriggerReadBack.h): a reply that does not come, or is
// no setting, keeps everything the setup holds, and the user is told once.

#include "model/ControllerSettings.h"
#include "controller/TriggerReadBack.h"

namespace tv {

// The read-back that follows ":TRIG%50", on `link` into `settings`.
ReadBackResult ReadTrigTo50(ReadBackLink& link, ControllerSettingsRecord& settings);

// Sends ":TRIG%50", reads back on the instrument's link into ControllerSettings and its nodes.
void SetTrigTo50();

}  // namespace tv
