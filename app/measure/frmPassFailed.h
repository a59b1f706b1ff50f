#pragma once
// The modal dialog in which the user edits the pass/fail limits of one Measure item. It works on
// a copy of the item's table; OK writes the copy back, marks the sheet modified and reports OK.

#include <QDialog>
#include <memory>

#include "measure/PassFailLogic.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tv {

class frmPassFailed : public QDialog {
  Q_OBJECT
 public:
  // The dialog for Measure item `slot` (0..17) with the caption its opener gives.
  frmPassFailed(int slot, const QString& caption, QWidget* parent = nullptr);
  ~frmPassFailed() override;

  const PassFailLogic& Logic() const { return *logic_; }

  QGroupBox *Frame1, *Frame2, *Frame3, *Frame4, *Frame5;
  QComboBox* MTypeCombo;
  QCheckBox* EnabledChk;
  QLabel *UnderPic, *OverPic;
  QLineEdit *UnderNum, *OverNum;
  QComboBox *UnderUnit, *OverUnit;
  QPushButton *OKButton, *CancelButton;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowState();
  void Answer(TypedLimit::Outcome outcome);
  void OKButton_Click();

  int slot_;
  std::unique_ptr<PassFailLogic> logic_;
};

// Opens the dialog modal over the main window; true when it was closed with OK (DialogOK).
bool ShowPassFailDialog(int slot, const QString& caption);

}  // namespace tv
