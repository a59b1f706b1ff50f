#pragma once
// The one open Data Sheet: its tables (model/SheetTables.h, what the Data Sheet file stores) plus
// the process-wide state around them: the file path, the modified flag, the item windows, the Data
// Browser's tree nodes and the hooks through which the main window and the item windows take part.

#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "model/SheetTables.h"

class QMdiArea;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tv {

// What the sheet keeps beside an item while the program runs, never filed: whether the item's
// window is open (set on its first tick) and its node in the Data Browser. It moves with its item
// when the table closes up over a removed one.
struct ItemWindowSide {
  bool WindowOpen = false;
  QTreeWidgetItem* TreeNode = nullptr;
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
  // The window side of every slot, by kind (index: ItemKind).
  std::array<std::array<ItemWindowSide, kWaveSlots>, 5> ItemSides{};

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
  ItemWindowSide& Side(ItemKind kind, int slot);
  // Forgets every tree node (the tables were replaced; the tree is built anew).
  void ForgetTreeNodes();
};

SheetState& Sheet();

// A control of the main window (MainWindow()) by its object name: the recent-file menus that the
// sheet fills. Null while there is none.
QObject* MainWindowControl(const QString& name);

}  // namespace tv
