#pragma once
// The tables of one Data Sheet: the five item tables with their counts and the sheet's name, what
// the Data Sheet file stores. Plain data: the open sheet's process-wide state and its windows live
// on the sheet's side (sheet/SheetState.h).

#include <QString>
#include <array>
#include <cstdint>

#include "model/DataItem.h"
#include "model/MeasureItem.h"
#include "model/MemoryWaveItem.h"
#include "model/RecordItem.h"
#include "model/WaveItem.h"

namespace tv {

// The five item kinds, in the order the file stores them and the tree lists them.
enum class ItemKind { Wave = 0, Measure = 1, Data = 2, Record = 3, MemoryWave = 4 };
constexpr std::array<ItemKind, 5> kFileKindOrder{ItemKind::Wave, ItemKind::Measure, ItemKind::Data,
                                                  ItemKind::Record, ItemKind::MemoryWave};
// The order in which the Data Browser looks for the item behind a node.
constexpr std::array<ItemKind, 5> kBrowseKindOrder{ItemKind::Data, ItemKind::Wave, ItemKind::Measure,
                                                    ItemKind::Record, ItemKind::MemoryWave};

constexpr int kWaveSlots = 18, kMeasureSlots = 18, kDataSlots = 18, kRecordSlots = 5, kMemoryWaveSlots = 4;
constexpr int kWaveMax = 16, kMeasureMax = 16, kDataMax = 16, kRecordMax = 4, kMemoryWaveMax = 3;

// Slots in the table of a kind and the most items a sheet may hold of it.
int SlotCount(ItemKind kind);
int MaxItems(ItemKind kind);

// Everything the Data Sheet file stores.
struct SheetTables {
  std::array<WaveItem, kWaveSlots> WaveItems{};
  std::array<MeasureItem, kMeasureSlots> MeasureItems{};
  std::array<DataItem, kDataSlots> DataItems{};
  std::array<RecordItem, kRecordSlots> RecordItems{};
  std::array<MemoryWaveItem, kMemoryWaveSlots> MemoryWaveItems{};
  std::int16_t WaveCount = 0;
  std::int16_t MeasureCount = 0;
  std::int16_t DataCount = 0;
  std::int16_t RecordCount = 0;
  std::int16_t MemoryWaveCount = 0;
  QString DataSheetName;

  std::int16_t& Count(ItemKind kind);
  std::int16_t Count(ItemKind kind) const;
};

}  // namespace tv
