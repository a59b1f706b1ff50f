// The zoom library's exports against the documented cases, with buffers of exactly the documented
// sizes.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Kandrel.h"
#include "libs/ExactBuffer.h"

namespace {

using U16 = std::vector<uint16_t>;
constexpr uint16_t kUntouched = 0xBEEF;

TEST(KandrelLink, WaveZoomComesFromTheZoomLibrary) {
  // Two libraries export "WaveZoom"; the tests here must reach this one.
  Dl_info info{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&WaveZoom), &info), 0);
  EXPECT_NE(std::string(info.dli_fname).find("libKandrel.so"), std::string::npos);
}

// dst of exactly 2 * totalCols + 1 values, pre-filled so untouched positions show.
U16 Zoom(const U16& src, int32_t start, int32_t end, int32_t firstCol, int32_t lastCol,
         int32_t totalCols, int32_t expectResult = 1) {
  ExactBuffer<uint16_t> in(src);
  ExactBuffer<uint16_t> out(0, 2 * int64_t{static_cast<int16_t>(totalCols)}, kUntouched);
  EXPECT_EQ(WaveZoom(in.data(), out.data(), start, end, firstCol, lastCol, totalCols), expectResult);
  return out.values();
}

TEST(WaveZoom, AsManySamplesAsValuesAreCopied) {
  U16 src(600);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t(25 + i % 200);
  const U16 out = Zoom(src, 0, 599, 0, 299, 300);
  EXPECT_EQ(U16(out.begin(), out.begin() + 600), src);
  EXPECT_EQ(out[600], kUntouched);
  // Only the low 16 bits of the columns count.
  EXPECT_EQ(Zoom(src, 0, 599, 0x10000, 0x1012B, 0x1012C), out);
}

TEST(WaveZoom, ReducingGivesTheLastColumnTheSpareSample) {
  // 601 samples on 300 columns: per 2, rem 1; the accumulator reaches 300 only at the last column.
  U16 src(601);
  for (size_t i = 0; i < src.size(); ++i) src[i] = uint16_t(100 + (i % 2) * 10);
  src[600] = 999;
  const U16 out = Zoom(src, 0, 600, 0, 299, 300);
  for (int c = 0; c < 299; ++c) {
    ASSERT_EQ(out[2 * c], 100) << c;
    ASSERT_EQ(out[2 * c + 1], 110) << c;
  }
  EXPECT_EQ(out[598], 100);
  EXPECT_EQ(out[599], 999);
}

TEST(WaveZoom, ReducedPairsKeepTheTimeOrderOfTheExtremes) {
  struct Case {
    U16 column;
    uint16_t first, second;
  };
  const Case cases[] = {
      {{50, 90, 20}, 90, 20},
      {{50, 20, 90}, 20, 90},
      {{70, 70, 70}, 70, 70},
      {{5, 0, 9}, 0, 9},              // the 0 lowers the minimum after 5 raised the maximum
      {{0, 0, 0}, 0, 0},              // the maximum is never raised
      {{1200, 1100, 1300}, 1000, 1300},  // the minimum never leaves its start of 1000
      {{30, 200, 200, 10, 10, 200}, 200, 10},
  };
  for (const Case& c : cases) {
    const U16 out = Zoom(c.column, 0, int32_t(c.column.size()) - 1, 4, 4, 5);
    EXPECT_EQ(out[0], c.first) << ::testing::PrintToString(c.column);
    EXPECT_EQ(out[1], c.second) << ::testing::PrintToString(c.column);
    EXPECT_EQ(out[2], kUntouched);
  }
}

TEST(WaveZoom, OneSampleFillsEveryValue) {
  const U16 out = Zoom({7, 42, 9}, 1, 1, 10, 12, 300);
  EXPECT_EQ(U16(out.begin(), out.begin() + 6), U16(6, 42));
  EXPECT_EQ(out[6], kUntouched);
}

TEST(WaveZoom, ExpandingInterpolatesInFixedPoint) {
  struct Case {
    const char* what;
    U16 src;
    int32_t start, end, firstCol, lastCol, totalCols;
    U16 expect;  // the whole of dst, kUntouched where nothing is written
  };
  const uint16_t X = kUntouched;
  const Case cases[] = {
      {"documented example; the last value is the position past the last column",
       {100, 200, 100}, 0, 2, 0, 1, 2, {100, 150, 200, 150, 100}},
      {"a 0 sample is not interpolated", {100, 0}, 0, 1, 0, 1, 2, {100, 100, 100, 100, 0}},
      {"no lead-in without a sample before the window: stored from dst[0]",
       {100, 200}, 0, 1, 1, 2, 3, {100, 125, 150, 175, 200, X, X}},
      {"lead-in toward the sample before, tail toward the sample after (it overwrites the last "
       "sample's position)",
       {50, 100, 200, 40}, 1, 2, 1, 2, 4, {75, 87, 100, 125, 150, 175, 160, 120, X}},
      {"falling interval and flat tail", {200, 100, 100}, 0, 1, 0, 1, 3,
       {200, 175, 150, 125, 100, 100, X}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Zoom(c.src, c.start, c.end, c.firstCol, c.lastCol, c.totalCols), c.expect) << c.what;
  }
}

TEST(WaveZoom, WindowsWithoutSamplesOrColumnsWriteNothing) {
  struct Case {
    const char* what;
    int32_t start, end, firstCol, lastCol, totalCols;
  };
  const Case cases[] = {
      {"end before start", 5, 4, 0, 299, 300},
      {"last column before first", 0, 9, 10, 9, 300},
      {"no screen columns", 0, 9, 0, 0, 0},
      // Mended: these reached outside the caller's arrays.
      {"window starting before the record (left edge just past its end)", -1, 5, -1, 0, 300},
      {"columns left of the screen", 0, 1, -3, 5, 300},
      {"last column beyond the screen", 0, 1, 0, 300, 300},
  };
  U16 src(16, 77);
  for (const Case& c : cases) {
    ExactBuffer<uint16_t> in(src);
    ExactBuffer<uint16_t> out(0, 2, kUntouched);  // a write would land outside or change these
    EXPECT_EQ(WaveZoom(in.data(), out.data(), c.start, c.end, c.firstCol, c.lastCol, c.totalCols),
              0)
        << c.what;
    EXPECT_EQ(out.values(), U16(3, kUntouched)) << c.what;
  }
}

// LaWaveZoomOut with dst of exactly outCount values.
U16 LaOut(const U16& src, int32_t outCount) {
  ExactBuffer<uint16_t> in(src);
  ExactBuffer<uint16_t> out(0, outCount - 1, kUntouched);
  LaWaveZoomOut(in.data(), out.data(), int32_t(src.size()), outCount);
  return out.values();
}

TEST(LaWaveZoomOut, GroupsGiveTheirAndThenTheirOr) {
  EXPECT_EQ(LaOut({0x0001, 0x0003}, 2), (U16{0x0001, 0x0003}));
  // 7 words in 3 groups: 2, 2, then 3 (the accumulator reaches 3 at the last group).
  EXPECT_EQ(LaOut({1, 3, 4, 4, 8, 9, 0x18}, 6), (U16{1, 3, 4, 4, 8, 0x19}));
  // Fewer words than groups: an empty group takes the word at its start again.
  EXPECT_EQ(LaOut({5, 6}, 6), (U16{5, 5, 5, 5, 6, 6}));
  // Mended: an odd count writes outCount values, not one more.
  EXPECT_EQ(LaOut({1, 2, 4, 8, 16, 32}, 5), (U16{0, 3, 0, 12, 0}));
  // Mended: no groups, or no words, write nothing (a division by zero and a read past the words).
  EXPECT_EQ(LaOut({1, 2}, 0), U16{});
  ExactBuffer<uint16_t> out(0, 3, kUntouched);
  LaWaveZoomOut(out.data(), out.data(), 0, 4);
  EXPECT_EQ(out.values(), U16(4, kUntouched));
}

TEST(LaWaveZoomOut, GroupsMatchTheWordByWordSplit) {
  std::mt19937 rng(11);
  for (int iter = 0; iter < 200; ++iter) {
    const int n = 1 + int(rng() % 5000), outCount = 1 + int(rng() % 700);
    U16 src(n);
    for (auto& w : src) w = uint16_t(rng());
    const int groups = (outCount + 1) / 2, per = n / groups, rem = n % groups;
    U16 expect;
    int begin = 0, end = 0, acc = 0;
    for (int g = 0; g < groups; ++g) {
      end += per;
      acc += rem;
      if (acc >= groups) { acc -= groups; ++end; }
      uint16_t all = src[begin], any = src[begin];
      for (int i = begin + 1; i < end; ++i) { all &= src[i]; any |= src[i]; }
      expect.push_back(all);
      expect.push_back(any);
      begin = std::max(begin, end);
    }
    expect.resize(outCount);
    ASSERT_EQ(LaOut(src, outCount), expect) << n << " words, " << outCount << " values";
  }
}

TEST(LaWaveZoomIn, WordsAreSpreadOverTheColumns) {
  struct Case {
    const char* what;
    U16 src;
    int32_t firstCol, lastCol, totalCols;
    U16 expect;
  };
  const Case cases[] = {
      {"one word everywhere", {9}, 1, 2, 3, U16(6, 9)},
      {"three words on columns 0..2; the last fills the rest", {1, 2, 3}, 0, 2, 4,
       {1, 1, 2, 2, 3, 3, 3, 3}},
      {"uneven spread", {1, 2, 3, 4}, 0, 2, 3, {1, 2, 3, 3, 4, 4}},
      // Mended: the word before src may not exist; the lead-in repeats the first word.
      {"lead-in", {1, 2, 3}, 1, 3, 4, {1, 1, 1, 1, 2, 2, 3, 3}},
  };
  for (const Case& c : cases) {
    ExactBuffer<uint16_t> in(c.src);
    ExactBuffer<uint16_t> out(0, 2 * c.totalCols - 1, kUntouched);
    LaWaveZoomIn(in.data(), out.data(), int32_t(c.src.size()), c.firstCol, c.lastCol, c.totalCols);
    EXPECT_EQ(out.values(), c.expect) << c.what;
  }
  ExactBuffer<uint16_t> out(0, 7, kUntouched);
  LaWaveZoomIn(out.data(), out.data(), 0, 0, 3, 4);  // no words: nothing to write
  EXPECT_EQ(out.values(), U16(8, kUntouched));
}

TEST(LAZoomIn, WordsAreRepeatedFromTheFirstColumn) {
  struct Case {
    const char* what;
    U16 src;
    int32_t outCount, firstCol, lastCol;
    U16 expect;  // dst of outCount + 2 * firstCol values
  };
  const Case cases[] = {
      {"one word", {9}, 4, 0, 1, {9, 9, 9, 9}},
      // The caller reads outCount positions from 2 * firstCol: all of them take the one word.
      {"one word from a later column", {9}, 4, 3, 4, U16(10, 9)},
      {"the closing word is the last laid out", {1, 2, 3}, 6, 0, 2, {1, 1, 2, 2, 2, 2}},
      {"uneven repeats", {1, 2, 3, 4, 5}, 4, 0, 1, {2, 3, 3, 3}},
      {"the closing word is the one after the last laid out", {1, 2, 3, 4, 5}, 10, 0, 1,
       {1, 1, 2, 2, 2, 2, 2, 2, 2, 2}},
      // Mended: the lead-in repeats the first word in place of the one before src, and the closing
      // word reaches the end of the range the caller reads (2 * firstCol + outCount).
      {"lead-in and closing", {1, 2, 3}, 6, 2, 4, {1, 1, 1, 1, 1, 1, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    ExactBuffer<uint16_t> in(c.src);
    ExactBuffer<uint16_t> out(0, c.outCount + 2 * c.firstCol - 1, kUntouched);
    LAZoomIn(in.data(), out.data(), 12345, int32_t(c.src.size()), c.outCount, c.firstCol,
             c.lastCol);
    EXPECT_EQ(out.values(), c.expect) << c.what;
  }
  // Mended: a column range wider than outCount stops at the last word instead of reading on.
  ExactBuffer<uint16_t> in(U16{1, 2});
  ExactBuffer<uint16_t> out(0, 3, kUntouched);
  LAZoomIn(in.data(), out.data(), 0, 2, 4, 0, 100);
  EXPECT_EQ(out.values(), (U16{1, 1, 2, 2}));
}

struct StopWindow {
  int32_t firstIndex, lastIndex;
  int16_t firstSampleCol, lastSampleCol, firstDrawCol, lastDrawCol;
  bool operator==(const StopWindow&) const = default;
};

std::ostream& operator<<(std::ostream& os, const StopWindow& w) {
  return os << "{" << w.firstIndex << ", " << w.lastIndex << ", " << w.firstSampleCol << ", "
            << w.lastSampleCol << ", " << w.firstDrawCol << ", " << w.lastDrawCol << "}";
}

TEST(DevGetStopScrWave64, PlacesTheRecordOnTheScreen) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const StopWindow offScreen{-1, -2, -1, -2, -1, -2};
  struct Case {
    const char* what;
    float rate;
    int32_t depth;
    double centre, middle, perDiv;
    StopWindow expect;
  };
  const Case cases[] = {
      {"window inside the record", 1e6f, 1000, 0, 0, 10e-6, {440, 559, 0, 297, 0, 299}},
      {"record shorter than the screen", 1e8f, 1000, 0, 0, 1e-6, {0, 999, 26, 274, 26, 274}},
      {"edges between samples", 1e6f, 1000, 0.5e-6, 0, 10e-6, {441, 560, 1, 299, 0, 299}},
      {"first sample column limited to 3000", 1e3f, 1000, 6.001e-6, 0, 1e-6,
       {501, 500, 3000, 0, 0, 299}},
      {"window wholly before the record", 1e6f, 1000, -1.0, 0, 10e-6, offScreen},
      {"window wholly after the record", 1e6f, 1000, 1.0, 0, 10e-6, offScreen},
      // Mended: no period or division of a whole picosecond, or times past 64-bit picoseconds,
      // give the off-screen window instead of a division by zero or an undefined conversion.
      {"rate 0", 0.0f, 1000, 0, 0, 10e-6, offScreen},
      {"negative rate", -1e6f, 1000, 0, 0, 10e-6, offScreen},
      {"rate above 1e12", 2e12f, 1000, 0, 0, 10e-6, offScreen},
      {"rate not a number", float(nan), 1000, 0, 0, 10e-6, offScreen},
      {"time per division 0", 1e6f, 1000, 0, 0, 0, offScreen},
      {"time per division below a picosecond", 1e6f, 1000, 0, 0, 1e-13, offScreen},
      {"time per division not a number", 1e6f, 1000, 0, 0, nan, offScreen},
      {"time per division past 64 bits", 1e6f, 1000, 0, 0, 1e9, offScreen},
      {"delay infinite", 1e6f, 1000, inf, 0, 10e-6, offScreen},
  };
  for (const Case& c : cases) {
    StopWindow w{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(devGetStopScrWave64(0, c.rate, c.depth, c.centre, c.middle, c.perDiv, 0,
                                  &w.firstIndex, &w.lastIndex, &w.firstSampleCol,
                                  &w.lastSampleCol, &w.firstDrawCol, &w.lastDrawCol),
              0)
        << c.what;
    EXPECT_EQ(w, c.expect) << c.what;
  }
}

TEST(DevGetStopScrWave64, ModeTwoGivesTheExcludedTimeAndWritesNothing) {
  StopWindow w{7, 7, 7, 7, 7, 7};
  EXPECT_EQ(devGetStopScrWave64(2, 1e9f, 1000, 0, 0, 1e-6, 3, &w.firstIndex, &w.lastIndex,
                                &w.firstSampleCol, &w.lastSampleCol, &w.firstDrawCol,
                                &w.lastDrawCol),
            3000);
  EXPECT_EQ(w, (StopWindow{7, 7, 7, 7, 7, 7}));
  EXPECT_EQ(devGetStopScrWave64(2, 0.0f, 1000, 0, 0, 1e-6, 3, &w.firstIndex, &w.lastIndex,
                                &w.firstSampleCol, &w.lastSampleCol, &w.firstDrawCol,
                                &w.lastDrawCol),
            0);
  EXPECT_EQ(w, (StopWindow{7, 7, 7, 7, 7, 7}));
  // Null outputs are skipped.
  EXPECT_EQ(devGetStopScrWave64(0, 1e6f, 1000, 0, 0, 10e-6, 0, nullptr, nullptr, nullptr,
                                nullptr, nullptr, nullptr),
            0);
}

TEST(KandrelExtras, UnusedExportsKeepTheirValues) {
  EXPECT_EQ(AddNum(2, 40), 42);
  EXPECT_EQ(AddNum(INT32_MAX, 1), INT32_MIN);
  EXPECT_EQ(fnKandrel(), 42);
  EXPECT_EQ(nKandrel, 0);
  CKandrel a, b;
  a = b;
}

}  // namespace
