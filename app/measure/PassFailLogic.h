#pragma once
// The rules of the Pass/Fail limits dialog, without its widgets: the working copy of one Measure
// item's table, the selected measurement type, and what the limit controls show. The dialog
// passes every user edit in and puts the shown state back on its controls; the program's own
// writes to the controls never come back in as edits.

#include <QString>
#include <QStringList>

#include "model/MeasureItem.h"
#include "measure/MeasureRows.h"

namespace tv {

class PassFailLogic {
 public:
  explicit PassFailLogic(const MeasureTable& table);

  // What the limit controls show for the selected type.
  struct Shown {
    LimitFamily family = LimitFamily::Volts;
    QStringList units;  // both unit lists
    QString underText, overText;
    int underUnit = -1, overUnit = -1;
    bool enabled = false;  // the check box, and the six limit controls with it
  };

  const MeasureTable& WorkingTable() const { return table_; }
  int SelectedType() const { return type_; }  // position in the type list (MeasureNames order)
  const Shown& View() const { return shown_; }

  // Picks a type (position 0..17 of the type list) and shows its flag and limits; another
  // position changes nothing.
  void SelectType(int type);
  // The "Enabled" check box.
  void SetLimitTest(bool on);

  // Edits of the number boxes and unit lists. Invalid: the caller says "Invalid Numeric!"; the
  // box has been emptied and the entry keeps its limit.
  TypedLimit::Outcome UnderTextEdited(const QString& text);
  TypedLimit::Outcome OverTextEdited(const QString& text);
  TypedLimit::Outcome UnderUnitChosen(int unit);
  TypedLimit::Outcome OverUnitChosen(int unit);

  // OK: true when every entry's over limit is at least its under limit (the caller then takes
  // the working table over). Otherwise the first such entry in type-list order is selected, its
  // over limit raised to its under limit, and the dialog stays open.
  bool Accept();

 private:
  MeasureValue& Selected();
  void ShowLimitEntry();
  TypedLimit::Outcome StoreUnder();
  TypedLimit::Outcome StoreOver();
  // An over limit below the under limit becomes the under limit, with its text and unit.
  void RaiseOverLimit();

  MeasureTable table_;
  int type_ = -1;
  Shown shown_;
};

}  // namespace tv
