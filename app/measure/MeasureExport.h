#pragma once
// The Measure export file: the item's 18 measurements with their limits and pass/fail texts as
// tab-separated text with CR LF line ends, 26 lines, in the Measure list's row order.

#include <QByteArray>
#include <QString>

#include "core/UiService.h"
#include "model/MeasureItem.h"

namespace tv {

// The file's bytes for `item`, with the measurement names of `language`; the header line stays
// in Chinese whatever the language.
QByteArray FormatMeasureExport(const MeasureItem& item, int language);

// Writes `bytes` to `path`, replacing the file atomically; a file that cannot be written shows
// the system's description with the critical icon, keeps the old file and gives false.
bool SaveExportFile(const QString& path, const QByteArray& bytes);

// The export file dialog's request for the Measure and Wave Data windows in `language`.
FileDialogRequest ExportDialogRequest(int language);

}  // namespace tv
