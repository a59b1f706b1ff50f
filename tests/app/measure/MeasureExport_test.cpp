// The Measure export file, line by line, and its atomic write.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

#include "core/UiService.h"
#include "measure/MeasureExport.h"
#include "PointTest.h"

namespace tv {
namespace {

// Checks the exported bytes of a MeasureItem line by line, then the saving of such bytes to disk.
// Lines strips the CR LF endings for both format tests, which compare tab-separated cells: name,
// value, lower limit, upper limit and verdict. The save test needs no item; it writes short
// strings under a scripted UI that collects the error message.
class MeasureExport : public tvtest::PointTest {};

// Splitting "a\r\nb\r\n" at the line feeds gives "a\r", "b\r" and an empty tail; the tail is
// dropped and each CR cut off. A bare line feed inside a cell would fail the CR check.
QList<QByteArray> Lines(const QByteArray& bytes) {
  QList<QByteArray> lines = bytes.split('\n');
  EXPECT_TRUE(lines.last().isEmpty());  // the file ends with CR LF
  lines.removeLast();
  for (QByteArray& l : lines) {
    EXPECT_TRUE(l.endsWith('\r'));
    l.chop(1);
  }
  return lines;
}

const QByteArray kHeader = QString::fromUtf8("  类型\t   值\t  下限\t  上限\t通过&失败").toUtf8();

TEST_F(MeasureExport, NewItemHasNamesAndEmptyCells) {
  for (int language : {0, 1}) {
    const QList<QByteArray> lines = Lines(FormatMeasureExport(MeasureItem{}, language));
    ASSERT_EQ(lines.size(), 26);
    EXPECT_EQ(lines[0], "Vexal Technologies,Inc. -[Measure]");
    for (int i : {1, 2, 3, 4, 5, 6}) EXPECT_TRUE(lines[i].isEmpty()) << i;
    EXPECT_EQ(lines[7], kHeader);  // Chinese in both languages
  }
  const QList<QByteArray> en = Lines(FormatMeasureExport(MeasureItem{}, 1));
  EXPECT_EQ(en[8], "Vpp\t\t\t\t");
  EXPECT_EQ(en[12], "Vamp\t\t\t\t");
  EXPECT_EQ(en[18], "Frequency\t\t\t\t");
  EXPECT_EQ(en[25], "Duty-\t\t\t\t");
  const QList<QByteArray> zh = Lines(FormatMeasureExport(MeasureItem{}, 0));
  EXPECT_EQ(zh[8], QString::fromUtf8("峰峰值\t\t\t\t").toUtf8());
}

TEST_F(MeasureExport, ValuesLimitsAndPassFailInRowOrder) {
  MeasureItem m;
  m.SettingLine = QStringLiteral("CH1 1.00V  500us 1.0MSa  [Date:2026-12-17]");
  for (MeasureValue& v : m.Values) v.LimitTest = false;
  m.Values[7] = {QStringLiteral("1.000kHz\n"), true, 2e6, 1e6, QStringLiteral("Fail [Under Limit]")};  // Frequency
  m.Values[17] = {QStringLiteral("50.0%"), true, 0.6, 0.4, QStringLiteral("Pass")};                    // Duty-
  m.Values[8] = {QStringLiteral("1.0us\nrest"), true, 2e-6, 1e-6, QString()};                         // Rise Time
  m.Values[15] = {QStringLiteral("1.00V"), true, 0.2, 0.1, QStringLiteral("Fail [Over Limit]")};     // Vamp
  m.Values[0] = {QStringLiteral("*****"), false, 0.2, 0.1, QString()};                               // Vpp
  const QList<QByteArray> lines = Lines(FormatMeasureExport(m, 1));
  ASSERT_EQ(lines.size(), 26);
  EXPECT_EQ(lines[5], m.SettingLine.toUtf8());
  // With LimitTest off the limit cells stay empty, although the item holds 0.2 and 0.1.
  EXPECT_EQ(lines[8], "Vpp\t*****\t\t\t");
  EXPECT_EQ(lines[12], "Vamp\t1.00V\t100.000mV\t200.000mV\tFail [Over Limit]");
  EXPECT_EQ(lines[18], "Frequency\t1.000kHz\t1.000MHz\t2.000MHz\tFail [Under Limit]");
  // The value ends at its first line feed. The verdict is copied as stored: 1.0us lies within the
  // limits, yet the empty text stays empty.
  EXPECT_EQ(lines[19], "Rise Time\t1.0us\t1.000us\t2.000us\t");
  EXPECT_EQ(lines[25], "Duty-\t50.0%\t40.00%\t60.00%\tPass");
}

TEST_F(MeasureExport, FailedWriteKeepsTheOldFileAndSaysSo) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("m.xls"));
  ScriptedUi ui;
  // Declared after ui, so the scope ends before the object it refers to is destroyed.
  ScopedUi scope(ui);
  ASSERT_TRUE(SaveExportFile(path, "first"));
  ASSERT_TRUE(SaveExportFile(path, "second"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "second");
  EXPECT_TRUE(ui.messages.isEmpty());
  EXPECT_FALSE(SaveExportFile(dir.filePath(QStringLiteral("missing/m.xls")), "x"));
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
  // The file's path on a line of its own, under the system's description.
  EXPECT_TRUE(ui.messages[0].text.endsWith(QLatin1Char('\n') + dir.filePath(QStringLiteral("missing/m.xls"))))
      << ui.messages[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("missing/m.xls"))));
}

}  // namespace
}  // namespace tv
