/*
 * ReadIntoItem runs the transfer, looks up the item's present slot and offers it to `take`; only
 * an accepted result reaches MarkHoldingData.
 */
#include "measure/ItemRead.h"

#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/StringRES.h"

namespace tv {
namespace {

void MarkHoldingData(ItemKind kind, int slot) {
  SheetState& s = Sheet();
  switch (kind) {
    case ItemKind::Wave: s.WaveItems[static_cast<std::size_t>(slot)].HasData = true; break;
    case ItemKind::Measure: s.MeasureItems[static_cast<std::size_t>(slot)].HasData = true; break;
    case ItemKind::Data: s.DataItems[static_cast<std::size_t>(slot)].HasData = true; break;
    default: return;
  }
  s.DataSheetModified = true;
}

}  // namespace

ItemReadOutcome ReadIntoItem(ItemKind itemKind, int slot, TransferKind kind, const std::function<bool(int target)>& take) {
  ItemReadOutcome outcome;
  if (slot < 0) return outcome;
  // Fetched before the transfer, because `slot` may belong to another item afterwards: if item 1
  // is removed while item 3 is read, the node turns up at slot 2.
  QTreeWidgetItem* node = ItemTreeNode(itemKind, slot);
  outcome.status = RunTransfer(kind, slot).status();
  if (outcome.status != TransferStatus::Succeeded) {
    if (outcome.status == TransferStatus::Refused && !Link().Connected)
      ShowMessage(Strings().MessageTexts[MsgConnectFirst], QString(), MsgButtons::Ok, MsgIcon::Exclamation);
    return outcome;
  }
  int target = slot;
  if (node) {
    // Stays -1 when no slot has the node any more; the status is then still Succeeded, so callers
    // must look at the outcome's slot too.
    target = -1;
    for (int i = 0; i < Sheet().Count(itemKind); ++i)
      if (ItemTreeNode(itemKind, i) == node) target = i;
  }
  if (target < 0 || !take(target)) return outcome;
  MarkHoldingData(itemKind, target);
  outcome.slot = target;
  return outcome;
}

}  // namespace tv
