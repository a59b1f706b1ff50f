// The apply rows of the time base (Time/Div, Delay, Format and the alternating CH1 and CH2 time bases) items; none yet.
#include "controller/ApplyControllerItem.h"

namespace tv {

std::vector<CtrlApplyRow> TimeBaseApplyRows() { return {}; }

}  // namespace tv
