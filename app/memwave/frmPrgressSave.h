#pragma once
// The small progress window of a CSV export: a bar from 0 to 100 and Cancel. It cannot be
// closed while its export writes; Cancel asks the export to stop.

#include <QWidget>

class QProgressBar;
class QPushButton;

namespace tv {

class frmPrgressSave : public QWidget {
  Q_OBJECT
 public:
  explicit frmPrgressSave(QWidget* owner);

  void SetProgress(int percent);
  int Progress() const;
  // While saving, closing is refused.
  void SetSaving(bool saving) { saving_ = saving; }
  QPushButton* CancelButton() const { return cancel_; }

 signals:
  void cancelRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool saving_ = false;
};

}  // namespace tv
