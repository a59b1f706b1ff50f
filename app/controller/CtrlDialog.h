#pragma once
// The item editor of the controller tree: a small modal dialog with two faces, a drop-down list of
// the values an item accepts, or a number field with unit buttons. The dialog decides nothing
// about items: the activation of a tree row (PraseCtrlList) chooses the face, fills it, writes
// EditKey and shows it; OK, a unit button or Enter in the list runs ApplyControllerItem, which
// reads the list text or the number and closes the dialog. One dialog serves one activation and
// is discarded when it closes, so every activation starts from the design layout.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tv {

// The unit buttons, in the order of cmdEnter.
enum CtrlUnit : int { UnitMilli = 0, UnitMicro = 1, UnitNano = 2, UnitPico = 3, UnitMillivolt = 4 };
double CtrlUnitFactor(int index);
// The volts a logic-threshold preset stands for ("TTL" 1.4, "ECL" -1.3, "CMOS" 2.5); none for the
// user's own threshold.
std::optional<QString> ThresholdPresetVolts(const QString& entry);

// A typed number: optional sign, digits with an optional point, an optional exponent, blanks
// around it allowed.
bool IsNumberText(const QString& text);
// A number as the editor writes it back and the apply rows send it: at most 15 significant
// digits, a zero before the point below 1, no trailing zeros, exponent form below 1e-4 and from
// 1e15 on (2E-05, 0.5, 400000).
QString GeneralNumber(double value);

class CtrlDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CtrlDialog(QWidget* parent = nullptr);

  // The neutral state every activation starts from: the list shown at its place, the field and
  // all five unit buttons hidden.
  void Neutral();
  // List face: caption, the list emptied (the caller appends the entries, then SelectValue).
  void ListFace(const QString& caption);
  void AddEntries(const QStringList& entries);
  // Selects the entry equal to `value`; a value that is no entry leaves nothing selected.
  void SelectValue(const QString& value);
  // Number faces: time items offer m, u, n and p; the channel offsets mV alone.
  void TimeFace(const QString& caption, const QString& number);
  void MillivoltFace(const QString& caption, const QString& number);
  // The LA threshold: list on top, field below, the four unit buttons under it.
  void ThresholdLayout();
  // The threshold's field and its four unit buttons shown, editable only for the user's own.
  void ThresholdField(const QString& volts, bool editable);

  // cmdEnter(index) pressed: scales the typed number by the button's factor and applies it.
  void PressUnit(int index);
  // cmdOK pressed (also Enter in the list).
  void Apply();

  // The read-backs the rows call after a change of trigger method, alternation trig type or time
  // base (controller/TriggerReadBack.h).
  static bool GetTriggerMethod();
  static bool GetTriggerAltTrigType(std::uint8_t ChannelSel);
  static bool GetTimeBaseParameter();

  QGroupBox* Frame;
  QComboBox* Combo;
  QLineEdit* inputTxt;
  std::array<QPushButton*, 5> cmdEnter{};
  QPushButton* cmdOK;
  QPushButton* cmdCancel;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ComboClick(int index);
  bool applying_ = false;  // a second OK while the first still waits for the instrument is ignored
};

}  // namespace tv
