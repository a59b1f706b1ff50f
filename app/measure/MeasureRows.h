#pragma once
// The 18 measurements in their three orders, as one row table: each row of the Measure list (and
// line of the export) names its text in MeasureNames, its entry in the MeasureTable, its icon and
// the family that decides its limit formatter, reply parser and unit list. The pass/fail rule
// and the reader of typed limits work on that table.

#include <QString>
#include <QStringList>
#include <array>

#include "model/MeasureItem.h"
#include "text/StringFunc.h"

namespace tv {

enum class LimitFamily { Volts, Hertz, Seconds, Percent };

struct MeasureRow {
  int nameIndex;  // entry of MeasureNames (also the position in the Pass/Fail type list)
  int entry;      // entry of the MeasureTable
  int icon;       // 1..18
  LimitFamily family;
};

// In list order (row 1 first).
extern const std::array<MeasureRow, kMeasureValueCount> kMeasureRows;

// The row whose MeasureNames entry is `nameIndex` (0..17); null outside.
const MeasureRow* RowOfName(int nameIndex);

// The measurement text read by its family's parser, in the base unit; false when it is
// unreadable ("*", "<", ">", no unit, an unknown prefix).
bool ReadMeasureValue(LimitFamily family, const QString& value, double& out);

// A limit as the Measure list and the export show it ("200.000mV", "1.000MHz", "60.00%").
UnitEntry LimitEntry(LimitFamily family, double v);

// The pass/fail words of a language; empty for a language other than 0 and 1.
enum class PassFailWord { Pass, Fail, UnderLimit, OverLimit };
QString PassFailWordOf(PassFailWord word, int language);

// The pass/fail text of one row: empty when the value is empty or the test is off; else the
// fail word for an unreadable value, the under-limit word below UnderLimit, the over-limit word
// above OverLimit (the lower limit is tested first), and the pass word otherwise. A value equal
// to a limit passes.
QString PassFailText(LimitFamily family, const MeasureValue& value, int language);

// The unit list of a family in list order, and the factor of a unit of it (0 outside the list).
QStringList LimitUnits(LimitFamily family);
double LimitUnitFactor(LimitFamily family, int unit);

// A limit typed into a number box, read under the unit selected beside it.
struct TypedLimit {
  enum Outcome {
    Ignored,  // empty box or a lone "-": nothing is stored and nothing is said
    Invalid,  // not a number (or one out of range): the user is told, the limit stays
    Stored,   // `value` is the number times the unit's factor
  } outcome = Ignored;
  double value = 0;
};
TypedLimit ReadTypedLimit(const QString& box, LimitFamily family, int unit);

}  // namespace tv
