#include "sheet/SheetItemWindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "sheet/FileFunc.h"

namespace tv {

SheetItemWindow::SheetItemWindow(ItemKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  static const char* const kNames[] = {"frmWave", "frmMeasure", "frmData", "frmRecordPlay", "frmOpenWaveform"};
  setObjectName(QLatin1String(kNames[static_cast<int>(kind)]));
  name_ = new QLabel(this);
  name_->setObjectName(QStringLiteral("lblItemName"));
  name_->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name_);
  resize(320, 200);
  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, &SheetItemWindow::FirstTick);
  Form_Load();
}

void SheetItemWindow::Form_Load() { timer1_.start(1); }

void SheetItemWindow::FirstTick() {
  const int slot = ItemTag(this);
  if (slot >= 0 && slot < SlotCount(kind_)) ItemWindowOpen(kind_, slot) = true;
}

void SheetItemWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowTitleChange) name_->setText(windowTitle());
  QWidget::changeEvent(event);
}

void SheetItemWindow::closeEvent(QCloseEvent* event) {
  timer1_.stop();
  const int slot = ItemTag(this);
  if (slot >= 0 && slot < SlotCount(kind_)) ItemWindowOpen(kind_, slot) = false;
  event->accept();
}

}  // namespace tv
