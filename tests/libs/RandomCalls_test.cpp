// Every export of the three libraries driven with arbitrary windows, counts and scales. Each
// buffer holds exactly the elements the library documents for the arguments given, so the address
// sanitizer fails the test on any access outside them; the undefined-behaviour sanitizer on any
// overflow or division by zero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "Kandrel.h"
#include "Ombrevo.h"
#include "Trovick.h"
#include "libs/ExactBuffer.h"
#include "libs/TrovickZoom.h"

namespace {

// Drives the three libraries with pseudo-random arguments and lets the sanitizers judge most
// calls, since few results are checked. Each iteration draws the arguments first, works out from
// them which elements the call may touch, allocates buffers of just that size and then makes the
// call. The helpers share one generator with a fixed seed, and every test starts with a fresh
// fixture, so adding or moving a draw changes all later arguments in that test.
class RandomCalls : public ::testing::Test {
 protected:
  std::mt19937 rng{20261217};

  int64_t Int(int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
  }
  // True about once in n calls, because one of the n equally likely values 0 to n - 1 is zero.
  bool OneIn(int n) { return Int(0, n - 1) == 0; }

  // A float that is sometimes one of the awkward ones.
  float Scale(float lo, float hi) {
    // Six of the ten draws give an awkward value: zero, NaN, infinity, a negated ordinary value,
    // one below a millionth, or 1e30. The other four stay in the asked range.
    switch (Int(0, 9)) {
      case 0: return 0.0f;
      case 1: return std::numeric_limits<float>::quiet_NaN();
      case 2: return std::numeric_limits<float>::infinity();
      case 3: return -std::uniform_real_distribution<float>(lo, hi)(rng);
      case 4: return std::uniform_real_distribution<float>(0, 1e-6f)(rng);
      case 5: return 1e30f;
      default: return std::uniform_real_distribution<float>(lo, hi)(rng);
    }
  }

  template <typename T>
  ExactBuffer<T> Filled(int64_t lo, int64_t hi, int64_t vmin, int64_t vmax) {
    // With hi below lo the buffer is empty and the loop draws nothing, so callers can pass count -
    // 1 even for a negative count. Values are drawn as int64_t and then cast, as the standard
    // distribution does not accept 8-bit types.
    ExactBuffer<T> b(lo, hi);
    for (int64_t i = 0; i < b.size(); ++i) b.data()[i] = T(Int(vmin, vmax));
    return b;
  }

  // A 32-bit column argument whose low 16 bits are what counts, sometimes with high bits set.
  int32_t Column(int64_t lo, int64_t hi) {
    const int64_t v = Int(lo, hi);
    // Adding a multiple of 65536 leaves the low half alone: -5 may become 65531, which reads as -5
    // again through int16_t.
    return int32_t(OneIn(8) ? v + (Int(1, 3) << 16) : v);
  }
};

// Which src elements WaveZoom may read and how many dst values it may write, as documented.
struct ZoomReach {
  // srcLo and srcHi are inclusive. A window that is not valid gets 0 and -1, an empty source, and
  // an empty destination, so a single access to either is reported.
  bool valid;
  int64_t srcLo, srcHi, dstSize;
};

ZoomReach WaveZoomReach(int32_t start, int32_t end, int32_t firstCol, int32_t lastCol,
                        int32_t totalCols, bool trovick) {
  // Counted in 64 bits so that the subtraction cannot overflow, whatever the two indices are.
  const int64_t count = int64_t{end} - start + 1;
  const int f = int16_t(firstCol), l = int16_t(lastCol), t = int16_t(totalCols);
  const int cols = int16_t(l - f + 1);
  const bool valid = count >= 1 && cols >= 1 && t >= 1 && start >= 0 && f >= 0 && l <= t - 1;
  if (!valid) return {false, 0, -1, 0};
  const int64_t span = 2 * int64_t{cols};
  // Example: start 10, end 14, columns 2 to 6 of 10 give 5 samples on 5 columns. As 5 is below 10
  // the window is expanded, and with columns free on both sides it may read elements 9 to 15 and
  // write 21 values. The plotting library expands only from 3 samples, but reads the next element
  // for a single one.
  const bool expand = count >= (trovick ? 3 : 2) && count < span;
  const bool nextRead = (expand && l < t - 1) || (trovick && count == 1);
  return {true, expand && f > 0 && start > 0 ? start - 1 : start, nextRead ? end + 1 : end,
          2 * int64_t{t} + 1};
}

TEST_F(RandomCalls, WaveZoomOfBothLibraries) {
  const TrovickWaveZoomFn ownZoom = TrovickOwnWaveZoom();
  ASSERT_NE(ownZoom, nullptr);
  for (int iter = 0; iter < 3000; ++iter) {
    const bool trovick = iter % 2 == 1;
    const int32_t start = int32_t(OneIn(10) ? Int(-5, -1) : Int(0, 3000));
    const int32_t end = int32_t(start + (OneIn(3) ? Int(-3, 8) : Int(-3, 3000)));
    const int32_t totalCols = Column(OneIn(20) ? -1 : 0, 700);
    const int32_t firstCol = Column(-5, 700);
    // Starts two below the first column, so the width can come out as -1 or 0 as well as valid.
    const int32_t lastCol = Column(int16_t(firstCol) - 2, int16_t(firstCol) + 700);
    const ZoomReach reach = WaveZoomReach(start, end, firstCol, lastCol, totalCols, trovick);
    // The buffer begins at srcLo while the call takes absolute indices, hence at0() below instead
    // of data().
    auto src = Filled<uint16_t>(reach.srcLo, reach.srcHi, 0, OneIn(5) ? 2000 : 255);
    ExactBuffer<uint16_t> dst(0, reach.dstSize - 1, 0xBEEF);
    if (trovick) {
      ownZoom(src.at0(), dst.data(), start, end, firstCol, lastCol, totalCols);
    } else {
      ASSERT_EQ(WaveZoom(src.at0(), dst.data(), start, end, firstCol, lastCol, totalCols),
                reach.valid ? 1 : 0);
    }
  }
  // This window is valid in itself, 11 samples on 3 of 3 columns, so the 0 can only come from the
  // null buffers.
  EXPECT_EQ(WaveZoom(nullptr, nullptr, 0, 10, 0, 2, 3), 0);
}

TEST_F(RandomCalls, LogicZoomsOfTheZoomLibrary) {
  for (int iter = 0; iter < 3000; ++iter) {
    const int32_t n = int32_t(Int(-2, OneIn(2) ? 20 : 4000));
    auto src = Filled<uint16_t>(0, n - 1, 0, 0xFFFF);
    switch (iter % 3) {
      case 0: {
        const int32_t outCount = int32_t(Int(-2, 1300));
        ExactBuffer<uint16_t> dst(0, outCount - 1);
        LaWaveZoomOut(src.data(), dst.data(), n, outCount);
        break;
      }
      case 1: {
        const int32_t t = int32_t(Int(-2, 700)), f = int32_t(Int(-10, 710));
        const int32_t l = int32_t(Int(f - 5, 720));
        ExactBuffer<uint16_t> dst(0, 2 * int64_t{t} - 1);
        LaWaveZoomIn(src.data(), dst.data(), n, f, l, t);
        break;
      }
      default: {
        const int32_t outCount = int32_t(Int(-2, 1300)), f = int32_t(Int(-10, 700));
        const int32_t l = int32_t(Int(f - 5, 720));
        // The room needed grows with the first column: 100 outputs from column 30 give 160
        // elements, while a negative column adds nothing.
        ExactBuffer<uint16_t> dst(0, outCount + 2 * int64_t{std::max(f, 0)} - 1);
        LAZoomIn(src.data(), dst.data(), int32_t(Int(-5, 5)), n, outCount, f, l);
        break;
      }
    }
  }
}

TEST_F(RandomCalls, StopScreenWindow) {
  for (int iter = 0; iter < 5000; ++iter) {
    ExactBuffer<int32_t> first(0, 0), last(0, 0);
    ExactBuffer<int16_t> fs(0, 0), ls(0, 0), fd(0, 0), ld(0, 0);
    const float rate = OneIn(4) ? Scale(1, 2e12f) : float(std::pow(10.0, Int(3, 10)));
    // Drawn before the two positions, which are mostly whole multiples of it; an awkward value
    // here therefore spreads into them.
    const double perDiv = OneIn(4) ? Scale(0, 1e4f) : std::pow(10.0, double(Int(-10, 2))) * 2;
    const double centre = OneIn(4) ? Scale(-10, 10) : double(Int(-1000, 1000)) * perDiv;
    const double middle = OneIn(4) ? Scale(-10, 10) : double(Int(-1000, 1000)) * perDiv;
    const int32_t depth = int32_t(OneIn(10) ? Int(INT32_MIN, INT32_MAX) : Int(0, 1 << 20));
    const int32_t tail = int32_t(OneIn(10) ? Int(INT32_MIN, INT32_MAX) : Int(0, 3));
    const uint8_t mode = uint8_t(Int(0, 3));
    devGetStopScrWave64(mode, rate, depth, centre, middle, perDiv, tail, first.data(),
                        last.data(), fs.data(), ls.data(), fd.data(), ld.data());
  }
}

TEST_F(RandomCalls, RescaleAndColourTable) {
  for (int iter = 0; iter < 3000; ++iter) {
    const int32_t count = int32_t(Int(-2, 700));
    auto src = Filled<uint8_t>(0, count - 1, 0, 255);
    ExactBuffer<uint16_t> dst(0, count - 1);
    WaveZoomV(src.data(), dst.data(), uint8_t(Int(0, 2)), int32_t(Int(-40000, 40000)), count,
              Scale(0.001f, 10), Scale(-50, 50), Scale(0.001f, 10), Scale(-50, 50));
    ExactBuffer<uint32_t> table(0, 127);
    SetColorTable(table.data(), uint32_t(rng()), Scale(-1, 3));
  }
}

// A bitmap of `rows` rows of stride bytes (none for a stride below 1).
ExactBuffer<uint8_t> BitmapBytes(int64_t rows, int32_t stride) {
  // A stride of -4 or 0 gives an upper bound of -1 and so no bytes at all.
  return ExactBuffer<uint8_t>(0, rows * std::max<int64_t>(stride, 0) - 1, 0);
}

TEST_F(RandomCalls, GradeBuffer) {
  // 2640 bytes is exactly one row of 660 pixels. The others are negative, empty, shorter than a
  // pixel, narrower than the surface, not a multiple of 4, or wider.
  const int32_t strides[] = {-4, 0, 3, 4, 1200, 2640, 2643, 3000};
  ExactBuffer<uint32_t> grade(0, TROVICK_ROWS * TROVICK_COLS - 1);
  ClrGrade(grade.data());
  for (int iter = 0; iter < 400; ++iter) {
    const uint32_t firstIndex = uint32_t(Int(0, 5000));
    const uint32_t lastIndex = uint32_t(int64_t{firstIndex} + Int(-2, OneIn(2) ? 30 : 5000));
    const PlotWindow w{firstIndex, lastIndex, Column(-10, 800), Column(-10, 800), 0, 0};
    auto samples = Filled<uint16_t>(firstIndex, lastIndex, 0, OneIn(3) ? 0xFFFF : 700);
    PlotGrade(samples.at0(), grade.data(), &w, 0);
    // The grade buffer is not cleared between iterations, so each copy sees the counts gathered so
    // far.
    if (iter % 20 == 0) {
      const int32_t stride = strides[Int(0, 7)];
      auto bitmap = BitmapBytes(TROVICK_ROWS, stride);
      CopyGrade(grade.data(), reinterpret_cast<uint32_t*>(bitmap.data()), stride,
                uint32_t(Int(0, 3) == 0 ? rng() : Int(0, 100)));
    }
  }
  ClrGrade(grade.data());
}

TEST_F(RandomCalls, LinePlots) {
  const int32_t strides[] = {-4, 0, 3, 4, 1200, 2640, 2643, 3000};
  for (int iter = 0; iter < 1000; ++iter) {
    const int32_t stride = strides[Int(0, 7)];
    const int32_t first = Column(-700, 1400);
    const int32_t last = Column(int16_t(first) - 3, int16_t(first) + 700);
    const int f = int16_t(first), l = int16_t(last);
    // Two values for each column, so columns 5 to 7 give 6. A reversed window, or one whose ends
    // lie more than 660 apart, gets no values and must not be read.
    const int64_t pairCount = (l >= f && l - f <= 660) ? 2 * int64_t{l - f + 1} : 0;
    auto pairs = Filled<int16_t>(0, pairCount - 1, OneIn(3) ? -32768 : -20, OneIn(3) ? 32767 : 600);
    auto bitmap = BitmapBytes(TROVICK_ROWS, stride);
    PlotVect(pairs.data(), reinterpret_cast<uint32_t*>(bitmap.data()), 1, stride, first, last);

    const int32_t count = int32_t(Int(-2, 300));
    const int16_t n = int16_t(count);
    auto xs = Filled<int16_t>(0, n - 1, -32768, 32767);
    auto ys = Filled<int16_t>(0, n - 1, -32768, 32767);
    const int32_t width = int32_t(Int(0, 700)), height = int32_t(Int(0, 700));
    // Sized by stride and height, not by width: at width 700 and stride 1200, only the first 300
    // columns have bytes behind them.
    auto xyBitmap = BitmapBytes(uint16_t(height), stride);
    PlotXY(xs.data(), ys.data(), count, reinterpret_cast<uint32_t*>(xyBitmap.data()), stride,
           width, height, 2);
  }
}

TEST_F(RandomCalls, PersistenceAndStoppedRecords) {
  const int32_t strides[] = {-4, 0, 3, 4, 1200, 2640, 2643, 3000};
  ExactBuffer<uint32_t> grade(0, TROVICK_ROWS * TROVICK_COLS - 1);
  ExactBuffer<uint32_t> table = Filled<uint32_t>(0, 127, 0, 0xFFFFFF);
  ExactBuffer<uint32_t> colours(0, 127);
  // These colours are not passed on. The call is made for the intensity step the library keeps
  // from it, which later plots draw with.
  SetColorTable(colours.data(), 0xFFFFFF, 1.0f);
  for (int iter = 0; iter < 600; ++iter) {
    const int32_t stride = strides[Int(0, 7)];
    auto bitmap = BitmapBytes(TROVICK_ROWS, stride);
    uint32_t* bits = reinterpret_cast<uint32_t*>(bitmap.data());
    if (iter % 2 == 0) {
      const int32_t length = int32_t(Int(-2, 1400));
      // Seventeen slots of length values each. The slot index drawn below runs from -2 to 18, so
      // it also falls outside the ring on both sides.
      auto frames = Filled<uint16_t>(0, 17 * int64_t{int16_t(length)} - 1, 0,
                                     OneIn(3) ? 0xFFFF : 700);
      const PlotWindow w{0, 0, 0, 0, Column(-50, 1400), Column(-50, 1400)};
      PlotDXO(frames.data(), bits, table.data(), stride, grade.data(), 0, int32_t(Int(-2, 18)),
              int32_t(Int(-1, 40)), length, &w, uint8_t(Int(0, 1)));
    } else {
      const uint32_t firstIndex = uint32_t(Int(0, 3000));
      const uint32_t lastIndex = uint32_t(int64_t{firstIndex} + Int(-2, OneIn(2) ? 40 : 20000));
      const int32_t fs = Column(-20, 700);
      const PlotWindow w{firstIndex, lastIndex, fs, Column(int16_t(fs) - 3, 700),
                         Column(-20, 700), Column(-20, 700)};
      // The window's samples and the ones just before and after it, which the trace may read.
      auto samples = Filled<uint16_t>(firstIndex > 0 ? firstIndex - 1 : 0, int64_t{lastIndex} + 1, 0,
                                      OneIn(3) ? 0xFFFF : 650);
      PlotStop(samples.at0(), bits, table.data(), stride, &w, uint8_t(Int(0, 2)));
    }
  }
}

TEST_F(RandomCalls, ColourConversion) {
  for (int iter = 0; iter < 1000; ++iter) {
    const int32_t count = int32_t(Int(-2, 5000));
    auto src = Filled<uint8_t>(0, count - 1, 0, 255);
    ExactBuffer<uint32_t> clr(0, count - 1), mono(0, count - 1);
    EXPECT_EQ(TransClr(src.data(), count, clr.data()), 0);
    EXPECT_EQ(TransMono(src.data(), count, mono.data()), 0);
    // Both conversions must agree pixel for pixel; a count of zero or less compares two empty
    // results.
    ASSERT_EQ(clr.values(), mono.values());
  }
}

}  // namespace
