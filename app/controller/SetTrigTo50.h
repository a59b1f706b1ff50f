#pragma once
// "Set Trig to 50%": the instrument sets its trigger level to the middle of the signal, and the
// level it chose is read back into the settings and the tree as divisions of the source, from
// the screen centre the channel offset moves (controller/TriggerLevel.h). A logic-channel source
// has no level but a threshold, which goes to LaThreshold. A reply that does not come, or is no
// number, keeps what the setup holds.

namespace tv {

void SetTrigTo50();

}  // namespace tv
