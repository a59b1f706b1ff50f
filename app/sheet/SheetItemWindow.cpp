/*
 * Carries an item window from loading through its first timer tick to its single unload, calling
 * the virtual steps of the derived window on the way. The slot is read from the tag each time, so
 * the open flag goes to the record the window stands for at that moment.
 */
#include "sheet/SheetItemWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "core/Twips.h"
#include "sheet/FileFunc.h"

namespace tv {

SheetItemWindow::SheetItemWindow(ItemKind kind, QSize designTwips, QWidget* parent)
    : QWidget(parent), kind_(kind), designSize_(TwipsSize(designTwips.width(), designTwips.height())) {
  // Indexed by the ItemKind value, so the names must stay in the enum's order.
  static const char* const kNames[] = {"frmWave", "frmMeasure", "frmData", "frmRecordPlay", "frmOpenWaveform"};
  setObjectName(QLatin1String(kNames[static_cast<int>(kind)]));
  resize(designSize_);
  connect(&Timer1, &ClockTimer::timeout, this, &SheetItemWindow::Timer1_Timer);
}

int SheetItemWindow::Slot() const {
  const int slot = ItemTag(const_cast<SheetItemWindow*>(this));
  return slot >= 0 && slot < SlotCount(kind_) ? slot : -1;
}

void SheetItemWindow::Form_Load() {
  firstTickPending_ = true;
  Timer1.start(1);
  Load();
}

void SheetItemWindow::Timer1_Timer() {
  if (firstTickPending_) {
    firstTickPending_ = false;
    // The timer leaves its 1 ms start before FirstTick runs, so the restoring is not repeated at
    // that rate.
    if (const int ms = UpkeepInterval(); ms > 0) Timer1.start(ms);
    else Timer1.stop();
    SheetState& s = Sheet();
    const bool modified = s.DataSheetModified;
    if (const int slot = Slot(); slot >= 0) ItemWindowOpen(kind_, slot) = true;
    FirstTick();
    s.DataSheetModified = modified;
  }
  Upkeep();
}

void SheetItemWindow::UnloadOnce() {
  if (unloaded_) return;
  // Set before Unload, so a close followed by the destructor's call runs the unload steps once.
  unloaded_ = true;
  Timer1.stop();
  if (const int slot = Slot(); slot >= 0) ItemWindowOpen(kind_, slot) = false;
  Unload();
}

// No control of an item window takes the refresh key for itself, so the window sees it.
void SheetItemWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
    RefreshPress();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SheetItemWindow::closeEvent(QCloseEvent* event) {
  if (CloseRefused()) {
    event->ignore();
    return;
  }
  UnloadOnce();
  event->accept();
}

PlainItemWindow::PlainItemWindow(ItemKind kind, QWidget* parent) : SheetItemWindow(kind, QSize(4800, 3000), parent) {
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("lblItemName"));
  name_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  // Called here and not in the base constructor, where a derived window's Load would not yet be
  // reached.
  Form_Load();
}

void PlainItemWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) name_->setText(windowTitle());
  SheetItemWindow::changeEvent(event);
}

}  // namespace tv
