#pragma once
// One set of sheet tables for every input of a target, put back to its start after each: only the
// items an input announced are touched, so a short input costs what its bytes cost, not a fresh
// set of tables.
#include <cstddef>

#include "sheet/SheetState.h"

namespace tvfuzz {

template <typename Items>
void ResetItems(Items& items, int count) {
  for (int i = 0; i < count && i < static_cast<int>(items.size()); ++i) items[static_cast<std::size_t>(i)] = {};
}

inline void ResetTables(tv::SheetTables& t) {
  ResetItems(t.WaveItems, t.WaveCount);
  ResetItems(t.MeasureItems, t.MeasureCount);
  ResetItems(t.DataItems, t.DataCount);
  ResetItems(t.RecordItems, t.RecordCount);
  ResetItems(t.MemoryWaveItems, t.MemoryWaveCount);
  t.WaveCount = t.MeasureCount = t.DataCount = t.RecordCount = t.MemoryWaveCount = 0;
  t.DataSheetName.clear();
}

}  // namespace tvfuzz
