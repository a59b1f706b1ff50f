// ctest-labels: transfer
// The conversion of waveform blocks into screen rows and the Wave Data table builder, without an
// instrument.
#include <gtest/gtest.h>

#include <vector>

#include "text/NormValue.h"
#include "transfer/TransferReads.h"

namespace {

using tv::BlockSource;

// Takes ints so that a test can list plain numbers. Each one is narrowed to a byte, so 256 would
// wrap to 0.
std::vector<std::uint8_t> Block(std::initializer_list<int> bytes) { return {bytes.begin(), bytes.end()}; }

// Runs one block through ConvertChannelBlock and returns its rows. Bytes count from 0 and
// positions from 1, so bytes[0] ends up in element 1. For every source but La the row must also
// replace the sample in raw at the same position.
QList<std::int32_t> Convert(const std::vector<std::uint8_t>& bytes, BlockSource source, bool inverted = false,
                            bool split = false) {
  tv::RawSampleArray raw{};
  QList<std::int32_t> target;
  if (source == BlockSource::Xy) target = QList<std::int32_t>(tv::kXyScratchPositions, 0);
  tv::ConvertChannelBlock(bytes, source, inverted, split, target, raw);
  for (size_t i = 1; i <= bytes.size() && i <= 2048; ++i) {
    if (source != BlockSource::La) {
      EXPECT_EQ(raw[i], target[static_cast<qsizetype>(i)]) << "written back at " << i;
    }
  }
  return target;
}

TEST(BlockConversion, RowsOfEachSource) {
  struct Case {
    const char* name;
    BlockSource source;
    bool inverted;
    bool split;
    int byte;
    int row;
  };
  // A channel byte is clamped to 25..224 and 25 is taken off: 10 becomes 25 and row 0, 250 becomes
  // 224 and row 199. Inversion then gives 200 - row, so byte 25 lands on 200, one past the highest
  // upright row, and byte 224 on 1. X-Y bytes are shifted by 25 but not clamped, hence -25 and
  // 230.
  const Case cases[] = {
      {"CH1 above the screen", BlockSource::Ch1, false, false, 10, 0},
      {"CH1 below the screen", BlockSource::Ch1, false, false, 250, 199},
      {"CH1 centre", BlockSource::Ch1, false, false, 125, 100},
      {"CH1 centre inverted", BlockSource::Ch1, true, false, 125, 100},
      {"CH1 top inverted", BlockSource::Ch1, true, false, 25, 200},
      {"CH2 bottom inverted", BlockSource::Ch2, true, false, 224, 1},
      {"Math clamped", BlockSource::Math, false, false, 255, 199},
      {"FFT full above", BlockSource::Fft, false, false, 10, 0},
      {"FFT full below", BlockSource::Fft, false, false, 230, 199},
      {"FFT split 25", BlockSource::Fft, false, true, 25, 12},
      {"FFT split 26", BlockSource::Fft, false, true, 26, 14},
      {"FFT split 27", BlockSource::Fft, false, true, 27, 14},
      {"X-Y low", BlockSource::Xy, false, false, 0, -25},
      {"X-Y high", BlockSource::Xy, false, false, 255, 230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QList<std::int32_t> t = Convert(Block({c.byte}), c.source, c.inverted, c.split);
    EXPECT_EQ(t[1], c.row);
    EXPECT_EQ(t[0], 0);
  }
}

TEST(BlockConversion, ATraceKeepsOnlyItsOwnSamples) {
  std::vector<std::uint8_t> bytes(1024, 125);
  const QList<std::int32_t> t = Convert(bytes, BlockSource::Ch1);
  ASSERT_EQ(t.size(), tv::kTracePositions);
  EXPECT_EQ(t[1024], 100);
  for (int i = 1025; i <= 2048; ++i) ASSERT_EQ(t[i], 0) << i;

  // A logic block takes only this block's bytes: nothing of an earlier, longer block.
  tv::RawSampleArray raw{};
  // The 7s play the part of an earlier block. Three bytes overwrite elements 1 to 3 only, so
  // raw[4] is still 7, whereas la[4] must read 0.
  raw.fill(7);
  QList<std::int32_t> la;
  const std::vector<std::uint8_t> words{1, 2, 3};
  tv::ConvertChannelBlock(words, BlockSource::La, false, false, la, raw);
  ASSERT_EQ(la.size(), tv::kRawSampleMax + 1);
  EXPECT_EQ(la[1], 1);
  EXPECT_EQ(la[3], 3);
  EXPECT_EQ(la[4], 0);
  EXPECT_EQ(raw[4], 7);

  // A block longer than the buffer converts only its first 6200 bytes.
  std::vector<std::uint8_t> huge(7000, 30);
  raw.fill(0);
  QList<std::int32_t> ch;
  tv::ConvertChannelBlock(huge, BlockSource::Ch2, false, false, ch, raw);
  EXPECT_EQ(raw[6200], 5);
  EXPECT_EQ(ch.size(), tv::kTracePositions);
}

TEST(BlockConversion, XyHalvesRoundToEven) {
  // Scratch positions hold their own index, so each element shows where it came from.
  QList<std::int32_t> scratch(tv::kXyScratchPositions);
  for (int i = 0; i < scratch.size(); ++i) scratch[i] = i;
  QList<std::int32_t> ch1, ch2;
  // ch2[i] comes from position i + count / 2, here 1 + 1024 = 1025. With 2047 bytes the offset is
  // 1023.5: 1024.5 rounds to 1024 and 1025.5 to 1026, so ch2 skips 1025.
  tv::SplitXyBlock(scratch, 2048, ch1, ch2);
  EXPECT_EQ(ch1[1], 1);
  EXPECT_EQ(ch2[1], 1025);
  EXPECT_EQ(ch2[1024], 2048);
  tv::SplitXyBlock(scratch, 2047, ch1, ch2);
  EXPECT_EQ(ch2[1], 1024);
  EXPECT_EQ(ch2[2], 1026);
  // Positions past the scratch read 0.
  tv::SplitXyBlock(scratch, 6200, ch1, ch2);
  // The offset is 6200 / 2 = 3100. Element 1000 would come from 4100, beyond the scratch, while
  // 996 still finds 4096.
  EXPECT_EQ(ch2[1000], 0);
  EXPECT_EQ(ch2[996], 4096);
}

TEST(WaveDataTable, NumberTexts) {
  tv::OverrideDecimalSeparator(QStringLiteral("."));
  // Zero and negative numbers have no plus sign in the exponent, as in -1.50E02, while positive
  // ones do. A negative exponent shows its sign in both. 9.999 rounds to 10.00 and is carried over
  // to 1.00E+01.
  const std::pair<double, const char*> cases[] = {
      {150, "1.50E+02"}, {1, "1.00E+00"}, {0.999, "9.99E-01"}, {0.5, "5.00E-01"}, {0, "0.00E00"},
      {-150, "-1.50E02"}, {-2, "-2.00E00"}, {9.999, "1.00E+01"}, {2.5e-5, "2.50E-05"}, {-0.001, "-1.00E-03"},
  };
  for (const auto& [v, text] : cases) EXPECT_EQ(tv::WaveDataNumberText(v), text) << v;
  tv::OverrideDecimalSeparator(QString());
}

// Element i holds i % 256, so a value read back points to its position: element 233 holds 233,
// element 256 holds 0.
tv::RawSampleArray RampBlock() {
  tv::RawSampleArray raw{};
  for (int i = 1; i <= tv::kRawSampleMax; ++i) raw[static_cast<size_t>(i)] = i % 256;
  return raw;
}

TEST(WaveDataTable, RowsFollowTheColumnWindow) {
  tv::OverrideDecimalSeparator(QStringLiteral("."));
  tv::WaveDataInput in;
  in.scale = 1;
  in.first = 10;
  in.last = 299;
  // Columns 10 to 299 are 290 columns of two points each. The lists have one element more, because
  // row 0 is unused.
  in.rows = 580;
  in.timePerDiv = 50;  // dt 1 s
  in.timeOffset = 0;
  const tv::RawSampleArray raw = RampBlock();
  QStringList times, volts;
  ASSERT_TRUE(tv::BuildWaveDataColumns(in, raw, 1024, times, volts));
  ASSERT_EQ(times.size(), 581);
  // Row 1 is point 20 (block byte 232, element 233): time 20 - 300, row 233 - 25 = 208.
  EXPECT_EQ(times[1], "-2.80E02");
  // At scale 1 this is -108 / 25 = -4.32. Row 208 lies below the screen and is used as it is,
  // without the clamp to 199.
  EXPECT_EQ(volts[1], tv::WaveDataNumberText((100 - 208) * 1.0 / 25));
  EXPECT_TRUE(times[0].isEmpty());

  // Inverted while running: 200 - row.
  in.inverted = true;
  ASSERT_TRUE(tv::BuildWaveDataColumns(in, raw, 1024, times, volts));
  EXPECT_EQ(volts[1], tv::WaveDataNumberText((100 - (200 - 208)) / 25.0));

  // A channel that is not shown writes no voltage row.
  in.rows = 0;
  ASSERT_TRUE(tv::BuildWaveDataColumns(in, raw, 1024, times, volts));
  EXPECT_EQ(volts.size(), 1);
  EXPECT_EQ(times.size(), 581);
  tv::OverrideDecimalSeparator(QString());
}

TEST(WaveDataTable, LogicRowsShowTheirWords) {
  tv::WaveDataInput in;
  in.channel = false;
  in.first = 0;
  in.last = 0;
  tv::RawSampleArray raw{};
  // Point 0 is word 212: bytes 424 and 425 (elements 425, 426), low byte first.
  raw[425] = 0x34;
  raw[426] = 0x12;
  raw[427] = 0xFF;
  QStringList times, words;
  // One column gives two words. Point 1 takes elements 427 and 428, and 428 is still 0, so FF is
  // shown as 00FF.
  ASSERT_TRUE(tv::BuildWaveDataColumns(in, raw, 2048, times, words));
  ASSERT_EQ(words.size(), 3);
  EXPECT_EQ(words[1], "1234");
  EXPECT_EQ(words[2], "00FF");
}

TEST(WaveDataTable, BadWindowsAndShortBlocksFail) {
  tv::WaveDataInput in;
  in.scale = 1;
  in.rows = 2;
  const tv::RawSampleArray raw = RampBlock();
  QStringList times{QStringLiteral("old")}, volts{QStringLiteral("old")};
  // Columns must lie in 0..299 in rising order, and the block must reach byte 212 + 2 * last + 1,
  // the second point of the last column. For column 5 that is byte 223, so 224 bytes pass and 223
  // fail.
  const std::tuple<int, int, int, bool> cases[] = {
      {-1, 10, 1024, false}, {20, 10, 1024, false}, {0, 300, 1024, false},
      {0, 299, 811, false},   // the last point is byte 811: 812 bytes are needed
      {0, 299, 812, true},    {5, 5, 2 * 5 + 214, true}, {5, 5, 2 * 5 + 213, false},
  };
  for (const auto& [first, last, count, ok] : cases) {
    // Refilled for each case, because a successful build overwrites it and a refused one must
    // leave the old entry in place.
    times = QStringList{QStringLiteral("old")};
    in.first = static_cast<std::int16_t>(first);
    in.last = static_cast<std::int16_t>(last);
    EXPECT_EQ(tv::BuildWaveDataColumns(in, raw, count, times, volts), ok) << first << ".." << last << " " << count;
    if (!ok) {
      EXPECT_EQ(times, QStringList{"old"});
    }
  }
}

}  // namespace
