#pragma once
// The operations on the item tables of the open sheet: adding an item of each kind, removing one
// (later items move down a slot), closing every item window, showing the items of a sheet just
// read, and the test whether a sheet is open. Item windows are made on demand, one per slot,
// and keep their slot in the "tag" property as decimal text.

#include <QString>

#include "sheet/SheetState.h"

class QIcon;
class QTreeWidgetItem;
class QWidget;

namespace tv {

void AddWaveItem();
void AddMeasureItem();
void AddDataItem();
void AddRecordItem();
void AddMemoryWaveItem();
void AddItem(ItemKind kind);

// True while the Data Browser's tree holds the sheet node; switches the main window's add-item
// buttons to match.
bool IsDataSheetOpen();

void RemoveWaveItem(int slot);
void RemoveMeasureItem(int slot);
void RemoveDataItem(int slot);
void RemoveRecordItem(int slot);
void RemoveMemoryWaveItem(int slot);
void RemoveItem(ItemKind kind, int slot);

void CloseAllSheetItems();
void ShowDataSheetItems();

// The name a new item of `kind` in `slot` gets under `language`; another language keeps `held`.
QString DefaultItemName(ItemKind kind, int slot, int language, const QString& held);

// Record fields common to every kind.
QString& ItemName(ItemKind kind, int slot);
bool& ItemWindowOpen(ItemKind kind, int slot);
QTreeWidgetItem*& ItemTreeNode(ItemKind kind, int slot);
// The window title of an item: its name, for a Record item with a file and a Memory Wave item
// with a loaded file followed by two blanks and the path in parentheses.
QString ItemCaption(ItemKind kind, int slot);
// The same suffix after another text (the Data Browser titles a window with its node's text).
QString ItemCaption(ItemKind kind, int slot, const QString& text);

// The slot's window when it exists and is open, else null.
QWidget* OpenItemWindow(ItemKind kind, int slot);
// The slot's window, made (and shown in the multiple-document area) when it does not exist.
QWidget* ItemWindow(ItemKind kind, int slot);
// The item window's language texts for the slot (makes the window when needed).
void ApplyItemWindowTexts(ItemKind kind, int slot);
void SetItemTag(QWidget* window, int slot);
int ItemTag(QWidget* window);  // -1 without a tag
void BringItemWindowToFront(QWidget* window);

// Layout steps on the item windows' own controls (found by their names; a window without them
// is left alone): the Wave window's refresh box in the colour or black-and-white look, its source
// check boxes for an instrument with or without logic analyser, and the Wave Data window's
// channel options with the LA option hidden.
void RefreshBoxLook(QWidget* window, bool colour);
void LayoutSourceBoxes(QWidget* window, bool la);
void LayoutChannelOptions(QWidget* window);

// The Data Browser's node icons, 1 (root) to 7 (Memory Wave item).
QIcon DataBrowserIcon(int index);
int ItemIcon(ItemKind kind);

}  // namespace tv
