// The apply rows of the trigger (the method's rows, the alternation channels and the pattern codes) items; none yet.
#include "controller/ApplyControllerItem.h"

namespace tv {

std::vector<CtrlApplyRow> TriggerApplyRows() { return {}; }

}  // namespace tv
