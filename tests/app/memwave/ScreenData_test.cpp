// The visible window and the screen buffers of a Memory Wave item, the pyramid against the zoom
// library, and the hit test.
#include <gtest/gtest.h>

#include <QApplication>
#include <random>

#include "core/LibraryLoader.h"
#include "link/SystemData.h"
#include "memwave/ScreenData.h"

using namespace tv;

namespace {

// Builds a loaded CH1-only item whose samples run through 25 to 224: 37 and 200 share no factor,
// so each value comes once in every 200 samples. The list holds one element more than PointCount,
// and that last one stays 0.
MemoryWaveItem PlainItem(std::int32_t points) {
  MemoryWaveItem item;
  item.TriggerMode = QStringLiteral("EDGE");
  item.FileLoaded = item.HasCh1 = true;
  item.PointCount = points;
  item.SampleRate = 1e8f;  // 10,000 ps a sample
  item.TimeDiv = 1e-6;     // 40,000 ps a column
  item.Ch1VoltDiv = item.Ch1AcqVoltDiv = 0.1f;
  item.Ch1Samples = QList<std::int16_t>(points + 1, std::int16_t(0));
  for (std::int32_t i = 0; i < points; ++i) item.Ch1Samples[i] = static_cast<std::int16_t>(25 + (i * 37) % 200);
  return item;
}

// Gives a decoded copy of the settings, so a change to it reaches the item only through SetSd.
SystemData Sd(const MemoryWaveItem& item) { return DecodeSystemData(item.SystemData); }
void SetSd(MemoryWaveItem& item, const SystemData& sd) { item.SystemData = EncodeSystemData(sd); }

}  // namespace

// 300 columns of 40,000 ps span 12,000,000 ps, and 4,780,000 / 40,000 = 119.5, so column 120 is
// the first one wholly inside the record. Its pair of values goes to index 0 of the buffer, not to
// index 240.
TEST(ScreenData, RecordFromColumn120FillsBufferFromItsFirstColumn) {
  MemoryWaveItem item = PlainItem(1000);
  item.Delay = -3.78e-6;  // the left edge 4,780,000 ps before the record's first sample
  // 999 lies outside the values a zoom writes here (all under 200), so an untouched element can be
  // told from a written one.
  item.Ch1ScreenData.fill(999);
  ComputeScreenData(item, 0);
  const SystemData sd = Sd(item);
  EXPECT_EQ(sd.ScreenFirst, 120);
  EXPECT_EQ(sd.ScreenLast, 299);
  EXPECT_EQ(item.WindowFirst, 0);
  // 2 x 180 = 360 values (and the element after them) are written, nothing past them.
  for (int i = 0; i <= 360; ++i) EXPECT_LT(item.Ch1ScreenData[i], 200) << i;
  for (int i = 361; i < kMemoryWaveScreenSize; ++i) EXPECT_EQ(item.Ch1ScreenData[i], 999) << i;
}

// An empty window is stored as ScreenFirst greater than ScreenLast, and no sample is then zoomed.
// The second argument picks what is refilled: 0 and 3 include CH1, 2 does not.
TEST(ScreenData, OffScreenWindowsLeaveBuffersAndChannel2RecomputesOnlyWindows) {
  MemoryWaveItem item = PlainItem(1000);
  item.Delay = 1.0;  // far right of the record
  item.Ch1ScreenData.fill(7);
  ComputeScreenData(item, 3);
  const SystemData sd = Sd(item);
  EXPECT_GT(sd.ScreenFirst, sd.ScreenLast);
  EXPECT_EQ(item.Ch1ScreenData[0], 7);
  item.Delay = 0;
  // The windows in the settings become valid again here, yet the CH1 buffer still holds its 7s
  // until the call with 0 below.
  ComputeScreenData(item, 2);
  EXPECT_LE(Sd(item).ScreenFirst, Sd(item).ScreenLast);
  EXPECT_EQ(item.Ch1ScreenData[0], 7);
  ComputeScreenData(item, 0);
  EXPECT_NE(item.Ch1ScreenData[0], 7);
}

// 0.0005 V a division is half the smallest accepted scale; the zoom then returns 0 and keeps the
// old picture data.
TEST(ScreenData, ScaleBelowOneMillivoltLeavesTheBuffer) {
  MemoryWaveItem item = PlainItem(1000);
  item.Ch1VoltDiv = 0.0005f;
  item.Ch1ScreenData.fill(7);
  EXPECT_EQ(ZoomChannelData(item, 0), 0);
  EXPECT_EQ(item.Ch1ScreenData[0], 7);
}

TEST(ScreenData, OlderFormSamplesAbove255SaturateBeforeTheRescale) {
  MemoryWaveItem high = PlainItem(1000), top = PlainItem(1000);
  high.Ch1Samples.fill(280);
  top.Ch1Samples.fill(255);
  // fill also overwrote the extra element after the last sample, so it is set back to the 0 that
  // PlainItem leaves there.
  high.Ch1Samples.back() = top.Ch1Samples.back() = 0;
  ComputeScreenData(high, 0);
  ComputeScreenData(top, 0);
  EXPECT_EQ(high.Ch1ScreenData, top.Ch1ScreenData);
  EXPECT_EQ(high.Ch1ScreenData[100], 199);
}

// The record has 600,000 points, more than 0x80000 (524,288), so the logic window is worked out as
// if the record were 524,288 points long. The library is asked for the same window directly and
// serves as the reference.
TEST(ScreenData, LogicWindowOfALongRecordIs0x80000PointsAndStopsAtItsWords) {
  MemoryWaveItem item = PlainItem(600000);
  item.HasLa = true;
  item.LaRateSelectTime = 1e-6;  // the logic rate is the record's
  item.LaSamples = QList<std::int16_t>(600001, std::int16_t(0x5555));
  StopScreenWindow expected;
  ASSERT_TRUE(CallDevGetStopScrWave64(0, 1e8f, 524288, 0, 0, 1e-6, 0, &expected));
  GetLaScreenWindow(item);
  EXPECT_EQ(item.LaWindowFirst, expected.firstIndex);
  EXPECT_EQ(Sd(item).Word110, 0);
  EXPECT_EQ(Sd(item).Word112, 299);
  // The block holds 300,000 words: a window over its end stops at the last of them.
  item.Delay = (300000 - 524288 / 2) * 1e-8 + 1e-6;
  // The delay is 37,856 + 100 samples, which puts the middle of the screen at 262,144 + 37,956 =
  // 300,100. Half a screen is 600 samples, so the window starts near 299,500 and about 500 words
  // remain; at 4 a column they fill about 125 of the 300 columns.
  GetLaScreenWindow(item);
  EXPECT_EQ(item.LaWindowLast, 299999);
  EXPECT_LT(Sd(item).Word112, 299);
  EXPECT_GT(Sd(item).Word112, 100);
  // At exactly 2e-7 s the logic rate is 200 MSa/s.
  item.Delay = 0;
  item.LaRateSelectTime = 2e-7;
  GetLaScreenWindow(item);
  ASSERT_TRUE(CallDevGetStopScrWave64(0, 2e8f, 524288, 0, 0, 1e-6, 0, &expected));
  EXPECT_EQ(item.LaWindowFirst, expected.firstIndex);
}

// With one to four distinct levels, the lowest and highest values of a column occur many times, so
// the pyramid must also settle ties as the library does. The fixed seed gives the same records on
// every run.
TEST(ScreenData, PyramidEqualsTheLibraryOnRecordsFullOfTies) {
  std::mt19937 rng(7);
  for (int round = 0; round < 60; ++round) {
    const int n = 2000 + static_cast<int>(rng() % 30000);
    const int levels = 1 + static_cast<int>(rng() % 4);
    QList<std::int16_t> analogue(n + 1, std::int16_t(0)), logic(n + 1, std::int16_t(0));
    for (int i = 0; i < n; ++i) {
      analogue[i] = static_cast<std::int16_t>(25 + 50 * (rng() % levels));
      // About a quarter of the words get random bits; the rest repeat one pattern, so long
      // stretches show no change.
      logic[i] = static_cast<std::int16_t>(rng() % 4 == 0 ? rng() & 0xFFFF : 0x0F0F);
    }
    SamplePyramid a, l;
    a.Build(analogue, false);
    l.Build(logic, true);
    ASSERT_TRUE(a.Matches(analogue));
    const int cols = 1 + static_cast<int>(rng() % 300);
    const int start = static_cast<int>(rng() % (n / 2));
    // start is below n / 2 and n is at least 2,000, so the limit n - 2 never cuts the range under
    // 2 * cols + 2 samples. Both functions thus always have at least two samples a column to
    // reduce.
    const int end = std::min(n - 2, start + 2 * cols + 1 + static_cast<int>(rng() % n));
    // 601 is two values for each of 300 columns and one more. Comparing whole buffers also shows a
    // write past the columns asked for, because the filler must survive equally in both.
    std::vector<std::uint16_t> mine(601, 0xEEEE), theirs(601, 0xEEEE);
    ASSERT_TRUE(a.ZoomOut(start, end, cols, mine.data()));
    std::int32_t done = 0;
    ASSERT_TRUE(CallWaveZoom(reinterpret_cast<const std::uint16_t*>(analogue.constData()), theirs.data(), start, end,
                             0, cols - 1, 300, &done));
    EXPECT_EQ(mine, theirs) << "round " << round;
    std::vector<std::uint16_t> mineLa(601, 0xEEEE), theirsLa(601, 0xEEEE);
    const int count = end - start + 1;
    ASSERT_TRUE(l.LaZoomOut(start, count, cols, mineLa.data()));
    // The pyramid takes the start index, while the library takes a pointer already moved to it and
    // counts output values, two a column, instead of columns.
    ASSERT_TRUE(CallLaWaveZoomOut(reinterpret_cast<const std::uint16_t*>(logic.constData()) + start, theirsLa.data(), count,
                                  2 * cols));
    EXPECT_EQ(mineLa, theirsLa) << "round " << round;
  }
}

// At 5e-5 s a division a column covers 200 samples, enough for the pyramid to matter. The copy is
// taken before either computation, so both begin with equal items and differ only in the pyramid
// argument.
TEST(ScreenData, ComputeWithPyramidsEqualsComputeWithoutThem) {
  MemoryWaveItem item = PlainItem(200000);
  item.HasLa = true;
  item.LaRateSelectTime = 1e-6;
  item.LaSamples = QList<std::int16_t>(400001, std::int16_t(0));
  for (int i = 0; i < 200000; ++i) item.LaSamples[i] = static_cast<std::int16_t>((i / 3) ^ (i * 7));
  item.TimeDiv = 5e-5;
  MemoryWaveItem plain = item;
  ScreenPyramids pyramids;
  pyramids.Build(item);
  ComputeScreenData(item, 3, &pyramids);
  ComputeScreenData(plain, 3);
  EXPECT_EQ(item.Ch1ScreenData, plain.Ch1ScreenData);
  EXPECT_EQ(item.LaScreenData, plain.LaScreenData);
  // A new array is not the one the pyramid was built from.
  QList<std::int16_t> other = item.Ch1Samples;
  // Writing through other detaches it from the implicitly shared list, so it gets its own storage
  // and item.Ch1Samples keeps its values.
  other[5] = 1;
  EXPECT_FALSE(pyramids.Ch1.Matches(other));
}

// A flat value of 60 is hit around row 130, with 2 rows of tolerance on either side. The pointer
// position includes the 25-pixel margin left of and above the grid.
TEST(ScreenData, FlatCh2UnderAlternationIsHitOnRows128To132) {
  MemoryWaveItem item;
  item.TriggerMode = QStringLiteral("ALTERNATION");
  item.HasCh2 = true;
  SystemData sd;
  sd.AltCh2First = 0;
  sd.AltCh2Last = 299;
  SetSd(item, sd);
  item.Ch2ScreenData.fill(60);
  for (int row = 120; row <= 140; ++row) {
    HitState hit;
    HitTestChannels(item, 1.0, 25 + 150, static_cast<float>(25 + row), hit);
    EXPECT_EQ(hit.HitCh2, row >= 128 && row <= 132) << row;
  }
  // Zoom 2 doubles the pixels.
  HitState hit;
  // Only the grid part scales: column 150 lies at 25 + 300 and row 132 at 25 + 264, while the
  // margin stays 25 pixels.
  HitTestChannels(item, 2.0, 25 + 300, 25 + 2 * 132, hit);
  EXPECT_TRUE(hit.HitCh2);
}

TEST(ScreenData, HitTestTraceEdgesAndLogicChannels) {
  MemoryWaveItem item;
  item.TriggerMode = QStringLiteral("EDGE");
  std::array<std::int16_t, kMemoryWaveScreenSize> screen{};
  screen.fill(100);
  // A column owns two neighbouring values, so column 10 is at indices 20 and 21.
  screen[20] = 10, screen[21] = 10;  // column 10 sits at row 10
  // Between two columns the vertical edge hits.
  EXPECT_TRUE(HitTestTrace(item, 0, 50, screen, 9, 0, 299));
  // Row 12 is 2 away from the trace at row 10 and still counts as a hit.
  EXPECT_TRUE(HitTestTrace(item, 0, 12, screen, 10, 0, 299));
  EXPECT_FALSE(HitTestTrace(item, 0, 50, screen, 20, 0, 299));
  EXPECT_FALSE(HitTestTrace(item, 0, 100, screen, 5, 6, 299));  // left of the window
  EXPECT_FALSE(HitTestTrace(item, 0, 100, screen, 5, -1, 299));  // a window left of the screen
  // Logic: channel 3 high (10 rows above its low level), whether shown or not.
  SystemData sd;
  for (int i = 0; i < 16; ++i) sd.LaRows[i] = static_cast<std::int16_t>(222 - 12 * i);
  sd.LaMask = 0;
  SetSd(item, sd);
  std::array<std::int16_t, kMemoryWaveScreenSize> words{};
  words.fill(1 << 3);
  // 99 is no channel number, so a 3 or 0 afterwards must have been written by the call.
  std::uint8_t channel = 99;
  // Channel 3 has its low level at 222 - 36 - 25 = 161; its bit is set in each word, so the trace
  // is 10 rows higher, at 151. Channel 0 is low and is found at 222 - 25 = 197 below.
  EXPECT_TRUE(HitTestTrace(item, 2, 222 - 36 - 25 - 10, words, 50, 0, 299, &channel));
  EXPECT_EQ(channel, 3);
  EXPECT_TRUE(HitTestTrace(item, 2, 222 - 25, words, 50, 0, 299, &channel));
  EXPECT_EQ(channel, 0);
  // The two limits may come in either order, and both belong to the range.
  EXPECT_TRUE(IsBetween(5, 9, 1));
  EXPECT_TRUE(IsBetween(9, 9, 1));
  EXPECT_FALSE(IsBetween(0, 9, 1));
}

// The libraries are loaded from the program's folder, which needs the application object.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
