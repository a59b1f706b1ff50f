// The Data Sheet file: hand-written files read into the expected records, the largest sheet
// round-trips to the same bytes, malformed files are refused, GB18030 files read, and a failed
// save leaves the old file whole.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "fixtures/SheetFixtures.h"
#include "core/UiService.h"
#include "sheet/DataSheetFile.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// A failed write is recorded as a test failure, but the bytes gathered so far are still returned,
// so the caller's own checks run as well.
QByteArray Write(const SheetTables& t, bool laPresent = false) {
  QByteArray bytes;
  QBuffer out(&bytes);
  out.open(QIODevice::WriteOnly);
  EXPECT_TRUE(WriteSheet(t, laPresent, out));
  return bytes;
}

// QBuffer needs a byte array it may modify, hence the copy. The tables are not cleared here, so
// whatever the caller put in them beforehand shows which fields ReadSheet leaves alone.
SheetReadStatus Read(const QByteArray& bytes, SheetTables& t) {
  QByteArray copy = bytes;
  QBuffer in(&copy);
  in.open(QIODevice::ReadOnly);
  return ReadSheet(in, t);
}

// Joins the low byte first, and the cast restores the sign: the bytes FF FF make 65535, which
// becomes -1.
std::int16_t Int16At(const SystemDataBlock& b, int pos) {
  return static_cast<std::int16_t>(b[pos] | (b[pos + 1] << 8));
}
// memcpy takes any byte position without regard to alignment. The bytes are used in the machine's
// own order, so the expected values hold on a little-endian machine.
float SingleAt(const SystemDataBlock& b, int pos) {
  float f;
  std::memcpy(&f, &b[pos], 4);
  return f;
}

TEST(DataSheetFile, HandWrittenFileReadsIntoTheExpectedRecords) {
  auto t = std::make_unique<SheetTables>();
  ASSERT_EQ(Read(tvfix::HandSheet(), *t), SheetReadStatus::Ok);
  EXPECT_EQ(t->DataSheetName, "Bench A");
  // One item of each kind is expected, so the checks below can look at index 0 of each table.
  for (ItemKind k : kFileKindOrder) EXPECT_EQ(t->Count(k), 1);

  const WaveItem& w = t->WaveItems[0];
  EXPECT_EQ(w.Name, "Wave0");
  EXPECT_TRUE(w.HasData);
  EXPECT_EQ(w.TriggerMode, "EDGE");
  EXPECT_EQ(w.PointsAcross, 600);
  EXPECT_TRUE(w.YtMode);
  EXPECT_EQ(w.ReservedValue1, 7);
  EXPECT_EQ(w.ReservedValue2, -8);
  EXPECT_EQ(w.Ch2Offset, "-1.00V");
  EXPECT_EQ(w.TimeDiv, "1.000ms");
  EXPECT_EQ(w.AltCh1TimeDiv, "");
  EXPECT_EQ(w.Date, "2026-12-17 01:02:03");
  EXPECT_EQ(w.ChannelSet, 1);
  EXPECT_TRUE(w.ColourDisplay);
  EXPECT_FALSE(w.GridOn);
  EXPECT_TRUE(w.BestFit);
  EXPECT_TRUE(w.LaModel);
  EXPECT_TRUE(w.FetchCh1);
  EXPECT_FALSE(w.FetchLa);
  EXPECT_TRUE(w.HasCh1);
  EXPECT_FALSE(w.HasCh2);
  // SystemData fields land at their byte positions, little-endian, with their widths.
  EXPECT_EQ(Int16At(w.SystemData, 0), 10);
  EXPECT_EQ(Int16At(w.SystemData, 4), -1);
  EXPECT_EQ(w.SystemData[13], 1);
  EXPECT_EQ(w.SystemData[16], 2);
  EXPECT_EQ(SingleAt(w.SystemData, 20), 0.5f);
  EXPECT_EQ(SingleAt(w.SystemData, 40), 2.5e-3f);
  EXPECT_EQ(SingleAt(w.SystemData, 48), 0.75f);  // written without the zero before the point
  EXPECT_EQ(SingleAt(w.SystemData, 56), 1e6f);
  EXPECT_EQ(SingleAt(w.SystemData, 64), -0.125f);
  EXPECT_EQ(Int16At(w.SystemData, 72), -1);
  // Sixteen-bit values lie two bytes apart from position 74, so number 15 is at 74 + 2 * 15 = 104.
  // The file gives 100 for the first and 115 for that one.
  EXPECT_EQ(Int16At(w.SystemData, 74), 100);
  EXPECT_EQ(Int16At(w.SystemData, 104), 115);
  EXPECT_EQ(w.SystemData[108], 7);
  EXPECT_EQ(w.SystemData[17], 0);  // not stored
  EXPECT_EQ(w.MathDisplay, "ON");
  EXPECT_EQ(w.FftDisplay, "OFF");
  // A file read leaves every sample array with positions 0..65536.
  ASSERT_EQ(w.Ch1Samples.size(), 65537);
  // The samples follow position % 200: position 1 holds 1, position 200 holds 0 and position 1024
  // holds 24. A block read one place too early or too late would fail here.
  EXPECT_EQ(w.Ch1Samples[0], 0);
  EXPECT_EQ(w.Ch1Samples[1], 1);
  EXPECT_EQ(w.Ch1Samples[200], 0);
  EXPECT_EQ(w.Ch1Samples[1024], 1024 % 200);
  // HasCh2 is false in this item, so no CH2 block is read and the array stays empty.
  EXPECT_TRUE(w.Ch2Samples.isEmpty());

  const MeasureItem& m = t->MeasureItems[0];
  EXPECT_EQ(m.Name, "Measure0");
  EXPECT_EQ(m.SettingLine, "CH1 500mV 1.000ms");
  EXPECT_EQ(m.Values[17].Value, "17mV");
  EXPECT_TRUE(m.Values[16].LimitTest);
  EXPECT_FALSE(m.Values[17].LimitTest);
  EXPECT_EQ(m.Values[3].OverLimit, 3.5);
  EXPECT_EQ(m.Values[3].UnderLimit, -0.75);

  const DataItem& d = t->DataItems[0];
  EXPECT_EQ(d.Header, "CH1 header");
  // Rows is the last position, not the number of texts: Rows 2 comes with three texts in each
  // list, positions 0 to 2.
  EXPECT_EQ(d.Rows, 2);
  EXPECT_EQ(d.VoltageTexts, QStringList({"v0", "1.00V", "2.00V"}));
  EXPECT_EQ(d.TimeTexts, QStringList({"t0", "0.000s", "1.000ms"}));

  const RecordItem& r = t->RecordItems[0];
  EXPECT_TRUE(r.HasFrames);
  EXPECT_TRUE(r.FileOpened);
  EXPECT_FALSE(r.ColourDisplay);
  EXPECT_EQ(r.FilePath, "/data/rec1.rcd");
  EXPECT_EQ(r.Channel, "CH2");
  EXPECT_EQ(r.LastFrame, 1);
  EXPECT_EQ(r.ReplayState, 1);
  EXPECT_TRUE(r.Cyclic);
  EXPECT_EQ(r.Offset, "0mV");
  EXPECT_EQ(r.ReplayInterval, 0.05);
  ASSERT_EQ(r.Samples.size(), 1024);
  EXPECT_EQ(r.Samples[1023], (1023 * 3) % 200);

  const MemoryWaveItem& mw = t->MemoryWaveItems[0];
  EXPECT_EQ(mw.FilePath, "/data/m.wfm");
  EXPECT_TRUE(mw.FileLoaded);
  EXPECT_EQ(mw.Ch2Offset, -0.5f);
  EXPECT_EQ(mw.Ch2AcqPosition, -25);
  EXPECT_EQ(mw.AltCh2SampleRate, 2.5e7f);
  EXPECT_EQ(mw.LaRateSelectTime, 2e-7);
  EXPECT_EQ(mw.AltCh2Delay, 2e-5);
  EXPECT_TRUE(mw.SpareFlag3);
  EXPECT_FALSE(mw.SpareFlag2);
  EXPECT_FALSE(mw.XyMode);  // the second X-Y line is read last
  EXPECT_EQ(mw.SystemData[13], 1);
  EXPECT_EQ(Int16At(mw.SystemData, 72), 255);
  // The same place as in the Wave item, position 104, but here the values fall by 12 from 222: 222
  // - 180 = 42.
  EXPECT_EQ(Int16At(mw.SystemData, 74 + 2 * 15), 222 - 12 * 15);
  EXPECT_EQ(mw.SystemData[108], 5);
  EXPECT_EQ(mw.PointCount, 3);
  EXPECT_EQ(mw.LoadedSettings.Ch2AcqVoltDiv, 0.125f);
  EXPECT_EQ(mw.LoadedSettings.AltCh2Delay, 2e-5);
  EXPECT_EQ(mw.LoadedSettings.LaRows[1], 210);
  EXPECT_EQ(mw.LoadedSettings.LaSelected, 3);
  // With PointCount 3 the samples fill positions 0 to 2, and the array has one more element, which
  // stays 0.
  EXPECT_EQ(mw.Ch1Samples, QList<std::int16_t>({30, 31, 32, 0}));
  // The logic samples are kept as signed 16-bit values, so a word with all bits set appears as -1.
  EXPECT_EQ(mw.LaSamples, QList<std::int16_t>({4660, -1, 0, 0}));
  EXPECT_TRUE(mw.Ch2Samples.isEmpty());
}

// One item of each kind at its largest shape, next to the full counts of every kind at a
// smaller one, keeps the test fast under the sanitizers; the benchmark writes the whole largest
// sheet.
TEST(DataSheetFile, LargestShapesReadBackEqualAndSaveToTheSameBytes) {
  const std::array<int, 5> counts{1, 1, 1, 1, 1};
  // The tables live on the heap, as in the other tests here, to keep such a large object off the
  // stack.
  auto t = std::make_unique<SheetTables>();
  tvfix::FillLargestSheet(*t, counts, true);
  // The rest of each table at its limit, with small items.
  for (int i = 1; i < kWaveMax; ++i) t->WaveItems[i].Name = QStringLiteral("Small wave %1").arg(i);
  for (int i = 1; i < kMeasureMax; ++i) t->MeasureItems[i].Name = QStringLiteral("Small measure %1").arg(i);
  // The counts are raised by hand, because the fixture was asked for one item of each kind and the
  // loops above only fill names. The header check below expects 16 for both.
  t->WaveCount = kWaveMax;
  t->MeasureCount = kMeasureMax;
  // Agrees with the laPresent argument of the Write below, so that the items can compare equal
  // after the round trip.
  for (int i = 1; i < kWaveMax; ++i) t->WaveItems[i].LaModel = true;

  const QByteArray first = Write(*t, true);
  // The small items add 15 * 87 lines for the waves and 15 * 3 for the measures, 1350 in all, on
  // top of what the fixture counts for its own items.
  EXPECT_EQ(first.count('\n'), tvfix::LargestSheetLines(counts) + (kWaveMax - 1) * 87 + (kMeasureMax - 1) * 3);
  EXPECT_TRUE(first.startsWith("\"Vexal Technologies,Inc. VQ4400E Data Sheet\"\r\n\"Largest sheet\"\r\n16\r\n16\r\n1\r\n1\r\n1\r\n"));

  auto back = std::make_unique<SheetTables>();
  ASSERT_EQ(Read(first, *back), SheetReadStatus::Ok);
  // These loops cover the slots rather than the counts. EXPECT_TRUE with == is used because
  // EXPECT_EQ would print both large values on a failure.
  for (int i = 0; i < kWaveSlots; ++i) EXPECT_TRUE(back->WaveItems[i] == t->WaveItems[i]) << "wave " << i;
  for (int i = 0; i < kMeasureSlots; ++i) EXPECT_TRUE(back->MeasureItems[i] == t->MeasureItems[i]) << "measure " << i;
  EXPECT_TRUE(back->DataItems[0] == t->DataItems[0]);
  EXPECT_TRUE(back->RecordItems[0] == t->RecordItems[0]);
  EXPECT_TRUE(back->MemoryWaveItems[0] == t->MemoryWaveItems[0]);
  EXPECT_EQ(back->DataSheetName, t->DataSheetName);
  // Comparing the bytes as well catches a value that reads back equal but is written in a
  // different form the second time.
  const QByteArray second = Write(*back, true);
  EXPECT_TRUE(second == first);
}

// Each type in its line form: texts quoted, Booleans as #TRUE# / #FALSE#, integers as plain
// decimals with a minus sign, floating values with a point and an "E", a sign and digits for
// the exponent, whatever the locale.
TEST(DataSheetFile, ValuesAreWrittenInTheirLineForms) {
  auto t = std::make_unique<SheetTables>();
  t->MemoryWaveCount = 1;
  MemoryWaveItem& m = t->MemoryWaveItems[0];
  m.Name = QStringLiteral("Memory Wave0");
  m.ColourDisplay = true;
  m.Ch1Offset = -0.5f;
  m.Ch2Offset = 0.1f;  // the single value, not its double widening
  m.Ch1AcqPosition = -25;
  m.SampleRate = 2.5e7f;
  m.LaRateSelectTime = 2e-7;
  m.TimeDiv = 0.001;
  m.AltCh1Delay = 1.5e21;
  m.SystemData[13] = 200;
  m.SystemData[72] = m.SystemData[73] = 0xFF;
  m.PointCount = 1048576;
  m.LoadedSettings.LaSelected = 3;
  struct Case {
    int line;  // of the item, from 1
    const char* text;
  };
  const Case cases[] = {
      {1, "\"Memory Wave0\""}, {2, "\"\""},   {3, "#FALSE#"},   {5, "0"},         {7, "-0.5"},
      {8, "0.1"},               {13, "-25"},  {15, "2.5E+07"},  {18, "2E-07"},    {22, "0.001"},
      {26, "1.5E+21"},          {28, "#TRUE#"}, {41, "200"},    {44, "-1"},       {67, "1048576"},
      {104, "3"},
  };
  // A default-constructed QLocale takes the current default, which is what has to be put back
  // after the write.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // a comma as decimal separator
  const QList<QByteArray> lines = Write(*t).split('\n');
  // Restored before the first ASSERT, which returns from the test when it fails and would
  // otherwise leave the German locale to the tests that follow.
  QLocale::setDefault(saved);
  // Seven header lines, the 104 lines of a Memory Wave item without samples, and the empty piece
  // after the final line end make 112.
  ASSERT_EQ(lines.size(), 7 + 104 + 1);
  for (const Case& c : cases) EXPECT_EQ(lines[7 + c.line - 1], QByteArray(c.text) + '\r') << "line " << c.line;
}

TEST(DataSheetFile, SampleBlocksFollowTheFlags) {
  // One sheet to build and its expected length. The number covers the lines after the seven header
  // lines, with the item's fixed part included: 87 for a Wave item, 3 for Measure, 4 for Wave Data
  // and 104 for Memory Wave.
  struct Case {
    const char* what;
    std::function<void(SheetTables&)> setup;
    long long extraLines;  // beyond the header and the item's own lines
  };
  // Returns a setup that fills the CH1, CH2, Math and LA arrays whatever the flags say, so the
  // line count shows that the flags alone decide what is written. The inner lambda captures by
  // value because it runs after these parameters are gone.
  const auto wave = [](bool data, bool c1, bool c2, bool math, bool la) {
    return [=](SheetTables& t) {
      t.WaveCount = 1;
      WaveItem& w = t.WaveItems[0];
      w.HasData = data, w.HasCh1 = c1, w.HasCh2 = c2, w.HasMath = math, w.HasLa = la;
      w.Ch1Samples = w.Ch2Samples = w.MathSamples = QList<std::int32_t>(kWaveTraceSize, 5);
      w.LaSamples = QList<std::int32_t>(kWaveLaSize, 9);
    };
  };
  // The three counts are the points for normal triggering and for CH1 and CH2 under alternation.
  // Arrays are sized by the largest of them plus one, and LA by at least kMemoryWaveLaWords plus
  // one, so no block in these cases runs short.
  const auto memory = [](const char* mode, std::int32_t n, std::int32_t n1, std::int32_t n2, bool c1, bool c2, bool la) {
    return [=](SheetTables& t) {
      t.MemoryWaveCount = 1;
      MemoryWaveItem& m = t.MemoryWaveItems[0];
      m.FileLoaded = true;
      m.TriggerMode = QString::fromLatin1(mode);
      m.PointCount = n, m.AltCh1PointCount = n1, m.AltCh2PointCount = n2;
      m.HasCh1 = c1, m.HasCh2 = c2, m.HasLa = la;
      const std::int32_t big = std::max({n, n1, n2});
      m.Ch1Samples = QList<std::int16_t>(big + 1, 1);
      m.Ch2Samples = QList<std::int16_t>(big + 1, 2);
      m.LaSamples = QList<std::int16_t>(std::max(big, kMemoryWaveLaWords) + 1, 3);
    };
  };
  // A Wave trace takes 1024 lines and its LA block 2048, so all sources give 3 * 1024 + 2048 =
  // 5120. Memory Wave LA stops at 524288 lines even with 524289 points. Under alternation the LA
  // flag adds nothing, and equal counts of 1000 give 2000 lines although both channel flags are
  // off. Wave Data with Rows 0 still stores the pair at position 0, hence 4 + 2.
  const std::vector<Case> cases{
      {"empty sheet", [](SheetTables&) {}, 0},
      {"wave without data", wave(false, true, true, true, true), 87},
      {"wave with CH2 only", wave(true, false, true, false, false), 87 + 1024},
      {"wave with every source", wave(true, true, true, true, true), 87 + 2048 + 2048 + 1024},
      // Arrays shorter than their block are written out with zeros, so the lines stay in step.
      {"wave whose arrays are short",
       [](SheetTables& t) {
         t.WaveCount = 2;
         t.WaveItems[0].HasData = t.WaveItems[0].HasCh1 = t.WaveItems[0].HasLa = true;
         // Ten values for a block of 2048 lines, while CH1 has its flag set and no samples at all.
         // Both blocks must still come out at full length.
         t.WaveItems[0].LaSamples = QList<std::int32_t>(10, 1);
         // A second item behind the short blocks: if those were written too short, its lines would
         // be read as samples.
         t.WaveItems[1].Name = QStringLiteral("after");
       },
       87 + 1024 + 2048 + 87},
      {"measure without data", [](SheetTables& t) { t.MeasureCount = 1; }, 3},
      {"wave data with Rows 0", [](SheetTables& t) { t.DataCount = 1; t.DataItems[0].HasData = true; }, 4 + 2},
      {"wave data with a negative Rows stores no pair",
       [](SheetTables& t) { t.DataCount = 1; t.DataItems[0].HasData = true; t.DataItems[0].Rows = -1; }, 4},
      {"memory wave at 524288 interleaves", memory("EDGE", 524288, 0, 0, true, true, true), 104 + 3LL * 524288},
      {"memory wave at 524289 runs", memory("EDGE", 524289, 0, 0, true, false, true), 104 + 524289LL + 524288},
      {"alternation, equal counts in pairs", memory("ALTERNATION", 0, 1000, 1000, false, false, true), 104 + 2000},
      {"alternation, unequal counts in runs", memory("ALTERNATION", 0, 1000, 600, true, true, true), 104 + 1600},
  };
  for (const Case& c : cases) {
    auto t = std::make_unique<SheetTables>();
    c.setup(*t);
    const QByteArray bytes = Write(*t);
    // The 7 stands for the header lines, which an empty sheet has too.
    EXPECT_EQ(bytes.count('\n'), 7 + c.extraLines) << c.what;
    auto back = std::make_unique<SheetTables>();
    ASSERT_EQ(Read(bytes, *back), SheetReadStatus::Ok) << c.what;
    // The written bytes are compared rather than the items, because short arrays come back longer
    // than they were and the items would differ.
    EXPECT_TRUE(Write(*back) == bytes) << c.what;
  }
}

TEST(DataSheetFile, MalformedFilesAreRefused) {
  // Several fixtures go just one past a limit, such as a wave count of 17 where 16 is the most.
  // The statuses keep apart a file of another kind, a value out of range and a file that ends too
  // early.
  const std::map<std::string, SheetReadStatus> expected{
      {"other-series", SheetReadStatus::NotASheet},      {"unquoted-magic", SheetReadStatus::NotASheet},
      {"empty", SheetReadStatus::NotASheet},             {"wave-count-17", SheetReadStatus::CountTooLarge},
      {"measure-count-17", SheetReadStatus::CountTooLarge}, {"data-count-17", SheetReadStatus::CountTooLarge},
      {"record-count-5", SheetReadStatus::CountTooLarge}, {"memory-wave-count-4", SheetReadStatus::CountTooLarge},
      {"rows-17001", SheetReadStatus::RowsOutOfRange},   {"frames-negative", SheetReadStatus::BadFrameCount},
      {"frames-1954", SheetReadStatus::BadFrameCount},   {"points-negative", SheetReadStatus::BadSampleCount},
      {"points-oversized", SheetReadStatus::BadSampleCount}, {"truncated", SheetReadStatus::Truncated},
      {"truncated-header", SheetReadStatus::Truncated},
  };
  const auto files = tvfix::MalformedSheets();
  // Together with at() below, which throws for an unknown name, this keeps fixtures and
  // expectations in step: neither side can gain or lose a case unnoticed.
  ASSERT_EQ(files.size(), expected.size());
  for (const auto& [name, bytes] : files) {
    auto t = std::make_unique<SheetTables>();
    EXPECT_EQ(Read(bytes, *t), expected.at(name)) << name;
  }
  // A name line of 20 MB without a line end is not read into memory as a whole.
  tvfix::SheetText huge;
  // The magic has to be valid, or the file would be refused as NotASheet before its name line is
  // reached. The name is 20 * 1048576 bytes long.
  huge.Magic().Bytes(QByteArray(20 << 20, 'x'));
  auto t = std::make_unique<SheetTables>();
  EXPECT_EQ(Read(huge.Data(), *t), SheetReadStatus::Truncated);
}

TEST(DataSheetFile, ValuesThatDoNotConvertKeepTheirFieldAndNegativeCountsReadNothing) {
  tvfix::SheetText f;
  // The counts follow in file order, one wave and -3 measures. The negative count must end up as 0
  // and must not be refused.
  f.Magic().Str("Odd values").Num(1).Num(-3).Num(0).Num(0).Num(0);
  // Skips the seven header lines and takes the 87 lines of the first Wave item. The pieces keep
  // their '\r', so the replacements below need one too; join puts '\n' only between lines, so the
  // last is added by hand.
  QList<QByteArray> wave = tvfix::TinySheet().split('\n').mid(7, 87);
  wave[3] = "six hundred\r";   // PointsAcross
  wave[4] = "#MAYBE#\r";       // ReservedFlag
  wave[7] = "40000\r";         // ReservedValue1 beyond 16 bits
  f.Bytes(wave.join('\n') + '\n');
  auto t = std::make_unique<SheetTables>();
  // Values that no default would explain: finding them again after the read proves that a line
  // that does not convert leaves its field alone instead of setting it to zero. 40000 fails
  // because a signed 16-bit value ends at 32767.
  t->WaveItems[0].PointsAcross = 321;
  t->WaveItems[0].ReservedFlag = true;
  t->WaveItems[0].ReservedValue1 = 11;
  ASSERT_EQ(Read(f.Data(), *t), SheetReadStatus::Ok);
  EXPECT_EQ(t->WaveItems[0].PointsAcross, 321);
  EXPECT_TRUE(t->WaveItems[0].ReservedFlag);
  EXPECT_EQ(t->WaveItems[0].ReservedValue1, 11);
  EXPECT_EQ(t->MeasureCount, 0);
}

// Chinese text is checked in the sheet name and in two kinds of item, so the decoding has to hold
// beyond the header.
TEST(DataSheetFile, Gb18030FileWithChineseNamesReads) {
  auto t = std::make_unique<SheetTables>();
  ASSERT_EQ(Read(tvfix::Gb18030Sheet(), *t), SheetReadStatus::Ok);
  EXPECT_EQ(t->DataSheetName, QStringLiteral("数据表一"));
  EXPECT_EQ(t->WaveItems[0].Name, QStringLiteral("波形0"));
  EXPECT_EQ(t->MeasureItems[0].Name, QStringLiteral("测量0"));
  // Written back, the names are UTF-8.
  EXPECT_TRUE(Write(*t).contains(QStringLiteral("\"波形0\"").toUtf8()));
}

// The FFT block is told from the Math block by the ON word of either language, so a sheet saved
// under one language keeps them apart when read under the other.
TEST(DataSheetFile, FftAndMathStayApartAcrossLanguages) {
  for (int saved : {0, 1}) {
    for (int loaded : {0, 1}) {
      // The loaded language is in force for both the write and the read. Only the word stored in
      // FftDisplay comes from the saved language, so the four rounds cover equal and different
      // languages.
      LoadStateLabels(loaded);
      auto t = std::make_unique<SheetTables>();
      t->WaveCount = 2;
      for (int i = 0; i < 2; ++i) {
        WaveItem& w = t->WaveItems[i];
        // HasMath announces the block for either use; there is no FFT flag here, and the
        // FftDisplay word decides which array is meant.
        w.HasData = w.HasMath = true;
        w.FftDisplay = i == 0 ? StateWordOf(saved, OnWord) : StateWordOf(saved, OffWord);
        // Both arrays are filled with different numbers, so the value read back tells which one
        // was written: item 0 must give 100 from FFT, item 1 must give 51 from Math.
        w.FftSamples = QList<std::int32_t>(kWaveTraceSize, 100 + i);
        w.MathSamples = QList<std::int32_t>(kWaveTraceSize, 50 + i);
      }
      auto back = std::make_unique<SheetTables>();
      ASSERT_EQ(Read(Write(*t), *back), SheetReadStatus::Ok);
      // value() returns 0 for a position outside the list, so an empty array fails the comparison
      // instead of stopping the program.
      EXPECT_EQ(back->WaveItems[0].FftSamples.value(1), 100) << saved << loaded;
      EXPECT_TRUE(back->WaveItems[0].MathSamples.isEmpty()) << saved << loaded;
      EXPECT_EQ(back->WaveItems[1].MathSamples.value(1), 51) << saved << loaded;
      EXPECT_TRUE(back->WaveItems[1].FftSamples.isEmpty()) << saved << loaded;
    }
  }
}

TEST(DataSheetFile, TextsKeepTheirQuotesAndNeverBreakTheLines) {
  auto t = std::make_unique<SheetTables>();
  t->DataSheetName = QStringLiteral("say \"hi\"");
  t->RecordCount = 1;
  // A line break inside a text would shift all lines after it. The carriage return and the line
  // feed each become one blank, so the path comes back with two blanks and not as it was, while
  // the inner quotes of the sheet name survive unchanged.
  t->RecordItems[0].FilePath = QStringLiteral("/a\r\nb");
  const QByteArray bytes = Write(*t);
  auto back = std::make_unique<SheetTables>();
  ASSERT_EQ(Read(bytes, *back), SheetReadStatus::Ok);
  EXPECT_EQ(back->DataSheetName, t->DataSheetName);
  EXPECT_EQ(back->RecordItems[0].FilePath, "/a  b");
}

// Item 0 keeps its default ReplayState and has frames, so it reads back as 1. Item 1 has state 0
// but no frames and keeps it, which shows that the change depends on frames being there.
TEST(DataSheetFile, ReplayingRecordIsWrittenPaused) {
  auto t = std::make_unique<SheetTables>();
  t->RecordCount = 2;
  t->RecordItems[0].HasFrames = true;  // replaying, with frames 0..0: 1024 samples
  t->RecordItems[1].ReplayState = 0;   // no frames: stays 0
  auto back = std::make_unique<SheetTables>();
  ASSERT_EQ(Read(Write(*t), *back), SheetReadStatus::Ok);
  EXPECT_EQ(back->RecordItems[0].ReplayState, 1);
  EXPECT_EQ(back->RecordItems[1].ReplayState, 0);
}

// Runs the path-based functions against the shared Sheet(). SetUp gives it recognisable names, so
// a test can tell whether a read has touched the open sheet, and messages are collected in ui
// instead of being shown.
class SheetFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Strings().MessageTexts[12] = QStringLiteral("Data Sheet File Format is Invaild !");
    Sheet().WaveCount = 1;
    Sheet().WaveItems[0].Name = QStringLiteral("Kept");
    Sheet().DataSheetName = QStringLiteral("Open sheet");
  }
  // The cast assigns only the SheetTables part of the shared object, so anything else it holds
  // stays as it is, and the next test starts with empty tables.
  void TearDown() override { static_cast<SheetTables&>(Sheet()) = SheetTables{}; }
  QTemporaryDir dir;
  ScriptedUi ui;
  // Declared after ui because it refers to it: members are built in this order and destroyed in
  // reverse, so ui outlives the scope that uses it.
  ScopedUi scoped{ui};
};

TEST_F(SheetFiles, ReadingAFileThatIsNotASheetShowsTheMessageAndGivesNothing) {
  const QString path = dir.filePath("bad.tvs");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(tvfix::MalformedSheets().front().second);
  // Closing flushes the buffered bytes, which the read by path below depends on, since it opens
  // the file for itself.
  f.close();
  EXPECT_EQ(ReadDataSheetFile(path), nullptr);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].text, "Data Sheet File Format is Invaild !");
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);

  // Emptied so that the count below covers the missing file alone.
  ui.messages.clear();
  EXPECT_EQ(ReadDataSheetFile(dir.filePath("missing.tvs")), nullptr);
  ASSERT_EQ(ui.messages.size(), 2);  // the failure to open, then the invalid-file message
  // The program's words, the system's description, then the file on a line of its own.
  const QStringList opened = ui.messages[0].text.split('\n');
  // An ASSERT, because the checks below index into the list.
  ASSERT_EQ(opened.size(), 3) << ui.messages[0].text.toStdString();
  EXPECT_EQ(opened[0], Strings().MessageTexts[MsgFileNotOpened]);
  EXPECT_TRUE(opened[1].startsWith(Strings().MessageTexts[MsgSystemReports]));
  EXPECT_EQ(opened[2], dir.filePath("missing.tvs"));
  EXPECT_EQ(ui.messages[1].text, "Data Sheet File Format is Invaild !");
  EXPECT_EQ(Sheet().WaveItems[0].Name, "Kept");
}

TEST_F(SheetFiles, ReadIntoACopyKeepsWhatTheFileDoesNotHold) {
  const QString path = dir.filePath("tiny.tvs");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(tvfix::TinySheet());
  f.close();
  Sheet().MeasureItems[0].Values[4].OverLimit = 42.0;  // a Measure item without data keeps its table
  Sheet().MeasureItems[0].Values[4].PassFail = QStringLiteral("Pass");
  // The result starts from the open sheet's values: an item without data stores just three lines,
  // so the limit 42.0 and the Pass text can only come from there, while the sheet name comes from
  // the file.
  auto fresh = ReadDataSheetFile(path);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->DataSheetName, "Tiny");
  EXPECT_EQ(fresh->MeasureItems[0].Values[4].OverLimit, 42.0);
  EXPECT_EQ(fresh->MeasureItems[0].Values[4].PassFail, "Pass");
  EXPECT_EQ(Sheet().DataSheetName, "Open sheet");  // the open sheet is untouched until swapped
}

TEST_F(SheetFiles, FailedSaveLeavesTheOldFileWhole) {
  const QString path = dir.filePath("sheet.tvs");
  ASSERT_TRUE(WriteDataSheetFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // The bytes of a good save, kept to compare with the file after the failed one.
  const QByteArray old = f.readAll();
  f.close();

  // A sheet larger than the file size the process may write.
  tvfix::FillLargestSheet(Sheet(), {0, 0, 4, 0, 0}, false);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write fail with an error that the save can report.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // 262144 bytes, which the filled sheet has to exceed. Only the soft limit is lowered; the hard
  // limit stays, so the process may raise the soft one again without special rights.
  small.rlim_cur = 256 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is held until the limit is back, so a failed check cannot leave the limit in force
  // for later file output.
  const bool written = WriteDataSheetFile(path);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(written);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].icon, MsgIcon::Critical);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll() == old);

  ui.messages.clear();
  // A second way to fail: the folder is missing, so there is nowhere to create the file.
  EXPECT_FALSE(WriteDataSheetFile(dir.filePath("no-such-folder/sheet.tvs")));
  ASSERT_EQ(ui.messages.size(), 1);
  const QStringList lines = ui.messages[0].text.split('\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], Strings().MessageTexts[MsgFileNotSaved]);
  // The system's description varies, so the check only asks that something follows the program's
  // own words.
  EXPECT_TRUE(lines[1].size() > Strings().MessageTexts[MsgSystemReports].size());
  EXPECT_EQ(lines[2], dir.filePath("no-such-folder/sheet.tvs"));
}

}  // namespace
}  // namespace tv
