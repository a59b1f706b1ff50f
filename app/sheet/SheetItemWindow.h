#pragma once
// What every item window does the same way, so that a window adds only its own part:
// - it keeps its slot in the "tag" property, set by its creator, and finds its record in the
//   sheet's table of its kind there on every access (Slot, Item);
// - it opens in two stages: Form_Load sets the window's own defaults and arms Timer1 at 1 ms; the
//   first tick, which comes after the creator has set tag, caption and texts, marks the record's
//   window open and restores the window from the record, leaving the sheet's modified flag as it
//   was (restoring a window is no change). Nothing is drawn before it (FirstTickPending). A
//   window with an upkeep keeps Timer1 running at its interval afterwards;
// - it unloads once, closed or destroyed; a window may refuse a close (while a load waits on it);
// - F5 without Shift, Ctrl or Alt is its refresh key;
// - its design size is its size hint, so every path that opens an item window (the add commands,
//   the Data Browser, opening a Data Sheet) opens it at that size, or at the document area's
//   when the area is smaller.

#include <QSize>
#include <QWidget>
#include <cstddef>

#include "core/ClockTimer.h"
#include "sheet/SheetState.h"

class QKeyEvent;
class QLabel;

namespace tv {

class SheetItemWindow : public QWidget {
  Q_OBJECT
 public:
  // `designTwips`: the window's inner size by its design.
  SheetItemWindow(ItemKind kind, QSize designTwips, QWidget* parent = nullptr);

  ItemKind Kind() const { return kind_; }
  int Slot() const;  // -1 without a valid tag
  bool FirstTickPending() const { return firstTickPending_; }
  QSize sizeHint() const override { return designSize_; }

  // The first tick, then the upkeep, on the program clock.
  ClockTimer Timer1;

 public slots:
  // The load step; the sheet runs it again on a window whose item has moved into its slot.
  void Form_Load();
  void Timer1_Timer();

 protected:
  virtual void Load() {}       // the window's own load steps
  virtual void FirstTick() {}  // restores the window from its record
  virtual void Upkeep() {}     // every tick, after the first tick's restoring
  virtual int UpkeepInterval() const { return 0; }  // ms; 0: Timer1 stops after the first tick
  virtual bool CloseRefused() const { return false; }
  virtual void Unload() {}        // the window's own unload steps
  virtual void RefreshPress() {}  // the refresh key
  // For a destructor whose window must let go of what it holds even when it was never closed.
  void UnloadOnce();

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ItemKind kind_;
  QSize designSize_;
  bool firstTickPending_ = true;
  bool unloaded_ = false;
};

// The sheet's table of each record type.
template <class Record>
struct ItemTable;
template <>
struct ItemTable<WaveItem> {
  static constexpr ItemKind kKind = ItemKind::Wave;
  static auto& Of(SheetState& s) { return s.WaveItems; }
};
template <>
struct ItemTable<RecordItem> {
  static constexpr ItemKind kKind = ItemKind::Record;
  static auto& Of(SheetState& s) { return s.RecordItems; }
};
template <>
struct ItemTable<MemoryWaveItem> {
  static constexpr ItemKind kKind = ItemKind::MemoryWave;
  static auto& Of(SheetState& s) { return s.MemoryWaveItems; }
};

// An item window with its record type.
template <class Record>
class ItemWindowOf : public SheetItemWindow {
 public:
  explicit ItemWindowOf(QSize designTwips, QWidget* parent = nullptr)
      : SheetItemWindow(ItemTable<Record>::kKind, designTwips, parent) {}
  // The record of the window's slot; null without a valid tag.
  Record* Item() const {
    const int slot = Slot();
    return slot < 0 ? nullptr : &ItemTable<Record>::Of(Sheet())[static_cast<std::size_t>(slot)];
  }
};

// The window of an item whose kind has no window of its own: it shows the item's name.
class PlainItemWindow : public SheetItemWindow {
  Q_OBJECT
 public:
  explicit PlainItemWindow(ItemKind kind, QWidget* parent = nullptr);

 protected:
  void changeEvent(QEvent* event) override;

 private:
  QLabel* name_;
};

}  // namespace tv
