#pragma once
// The item editor of the controller tree, a view: a small modal dialog with two faces, a drop-down
// list of the values an item accepts, or a number field with unit buttons. It decides nothing
// about items: the activation of a tree row (PraseCtrlList) prepares a face as plain values
// (controller/CtrlEditorValues.h) and the dialog shows it; OK, a unit button or Enter in the list
// hands what the dialog holds to the apply (ApplyControllerItem) and ends as the apply says. One
// dialog serves one activation and is discarded when it closes, so every activation starts from
// the design layout.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <array>

#include "controller/CtrlEditorValues.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace tv {

class CtrlDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CtrlDialog(QWidget* parent = nullptr);

  // Shows `face` from the neutral state.
  void ShowFace(const CtrlEditorFace& face);
  // What the dialog holds now.
  CtrlEditorInput Input() const;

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
  static void ShowNumberOnly();
  bool applying_ = false;  // a second OK while the first still waits for the instrument is ignored
  bool threshold_ = false;  // the face is the LA threshold's: a list choice fills the field
};

}  // namespace tv
