#include "sheet/DataExport.h"


#include "core/UiService.h"
#include "sheet/DataSheetFile.h"
#include "sheet/SheetState.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace tv {

QByteArray FormatDataExport(const DataItem& item) {
  QByteArray out;
  out.reserve(64 + item.Header.size() + 32 * std::max(item.Rows, 0));
  out += kMakerName;
  out += " -[Data]\r\n\r\n\r\n\r\n";
  out += item.Header.toUtf8();
  out += "\r\n\r\n\r\nNO.\tTime\tVoltage\r\n\r\n";
  for (int i = 1; i <= item.Rows; ++i) {
    if (i >= item.TimeTexts.size() || i >= item.VoltageTexts.size()) continue;
    // The print form of a number: a blank where a minus sign would stand and one after it.
    out += ' ';
    out += QByteArray::number(i);
    out += " \t";
    out += item.TimeTexts[i].toUtf8();
    out += '\t';
    out += item.VoltageTexts[i].toUtf8();
    out += "\r\n";
  }
  return out;
}

bool ExportDataItem(const QString& path, int slot) {
  if (slot < 0 || slot >= kDataSlots) return false;
  return SaveFileOrTell(path, FormatDataExport(Sheet().DataItems[slot]));
}

}  // namespace tv
