// The Wave Data text export, line by line.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/UiService.h"
#include "sheet/DataExport.h"
#include "sheet/SheetState.h"

namespace tv {
namespace {

// The loop runs to rows inclusive, so both lists hold rows + 1 texts: Item(3) has t0 to t3.
// Position 0 stays out of the expected exports, whose first line shows t1.
DataItem Item(int rows) {
  DataItem d;
  d.Header = QStringLiteral("CH1 1.00V 500.0us");
  d.Rows = rows;
  for (int i = 0; i <= rows; ++i) {
    d.TimeTexts << QStringLiteral("t%1").arg(i);
    d.VoltageTexts << QStringLiteral("v%1").arg(i);
  }
  return d;
}

const QByteArray kHead =
    "Vexal Technologies,Inc. -[Data]\r\n\r\n\r\n\r\nCH1 1.00V 500.0us\r\n\r\n\r\nNO.\tTime\tVoltage\r\n\r\n";

TEST(DataExport, LinesFollowTheExportForm) {
  EXPECT_EQ(FormatDataExport(Item(0)), kHead);  // 9 lines
  EXPECT_EQ(FormatDataExport(Item(3)), kHead + " 1 \tt1\tv1\r\n 2 \tt2\tv2\r\n 3 \tt3\tv3\r\n");
  // Splitting at '\n' leaves the '\r' on each piece and an empty piece after the last line end,
  // hence the + 1. Index 9 + 9 is row 10, because row 1 sits at index 9.
  const QList<QByteArray> lines = FormatDataExport(Item(12)).split('\n');
  EXPECT_EQ(lines[9 + 9], " 10 \tt10\tv10\r");
  EXPECT_EQ(lines.size(), 9 + 12 + 1);
}

TEST(DataExport, RowsBeyondTheColumnsAreLeftOut) {
  // Positions 0 to 2 exist, so rows 3 to 5 have no texts and the output stops after row 2.
  DataItem d = Item(2);
  d.Rows = 5;  // the export does not look at HasData either
  EXPECT_EQ(FormatDataExport(d), kHead + " 1 \tt1\tv1\r\n 2 \tt2\tv2\r\n");
}

TEST(DataExport, ExportReplacesTheFileAndReportsFailures) {
  QTemporaryDir dir;
  const QString path = dir.filePath("export.xls");
  // The longer export goes first: without truncation, the one-row export would leave the tail of
  // the old rows behind it.
  Sheet().DataItems[4] = Item(40);
  ASSERT_TRUE(ExportDataItem(path, 4));
  Sheet().DataItems[4] = Item(1);
  ASSERT_TRUE(ExportDataItem(path, 4));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), kHead + " 1 \tt1\tv1\r\n");

  ScriptedUi ui;
  ScopedUi scoped(ui);
  EXPECT_FALSE(ExportDataItem(dir.filePath("no-folder/export.txt"), 4));
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
  EXPECT_TRUE(ui.messages[0].text.endsWith("\n" + dir.filePath("no-folder/export.txt"))) << ui.messages[0].text.toStdString();
}

}  // namespace
}  // namespace tv
