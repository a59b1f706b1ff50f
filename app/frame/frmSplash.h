#pragma once
// The splash window shown while the main window loads: product picture and name, version, notice.

#include <QFrame>

class QLabel;

namespace tv {

class frmSplash final : public QFrame {
  Q_OBJECT
 public:
  explicit frmSplash(QWidget* parent = nullptr);

  QLabel* lblProductName = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblWarning = nullptr;
};

}  // namespace tv
