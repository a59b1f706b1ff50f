#pragma once
// The About box: product title and picture, version, notice, OK and "System Info...".

#include <QDialog>

class QLabel;
class QPushButton;

namespace tv {

class frmAbout final : public QDialog {
  Q_OBJECT
 public:
  explicit frmAbout(QWidget* owner = nullptr);

  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblDescription = nullptr;
  QPushButton* cmdOK = nullptr;
  QPushButton* cmdSysInfo = nullptr;

  void cmdSysInfo_Click();

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
};

}  // namespace tv
