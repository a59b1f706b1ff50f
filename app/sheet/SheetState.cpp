#include "sheet/SheetState.h"

#include <QWidget>

#include "core/FrameHooks.h"

namespace tv {

int SlotCount(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return kWaveSlots;
    case ItemKind::Measure: return kMeasureSlots;
    case ItemKind::Data: return kDataSlots;
    case ItemKind::Record: return kRecordSlots;
    case ItemKind::MemoryWave: return kMemoryWaveSlots;
  }
  return 0;
}

int MaxItems(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return kWaveMax;
    case ItemKind::Measure: return kMeasureMax;
    case ItemKind::Data: return kDataMax;
    case ItemKind::Record: return kRecordMax;
    case ItemKind::MemoryWave: return kMemoryWaveMax;
  }
  return 0;
}

std::int16_t& SheetTables::Count(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return WaveCount;
    case ItemKind::Measure: return MeasureCount;
    case ItemKind::Data: return DataCount;
    case ItemKind::Record: return RecordCount;
    case ItemKind::MemoryWave: break;
  }
  return MemoryWaveCount;
}

std::int16_t SheetTables::Count(ItemKind kind) const { return const_cast<SheetTables*>(this)->Count(kind); }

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

QObject* MainWindowControl(const QString& name) {
  QWidget* main = MainWindowWidget();
  return main ? main->findChild<QObject*>(name) : nullptr;
}

SheetState& Sheet() {
  static SheetState state;
  return state;
}

}  // namespace tv
