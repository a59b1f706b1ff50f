// The apply rows of the acquire and display items; none yet.
#include "controller/ApplyControllerItem.h"

namespace tv {

std::vector<CtrlApplyRow> AcquireDisplayApplyRows() { return {}; }

}  // namespace tv
