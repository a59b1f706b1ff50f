#pragma once
// The Wave Data text export: one Wave Data item as tab-separated text that a spreadsheet opens.

#include <QByteArray>
#include <QString>

#include "model/DataItem.h"

namespace tv {

// The export file's bytes for `item`: the title line, three empty lines, the header, two empty
// lines, the column header, one empty line, then one row per sample 1..Rows (number, time,
// voltage); CR LF line ends, UTF-8. Rows beyond the item's columns are left out.
QByteArray FormatDataExport(const DataItem& item);

// Writes Wave Data item `slot` of the open sheet to `path`, replacing the file atomically; a file
// that cannot be written shows the system's description and the path (error icon). False on failure.
bool ExportDataItem(const QString& path, int slot);

}  // namespace tv
