#pragma once
// The plain window of an item whose kind has no window of its own yet: it shows the item's name
// and keeps the item's WindowOpen flag on the sheet's window side as every item window does (set
// on its first timer tick, cleared when it closes).

#include <QTimer>
#include <QWidget>

#include "sheet/SheetState.h"

class QLabel;

namespace tv {

class SheetItemWindow : public QWidget {
  Q_OBJECT
 public:
  explicit SheetItemWindow(ItemKind kind, QWidget* parent = nullptr);
  ItemKind Kind() const { return kind_; }

 public slots:
  void Form_Load();

 protected:
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FirstTick();

  ItemKind kind_;
  QLabel* name_;
  QTimer timer1_;
};

}  // namespace tv
