// The reducing path scans whole blocks with vector instructions; every variant must give what a
// walk over the samples one at a time gives.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Kandrel.h"
#include "ZoomCore.h"
#include "libs/ExactBuffer.h"

namespace {

using U16 = std::vector<uint16_t>;

// The reducing path walked one sample at a time, the later extreme marked as it changes.
U16 ReduceOneByOne(const U16& src, int start, int end, int cols) {
  // Each column takes per samples and rem is spread by the accumulator: 7 samples on 3 columns
  // give per 2, rem 1, acc 1, 2, 3, so the columns take 2, 2 and 3.
  const int count = end - start + 1, per = count / cols, rem = count % cols;
  U16 out(2 * cols);
  int acc = 0, i = start;
  bool maxLater = false;
  for (int c = 0; c < cols; ++c) {
    int take = per;
    acc += rem;
    if (acc >= cols) {
      acc -= cols;
      ++take;
    }
    uint16_t mx = 0, mn = 1000;
    for (int k = 0; k < take; ++k, ++i) {
      // Strict comparisons keep the first of equal extremes: in 30, 200, 10, 200 the second 200
      // raises nothing, so the pair stays 200, 10. A column's first sample always changes one
      // extreme, so no order carries over from the column before.
      if (src[i] > mx) { mx = src[i]; maxLater = true; }
      if (src[i] < mn) { mn = src[i]; maxLater = false; }
    }
    out[2 * c] = maxLater ? mn : mx;
    out[2 * c + 1] = maxLater ? mx : mn;
  }
  return out;
}

TEST(ReduceWindow, EveryVariantMatchesTheSampleBySampleWalk) {
  // The fixed seed repeats the same windows on every run.
  std::mt19937 rng(7);
  int avx2Runs = 0;
  for (int iter = 0; iter < 400; ++iter) {
    const int n = 3 + int(rng() % 20000);
    U16 src(n);
    const int style = iter % 5;
    const double period = 1.0 + rng() % 3000;
    for (int i = 0; i < n; ++i) {
      switch (style) {
        case 0: src[i] = uint16_t(rng() % 256); break;
        case 1: src[i] = uint16_t(rng() % 4); break;  // many ties, in many blocks
        case 2: src[i] = uint16_t(128 + 100 * std::sin(i / period)); break;
        // Values on both sides of 1000, where the minimum starts, so some samples cannot lower it.
        case 3: src[i] = uint16_t(rng() % 3 == 0 ? 1000 + rng() % 50 : rng() % 2000); break;
        default: src[i] = uint16_t(rng() % 8 == 0 ? rng() : 0); break;  // zeros and 0xFFFF-ish
      }
    }
    // With n at least 3, start is at most n - 3 and end at most n - 1, so a window holds 3 or more
    // samples inside src.
    const int start = int(rng() % (n - 2));
    const int end = start + 2 + int(rng() % (n - start - 2));
    const int count = end - start + 1;
    const int cols = rng() % 3 == 0 ? 1 + int(rng() % 4) : 1 + int(rng() % ((count - 1) / 2));
    // The 1 to 4 column choice can leave two or fewer samples per column, which is not reducing;
    // past 300 columns the window would not fit the screen passed below.
    if (count <= 2 * cols || cols > 300) continue;
    const U16 expect = ReduceOneByOne(src, start, end, cols);
    const std::string where = "start " + std::to_string(start) + " end " + std::to_string(end) +
                              " cols " + std::to_string(cols);

    ExactBuffer<uint16_t> in(src);
    ExactBuffer<uint16_t> viaExport(0, 2 * 300);
    ASSERT_EQ(WaveZoom(in.data(), viaExport.data(), start, end, 0, cols - 1, 300), 1);
    ASSERT_EQ(U16(viaExport.data(), viaExport.data() + 2 * cols), expect) << where;

    tvlib::ZoomArgs a;
    ASSERT_TRUE(tvlib::CheckZoomArgs(in.data(), viaExport.data(), start, end, 0, cols - 1, 300, &a));
    for (tvlib::VectorUnit unit : {tvlib::VectorUnit::Baseline, tvlib::VectorUnit::Avx2}) {
      ExactBuffer<uint16_t> out(0, 2 * cols - 1);
      // False means the unit did not run here, so there is no output to compare.
      if (!tvlib::ReduceWindowWith(unit, in.data(), out.data(), a)) continue;
      avx2Runs += unit == tvlib::VectorUnit::Avx2;
      ASSERT_EQ(out.values(), expect) << where << (unit == tvlib::VectorUnit::Avx2 ? " avx2" : "");
    }
  }
  if (avx2Runs == 0) GTEST_LOG_(INFO) << "this processor has no AVX2: only the baseline ran";
}

}  // namespace
