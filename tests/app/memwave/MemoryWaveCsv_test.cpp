// The Memory Wave CSV export: number patterns, header lines by channels and trigger mode, the
// voltage and time of a row, the middle index and the ten progress steps, refusals, ALTERNATION
// time bases of different lengths, and the save file that keeps an old file whole.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <span>

#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/MemoryWaveCsv.h"
#include "memwave/WaveformFile.h"

using namespace tv;

namespace {

// Goes through the file format instead of filling the item by hand: the fields become .wfm bytes,
// the parser reads them, and the item takes the record over. What a test sets in the fields
// reaches the export only by way of the parser.
MemoryWaveItem FromFile(const tvfix::WfmFields& fields) {
  const QByteArray bytes = tvfix::WriteWfm(fields);
  WaveformParse parse = ParseWaveformFile(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
  EXPECT_TRUE(parse.record.has_value());
  MemoryWaveItem item;
  TakeOverWaveformFile(item, std::move(*parse.record), QStringLiteral("x.wfm"));
  return item;
}

// The text is split at CR LF once its last line end has been checked and removed. A record of n
// rows gives n + 2 elements: two header lines, then data row i at index 2 + i, which is how the
// tests below address rows.
QStringList Lines(const MemoryWaveItem& item, CsvWriteResult* result = nullptr) {
  const auto snapshot = TakeCsvSnapshot(item);
  EXPECT_TRUE(snapshot.has_value());
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  const CsvWriteResult r = WriteMemoryWaveCsv(*snapshot, buffer);
  if (result) *result = r;
  EXPECT_TRUE(r.ok);
  QString text = QString::fromLatin1(buffer.data());
  EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
  // Without this, split would add an empty last element and the line counts below would be one too
  // high.
  text.chop(2);
  return text.split(QStringLiteral("\r\n"));
}

}  // namespace

TEST(MemoryWaveCsv, NumberPatterns) {
  struct Case {
    double value;
    const char* text;
  };
  // A plus sign before the exponent appears only with positive values: 1 gives E+00, while 0 and
  // -2.5 give E00 and -1234.5 gives E03. A negative exponent has its sign in either case.
  const Case cases[] = {{1, "1.00E+00"},    {12345, "1.23E+04"}, {0.5, "5.00E-01"}, {0, "0.00E00"},
                        {-2.5, "-2.50E00"}, {-0.004, "-4.00E-03"}, {2e-9, "2.00E-09"}, {-1234.5, "-1.23E03"}};
  for (const Case& c : cases) EXPECT_EQ(CsvNumberText(c.value), QLatin1String(c.text)) << c.value;
}

TEST(MemoryWaveCsv, HeaderLinesByChannelsAndMode) {
  struct Case {
    const char* name;
    std::uint8_t ch1, ch2, trigger;
    const char* line1;
    const char* line2;
    int fields;
  };
  // ALTERNATION has a time column for each channel, and X(CH1) is there even when CH1 is off, so
  // CH2 alone makes three fields, not two.
  const Case cases[] = {
      {"CH2 only", 0, 1, 0, "X,CH2", "Second,Voltage", 2},
      {"both", 1, 1, 0, "X,CH1,CH2", "Second,Voltage,Voltage", 3},
      {"ALTERNATION, CH2 only", 0, 1, 4, "X(CH1),X(CH2),CH2", "Second[S],Second[S],Voltage[V]", 3},
      {"ALTERNATION, both", 1, 1, 4, "X(CH1),CH1,X(CH2),CH2", "Second[S],Voltage[V],Second[S],Voltage[V]", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvfix::WfmFields f;
    f.points = f.altCh2Points = 20;
    f.ch1On = c.ch1, f.ch2On = c.ch2, f.trigger = c.trigger;
    const QStringList lines = Lines(FromFile(f));
    ASSERT_EQ(lines.size(), 22);
    EXPECT_EQ(lines[0], QLatin1String(c.line1));
    EXPECT_EQ(lines[1], QLatin1String(c.line2));
    EXPECT_EQ(lines[2].split(u',').size(), c.fields);
  }
}

TEST(MemoryWaveCsv, VoltageAndTimeOfARow) {
  tvfix::WfmFields f;
  f.points = 9;
  f.ch1On = 0, f.ch2On = 1;
  f.ch2 = QByteArray("\x64\x7d\x7d\x7d\x7d\x7d\x7d\x7d\x96", 9);  // 100, then the centre, last 150
  f.rate = 1e3f;
  f.middlePs = 1000000000;  // 1 ms
  MemoryWaveItem item = FromFile(f);
  ASSERT_EQ(item.Ch2Samples[0], 100);
  const QStringList lines = Lines(item);
  // 25 points above the centre at 1 V/div is 1 V; the centre is 0; 25 below is -1 V.
  EXPECT_EQ(lines[2].section(u',', 1), QStringLiteral("1.00E+00"));
  EXPECT_EQ(lines[3].section(u',', 1), QStringLiteral("0.00E00"));
  EXPECT_EQ(lines[10].section(u',', 1), QStringLiteral("-1.00E00"));
  // N = 9: the middle row is 4 (rounded to even), at the middle time.
  EXPECT_EQ(CsvMiddleIndex(9), 4);
  // Halves go to the even neighbour: 11 / 2 = 5.5 becomes 6, while 4.5 above became 4. Rounding
  // halves up would give 5 for nine points.
  EXPECT_EQ(CsvMiddleIndex(11), 6);
  // Row i lies at 1 ms + (i - 4) * 1 ms, the step being 1 / rate. Row 4 is the middle time itself
  // and row 0 is 1 - 4 = -3 ms.
  EXPECT_EQ(lines[2 + 4].section(u',', 0, 0), QStringLiteral("1.00E-03"));
  EXPECT_EQ(lines[2].section(u',', 0, 0), QStringLiteral("-3.00E-03"));
}

// A time column writes as many mantissa digits as it takes for every two consecutive rows to
// differ, in double precision; the middle row and the one after it show how many.
TEST(MemoryWaveCsv, TimeColumnDigitsTellEveryRowApart) {
  struct Case {
    const char* name;
    bool alternation;  // the case is CH2's time base, written in the third column
    float rate;
    std::int64_t middlePs;
    std::int32_t points;
    const char* middleRow;
    const char* nextRow;
  };
  // At 1 ms a step of 10 ns is 1e-5 of the mantissa, hence five decimals. In the halfway case five
  // are not enough: 1.000005 and 1.000015 can both round to 1.00001, so a sixth is written. Around
  // the trigger, 1.000E-06 and 1.004E-06 would both read 1.00E-06 with two decimals, and that sets
  // the digits of the middle row too.
  const Case cases[] = {
      {"1 ms a sample", false, 1e3f, 1000000000, 9, "1.00E-03", "2.00E-03"},
      {"10 ns a sample, 1 ms from the trigger", false, 1e8f, 1000000000, 1000, "1.00000E-03", "1.00001E-03"},
      {"10 ns, halfway between two steps", false, 1e8f, 1000005000, 1000, "1.000005E-03", "1.000015E-03"},
      {"4 ns around the trigger", false, 2.5e8f, 0, 1000, "0.000E00", "4.000E-09"},
      {"10 ns, 1 s from the trigger", false, 1e8f, 1000000000000, 100, "1.00000000E+00", "1.00000001E+00"},
      {"ALTERNATION, CH2 at 20 ns, 1 ms from the trigger", true, 5e7f, 1000000000, 1000, "1.00000E-03",
       "1.00002E-03"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvfix::WfmFields f;
    f.ch1On = 1;
    if (c.alternation) {
      f.trigger = 4;
      f.ch2On = 1;
      // CH1's record is kept short so that CH2's length decides the number of rows.
      f.points = 10;
      f.altCh2Rate = c.rate, f.altCh2MiddlePs = c.middlePs, f.altCh2Points = c.points;
    } else {
      f.rate = c.rate, f.middlePs = c.middlePs, f.points = c.points;
    }
    const QStringList lines = Lines(FromFile(f));
    ASSERT_EQ(lines.size(), c.points + 2);
    const int column = c.alternation ? 2 : 0;
    const int middle = CsvMiddleIndex(c.points);
    EXPECT_EQ(lines[2 + middle].section(u',', column, column), QLatin1String(c.middleRow));
    EXPECT_EQ(lines[3 + middle].section(u',', column, column), QLatin1String(c.nextRow));
    for (int i = 3; i < lines.size(); ++i)
      ASSERT_NE(lines[i].section(u',', column, column), lines[i - 1].section(u',', column, column)) << i;
  }
}

TEST(MemoryWaveCsv, ProgressInTenStepsAndShortRecords) {
  tvfix::WfmFields f;
  f.points = 1000;
  MemoryWaveItem item = FromFile(f);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  std::vector<std::pair<int, int>> steps;
  EXPECT_TRUE(WriteMemoryWaveCsv(*TakeCsvSnapshot(item), buffer, nullptr, [&](int p, std::int32_t line) {
                steps.emplace_back(p, line);
              }).ok);
  ASSERT_EQ(steps.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(steps[i], std::make_pair(10 * (i + 1), 100 * (i + 1)));
  // Five samples or fewer: no step to count, the file all the same.
  for (std::int32_t n : {1, 4, 5, 6}) {
    f.points = n;
    EXPECT_EQ(Lines(FromFile(f)).size(), n + 2) << n;
  }
  EXPECT_EQ(CsvProgressStep(5), 0);
  // A tenth of the length is rounded with halves to even: 0.5 becomes 0, which means no steps, and
  // 1.5 becomes 2.
  EXPECT_EQ(CsvProgressStep(15), 2);
}

TEST(MemoryWaveCsv, RefusesWhatCannotBeWritten) {
  tvfix::WfmFields f;
  f.ch1On = 1;
  MemoryWaveItem item = FromFile(f);
  CsvRefusal why = CsvRefusal::None;
  MemoryWaveItem none = item;
  SystemData sd = DecodeSystemData(none.SystemData);
  sd.Ch1Shown = sd.Ch2Shown = 0;
  none.SystemData = EncodeSystemData(sd);
  EXPECT_FALSE(TakeCsvSnapshot(none, &why));
  EXPECT_EQ(why, CsvRefusal::NoChannelShown);
  MemoryWaveItem zero = item;
  zero.LoadedSettings.Ch2VoltDiv = 0;  // a channel that is off needs no scale
  EXPECT_TRUE(TakeCsvSnapshot(zero, &why));
  zero.LoadedSettings.Ch1VoltDiv = 0;
  EXPECT_FALSE(TakeCsvSnapshot(zero, &why));
  EXPECT_EQ(why, CsvRefusal::InvalidScale);
  // Neither value is zero here; it is their ratio that is refused: 1e6 / 0.002 is an offset of 5e8
  // divisions.
  MemoryWaveItem far = item;
  far.LoadedSettings.Ch1Offset = 1e6f;
  far.LoadedSettings.Ch1VoltDiv = 0.002f;
  EXPECT_FALSE(TakeCsvSnapshot(far, &why));
  EXPECT_EQ(why, CsvRefusal::InvalidScale);
}

TEST(MemoryWaveCsv, AlternationWritesTheLongerTimeBase) {
  tvfix::WfmFields f;
  f.trigger = 4;
  f.ch1On = f.ch2On = 1;
  f.points = 6;
  f.altCh2Points = 10;
  const QStringList lines = Lines(FromFile(f));
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[2].split(u',').size(), 4);
  // CH1's time base ends after row 5. From row 6 on its two fields are empty but their commas
  // stay, so CH2's time and voltage keep columns 2 and 3.
  for (int i = 0; i < 10; ++i) {
    const QStringList fields = lines[2 + i].split(u',');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(fields[0].isEmpty(), i >= 6) << i;
    EXPECT_EQ(fields[1].isEmpty(), i >= 6) << i;
    EXPECT_FALSE(fields[2].isEmpty());
    EXPECT_FALSE(fields[3].isEmpty());
  }
}

TEST(MemoryWaveCsv, SaveFileKeepsTheOldFileOnCancelAndFailure) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.csv"));
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents\r\n");
  }
  tvfix::WfmFields f;
  // The item is a temporary and gone after this statement, so the saves below rely on the snapshot
  // holding its own data.
  const auto snapshot = TakeCsvSnapshot(FromFile(f));
  std::atomic<bool> cancel{true};
  const CsvWriteResult cancelled = SaveMemoryWaveCsv(*snapshot, path, &cancel);
  EXPECT_TRUE(cancelled.cancelled);
  EXPECT_FALSE(cancelled.ok);
  QFile check(path);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_EQ(check.readAll(), QByteArray("old contents\r\n"));
  // The same QFile is opened again below, which fails while it is still open; on Windows an open
  // handle could also keep the save from replacing the file.
  check.close();
  const CsvWriteResult failed = SaveMemoryWaveCsv(*snapshot, dir.filePath(QStringLiteral("no/such/dir.csv")));
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(failed.error.isEmpty());
  cancel = false;
  EXPECT_TRUE(SaveMemoryWaveCsv(*snapshot, path, &cancel).ok);
  ASSERT_TRUE(check.open(QIODevice::ReadOnly));
  EXPECT_TRUE(check.readAll().startsWith("X,CH1\r\nSecond,Voltage\r\n"));
}
