#pragma once
// The one font of the instrument's screen replicas (Wave, Memory Wave and Record pictures and
// their cursor readouts).

#include <QFont>

namespace tv {

// A compact pixel font, without smoothing, at the size at which the widest texts of the screen
// fit the room between the places they are drawn at zoom 1 (a channel's "CH1 500mV" before the
// next channel's, a time base "500.0us" before "Delay:"). The size is chosen once per run.
QFont ReplicaFont(bool bold = false);

}  // namespace tv
