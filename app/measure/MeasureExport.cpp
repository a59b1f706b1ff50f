/*
 * Builds the Measure export in memory as UTF-8 text, and supplies the file dialog's request and
 * the write that go with it. The title and its blank lines make 5 lines, the settings 2 and the
 * column heads 1, before the 18 rows.
 */
#include "measure/MeasureExport.h"


#include "core/FrameState.h"
#include "core/UiService.h"
#include "measure/MeasureRows.h"
#include "text/LoadLanguage.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace tv {

QByteArray FormatMeasureExport(const MeasureItem& item, int language) {
  QByteArray out;
  out += kMakerName;
  out += " -[Measure]\r\n\r\n\r\n\r\n\r\n";
  out += item.SettingLine.toUtf8();
  out += "\r\n\r\n";
  out += QString::fromUtf8("  类型\t   值\t  下限\t  上限\t通过&失败\r\n").toUtf8();
  for (const MeasureRow& row : kMeasureRows) {
    const MeasureValue& v = item.Values[row.entry];
    QString line = MeasureNameOf(language, row.nameIndex);
    line += u'\t';
    // A line feed left inside the value would break the row in two.
    line += CutAtLineFeed(v.Value);
    line += u'\t';
    // Without a limit test the cell stays empty but its tab is still written, which keeps the
    // later columns in place.
    if (v.LimitTest) line += LimitEntry(row.family, v.UnderLimit).shown;
    line += u'\t';
    if (v.LimitTest) line += LimitEntry(row.family, v.OverLimit).shown;
    line += u'\t';
    // The stored text goes out as it is, whatever `language` says.
    line += v.PassFail;
    out += line.toUtf8();
    out += "\r\n";
  }
  return out;
}

bool SaveExportFile(const QString& path, const QByteArray& bytes) { return SaveFileOrTell(path, bytes); }

FileDialogRequest ExportDialogRequest(int language) {
  FileDialogRequest request;
  request.save = true;
  request.title = ByLanguage(language, "导出文件", "Export File");
  request.filter = ByLanguage(language, "微软Excel表格文件 ", "Microsoft Excel Files") +
                   QStringLiteral(" (*.xls);;Text Files (*.txt);;All Files (*)");
  return request;
}

}  // namespace tv
