// The intensity-graded display: hit counts per cell of rows (sample values) by screen columns.
#include <cmath>
#include <cstring>

#include "PlottingState.h"

using tvlib::kCols;
using tvlib::kRows;
using tvlib::Plotting;

namespace {

void CountHit(uint32_t* grade, uint64_t row, uint64_t col) {
  if (row >= static_cast<uint64_t>(kRows) || col >= static_cast<uint64_t>(kCols)) return;
  const uint32_t cell = ++grade[row * kCols + col];
  if (cell > Plotting().GradeMax) Plotting().GradeMax = cell;
}

}  // namespace

extern "C" {

TROVICK_API void ClrGrade(uint32_t* grade) {
  Plotting().GradeMax = 0;
  if (grade) std::memset(grade, 0, TROVICK_GRADE_BYTES);
}

TROVICK_API void PlotGrade(const uint16_t* samples, uint32_t* grade, const PlotWindow* window,
                           int32_t) {
  if (!samples || !grade || !window) return;
  const uint64_t start = window->firstIndex, end = window->lastIndex;
  const uint64_t c0 = static_cast<uint16_t>(window->firstSampleCol);
  const uint64_t c1 = static_cast<uint16_t>(window->lastSampleCol);
  if (c1 < c0 || end < start) return;
  const uint64_t cols = c1 - c0 + 1, count = end - start + 1;
  const uint16_t* s = samples + start;
  if (count >= 2 * cols) {
    // Each column counts per samples, the one after the accumulator reaches cols one more; the
    // extra sample after the last column is left out.
    const uint64_t per = count / cols, rem = count % cols;
    uint64_t acc = 0, take = per;
    for (uint64_t c = c0; c <= c1; ++c) {
      for (uint64_t i = 0; i < take; ++i) CountHit(grade, *s++, c);
      acc += rem;
      take = per;
      if (acc >= cols) {
        acc -= cols;
        ++take;
      }
    }
  } else {
    // Fewer samples than values: spread the samples over the columns.
    const uint64_t per = cols / count, rem = cols % count;
    uint64_t acc = 0, c = c0;
    for (uint64_t i = 0; i < count && c <= c1; ++i) {
      CountHit(grade, s[i], c);
      c += per;
      acc += rem;
      if (acc >= count) {
        acc -= count;
        ++c;
      }
    }
  }
}

TROVICK_API void CopyGrade(const uint32_t* grade, uint32_t* bitmap, int32_t stride,
                           uint32_t maxCount) {
  if (!grade) return;
  uint32_t threshold[7];
  for (int i = 0; i < 7; ++i) {
    threshold[i] = static_cast<uint32_t>(static_cast<double>(maxCount) * std::ldexp(1.0, i - 6));
  }
  const tvlib::Surface surface = tvlib::PlotSurface(bitmap, stride);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kCols; ++c) {
      const uint32_t cell = grade[r * kCols + c];
      for (int i = 0; i < 7; ++i) {
        if (threshold[i] >= cell) {
          surface.Set(r, c, tvlib::GradeColours[i]);
          break;
        }
      }
    }
  }
}

}  // extern "C"
