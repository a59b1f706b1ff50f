#pragma once
// Where an item window takes the result of its read: the one place that finds the item again once
// the transfer is over (by its Data Browser node, which moves with the record when an earlier item
// is removed meanwhile), hands the result to the window's kind, and marks the item as holding data
// and the sheet as modified, whether or not the window that asked is still open. The Measure, Wave
// Data and Wave windows all read through it.

#include <functional>

#include "model/SheetTables.h"
#include "transfer/TransferRun.h"

namespace tv {

struct ItemReadOutcome {
  TransferStatus status = TransferStatus::Refused;
  int slot = -1;  // where the item took the result; -1 when it took none
};

// Runs the read `kind` for the item in `slot` of `itemKind` (Wave, Measure or Data). After a read
// that succeeded, `take(target)` gets the slot the item lies in now and returns false for a result
// the item cannot hold, which leaves the item as it was. A read refused for want of a link says
// so.
ItemReadOutcome ReadIntoItem(ItemKind itemKind, int slot, TransferKind kind, const std::function<bool(int target)>& take);

}  // namespace tv
