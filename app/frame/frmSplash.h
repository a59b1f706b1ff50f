#pragma once
// The splash window shown while the main window loads: product picture and name, version, notice.

#include <QFrame>

class QLabel;

namespace tv {

class frmSplash final : public QFrame {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);

  // Shows the splash and returns once it has been drawn: painted by show() itself where the
  // window system exposes it at once, else painted here.
  void ShowNow();

  QLabel* lblProductName = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblWarning = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  bool painted_ = false;
};

}  // namespace tv
