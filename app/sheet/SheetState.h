#pragma once
// The one open Data Sheet: the five item tables with their counts and the sheet's name
// (SheetTables, what the Data Sheet file stores), plus the process-wide state around them: the
// file path, the modified flag, the item windows, the Data Browser's tree nodes and the hooks
// through which the main window and the item windows take part.

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "measure/DataItem.h"
#include "measure/MeasureItem.h"
#include "memwave/MemoryWaveItem.h"
#include "record/RecordItem.h"
#include "wave/WaveItem.h"

class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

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

struct SheetState : SheetTables {
  QString DataSheetPath;           // empty until the sheet was opened from or saved to a file
  bool DataSheetModified = false;

  // One window per slot, made on demand; the window keeps its slot in its "tag" property.
  std::array<QPointer<QWidget>, kWaveSlots> WaveWindows;
  std::array<QPointer<QWidget>, kMeasureSlots> MeasureWindows;
  std::array<QPointer<QWidget>, kDataSlots> DataWindows;
  std::array<QPointer<QWidget>, kRecordSlots> RecordWindows;
  std::array<QPointer<QWidget>, kMemoryWaveSlots> MemoryWaveWindows;

  // The Data Browser's tree and its two fixed nodes. A sheet is open exactly while the tree holds
  // the sheet node.
  QPointer<QTreeWidget> DataSheetTree;
  QTreeWidgetItem* RootNode = nullptr;
  QTreeWidgetItem* SheetNode = nullptr;
  bool DataBrowserLoaded = false;

  // The Memory Wave window whose graticule the shared grid cache holds.
  std::uint8_t GridCacheSlot = 0;

  // Where item windows go: the main window's multiple-document area (none: top-level windows).
  QPointer<QMdiArea> MdiArea;
  // Makes the window of each item kind (index: ItemKind); empty: a plain window that shows the
  // item's name. Each item subsystem installs its own at start-up (app/main.cpp).
  std::array<std::function<QWidget*()>, 5> MakeItemWindow;
  QPointer<QWidget>& Window(ItemKind kind, int slot);
};

SheetState& Sheet();

// A control of the main window (MainWindow()) by its object name: the recent-file menus that the
// sheet fills. Null while there is none.
QObject* MainWindowControl(const QString& name);

}  // namespace tv
