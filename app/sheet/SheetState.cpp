/*
 * Holds the single sheet state and the lookups by kind and slot that the rest of the sheet code
 * goes through.
 */
#include "sheet/SheetState.h"

#include <QWidget>
#include <stdexcept>

#include "core/FrameHooks.h"

namespace tv {

QPointer<QWidget>& SheetState::Window(ItemKind kind, int slot) {
  switch (kind) {
    case ItemKind::Wave: return WaveWindows.at(slot);
    case ItemKind::Measure: return MeasureWindows.at(slot);
    case ItemKind::Data: return DataWindows.at(slot);
    case ItemKind::Record: return RecordWindows.at(slot);
    case ItemKind::MemoryWave: break;
  }
  return MemoryWaveWindows.at(slot);
}

ItemWindowSide& SheetState::Side(ItemKind kind, int slot) {
  // Each kind's row has kWaveSlots entries, so the row's own bounds check does not test the kind's
  // SlotCount.
  if (slot < 0 || slot >= SlotCount(kind)) throw std::out_of_range("item slot");
  return ItemSides.at(static_cast<size_t>(kind)).at(static_cast<size_t>(slot));
}

// Only drops the pointers: no node is deleted, and the WindowOpen flags stay.
void SheetState::ForgetTreeNodes() {
  for (auto& kind : ItemSides)
    for (ItemWindowSide& side : kind) side.TreeNode = nullptr;
}

QObject* MainWindowControl(const QString& name) {
  QWidget* main = MainWindowWidget();
  return main ? main->findChild<QObject*>(name) : nullptr;
}

SheetState& Sheet() {
  static SheetState state;
  return state;
}

}  // namespace tv
