#pragma once
// The Volt/Div adjust dialog: steps a channel's volts per division up or down, coarsely through
// the 1-2-5 sequence or finely, and on OK sends the probe and the scale and reads the offset
// back. The value is kept in whole microvolts at probe factor 1, so repeated steps never drift
// through the three-digit display text.

#include <QDialog>
#include <QString>
#include <cstdint>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;

namespace tv {

// The probe factor of a probe word ("1X" 1 … "1000X" 1000), 0 for any other text.
std::int16_t GetCHProbeNum(const QString& strProbe);

// One step from `microvolts` (at factor 1), coarse or fine, up (> 0) or down (< 0).
std::int64_t StepAdjustMicrovolts(std::int64_t microvolts, bool fine, int direction);

// The scale command's number: plain decimal text without trailing zeros (0.005, 5, 12.5).
QString PlainDecimalText(double value);

class CtrlDialogAdjust : public QDialog {
  Q_OBJECT
 public:
  explicit CtrlDialogAdjust(QWidget* parent = nullptr);

  // The opening: frame caption, the channel's stored choice selected, the shown value, the
  // channel (0 = CH1, 1 = CH2).
  void Prepare(int channel, const QString& caption, const QString& value);

  void PressUp();
  void PressDown();
  void Release();
  void Step();   // one step in the current direction (the repeat timer's tick)
  void Apply();  // OK

  QGroupBox* FrameAdjust;
  QRadioButton* OptVoltDiv0;
  QRadioButton* OptVoltDiv1;
  QLineEdit* txtDispValue;
  QToolButton* DotAddRainBtn;
  QToolButton* DotSubRainBtn;
  QPushButton* cmdAdjustOK;
  QPushButton* cmdCancelAdjust;
  QTimer* Timer1;

 private:
  void Choose(int index);
  bool Fine() const;
  int Factor() const;  // an unknown probe word steps as 1X
  void Show();

  int direction_ = 0;
  std::int64_t microvolts_ = 0;
  bool preparing_ = false;
  bool applying_ = false;  // a second OK while the first still waits for the instrument is ignored
};

// Opens the dialog for a channel (0 = CH1, 1 = CH2) from its Volt/Div row's value, modal over
// the controller pane; returns the dialog's result.
int OpenVoltDivAdjust(int channel, QWidget* owner = nullptr);

}  // namespace tv
