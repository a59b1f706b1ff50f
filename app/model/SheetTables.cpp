/*
 * Maps an ItemKind to its slot count, its item limit and its counter, so that callers can handle
 * all kinds in one loop.
 */
#include "model/SheetTables.h"

namespace tv {

int SlotCount(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return kWaveSlots;
    case ItemKind::Measure: return kMeasureSlots;
    case ItemKind::Data: return kDataSlots;
    case ItemKind::Record: return kRecordSlots;
    case ItemKind::MemoryWave: return kMemoryWaveSlots;
  }
  // Reached only by a value outside the enum, which then counts as a table without slots.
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

// Returns the counter itself, so a caller can change it in place.
std::int16_t& SheetTables::Count(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return WaveCount;
    case ItemKind::Measure: return MeasureCount;
    case ItemKind::Data: return DataCount;
    case ItemKind::Record: return RecordCount;
    // Shares the final return, since a reference result needs some field even for an unknown kind.
    case ItemKind::MemoryWave: break;
  }
  return MemoryWaveCount;
}

// The other overload only selects a field and the result is a copy, so the const table stays
// unchanged.
std::int16_t SheetTables::Count(ItemKind kind) const { return const_cast<SheetTables*>(this)->Count(kind); }

}  // namespace tv
