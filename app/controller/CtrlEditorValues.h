#pragma once
// What the item editor of the controller tree shows and what it collects, as plain values: the
// row logic (the activation that prepares a face, the apply that takes the user's choice) works
// on these and never on the dialog, which only shows a face and hands back what it holds.

#include <QString>
#include <QStringList>
#include <optional>

namespace tv {

// The unit buttons, in the order of the dialog's cmdEnter.
enum CtrlUnit : int { UnitMilli = 0, UnitMicro = 1, UnitNano = 2, UnitPico = 3, UnitMillivolt = 4 };
double CtrlUnitFactor(int index);

// A typed number: optional sign, digits with an optional point, an optional exponent, blanks
// around it allowed.
bool IsNumberText(const QString& text);
// A number as the editor writes it back and the apply rows send it: at most 15 significant
// digits, a zero before the point below 1, no trailing zeros, exponent form below 1e-4 and from
// 1e15 on (2E-05, 0.5, 400000).
QString GeneralNumber(double value);
// A unit button pressed on `typed`: the number scaled by the button's factor as GeneralNumber
// writes it; none when `typed` is no number.
std::optional<QString> ScaledByUnit(const QString& typed, int unit);

// The volts a logic-threshold preset stands for ("TTL" 1.4, "ECL" -1.3, "CMOS" 2.5); none for the
// user's own threshold.
std::optional<QString> ThresholdPresetVolts(const QString& entry);

// The threshold's field under a chosen list entry: a preset's volts, fixed, or the user's own,
// editable, starting at 1.0.
struct ThresholdFieldValue {
  QString volts;
  bool editable = false;
};
ThresholdFieldValue ThresholdFieldFor(const QString& entry);

// One face of the editor as an activation prepares it.
struct CtrlEditorFace {
  enum class Kind { List, Time, Millivolt, Threshold };
  Kind kind = Kind::List;
  QString caption;      // the frame's caption
  QStringList entries;  // List and Threshold: the list, in order
  QString value;        // List and Threshold: the entry to select (none selected when it is no entry)
  QString number;       // Time, Millivolt and Threshold: the field's text
  bool numberEditable = true;  // Threshold: the field and its units take input
  QString editKey;      // the row's key, which the apply finds the row by
};

// What the editor holds when OK (or a unit button, or Enter in the list) is pressed.
struct CtrlEditorInput {
  bool entryChosen = false;  // a list entry is selected
  QString entry;             // its text
  QString typed;             // the number field's text
};

// How the editor ends after an apply: closed as Cancel (nothing to apply, or the instrument did
// not answer), left open after the "Enter number only!" message, or closed as OK.
enum class CtrlApplyEnd { Cancel, NotANumber, Applied };

}  // namespace tv
