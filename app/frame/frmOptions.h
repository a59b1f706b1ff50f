#pragma once
// The Options dialog: start-up options, refresh type and interval, and the link settings. It
// changes the settings held in memory only; they reach the store when the program closes.

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace tv {

class frmOptions final : public QDialog {
  Q_OBJECT
 public:
  explicit frmOptions(QWidget* owner = nullptr);

  QTabWidget* tbsOptions = nullptr;
  QList<QWidget*> picOptions;               // one container per tab
  QGroupBox *fraSample2 = nullptr, *fraSample1 = nullptr, *Frame3 = nullptr, *Frame4 = nullptr;
  QGroupBox *Frame5 = nullptr, *Frame2 = nullptr, *Frame1 = nullptr;
  QRadioButton* PortSelectOption0 = nullptr;  // "USB"
  QRadioButton* PortSelectOption2 = nullptr;  // "RS232"
  QCheckBox *HardwareCheck = nullptr, *SheetStartLoadChk = nullptr, *CtrlStartLoadChk = nullptr;
  QRadioButton* OptRefreshType0 = nullptr;    // "Single"
  QRadioButton* OptRefreshType1 = nullptr;    // "Auto"
  QComboBox *IntervalCombo = nullptr, *DeviceCombo = nullptr, *PortCombo = nullptr;
  QComboBox *BaudCombo = nullptr, *GPIB_AddrCombo = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr;
  QLabel *Label5 = nullptr, *Label6 = nullptr, *lblPortDevice = nullptr;
  QPushButton *cmdOK = nullptr, *cmdCancel = nullptr;

  void cmdOK_Click();
  void SelectTab(int index);

 private:
  void Load();
  void ShowPortDevice();
};

}  // namespace tv
