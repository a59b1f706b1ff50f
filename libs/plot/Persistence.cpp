// Persistence display: the newest 16 frames overlap in the grade buffer, each cell coloured by how
// strongly the recent frames passed through it.
#include <algorithm>
#include <cstdlib>

#include "PlottingState.h"

namespace {

using tvlib::kCols;
using tvlib::kRows;

// 32768 / (n + 1) rounded, for the falling intensity of a vector column; 50 past 540 rows.
int64_t Reciprocal(int n) {
  if (n < 0 || n > 540) return 50;
  return (65536 / (n + 1) + 1) / 2;
}

// Adds a frame's amounts to the grade buffer (recolouring each cell it changes at once, divided
// by the number of frames it holds) or takes them out again (pixels untouched).
class FrameWalk {
 public:
  FrameWalk(uint32_t* grade, const tvlib::Surface& surface, bool add, uint64_t divisor)
      : grade_(grade), surface_(surface), add_(add), divisor_(divisor) {}

  void Cell(int64_t row, int64_t col, int64_t amount) const {
    if (row < 0 || row >= kRows || col < 0 || col >= kCols) return;
    uint32_t& cell = grade_[row * kCols + col];
    cell += static_cast<uint32_t>(add_ ? amount : -amount);  // counts wrap like the 32-bit cells
    if (add_) surface_.Set(row, col, tvlib::IntensityColour(divisor_ ? cell / divisor_ : cell));
  }

  // Rows off the grade buffer are skipped, not walked: a frame may hold any 16-bit value.
  void Rows(int64_t from, int64_t to, int64_t col, int64_t amount) const {
    for (int64_t r = std::max<int64_t>(from, 0); r <= std::min<int64_t>(to, kRows - 1); ++r) Cell(r, col, amount);
  }

  // Vector frame: the two rows of draw column c at elements 2(c - c0) and 2(c - c0) + 1.
  void Vectors(const uint16_t* frame, int64_t length, int c0, int c1) const {
    if (length < 2) return;
    int pL = std::min(frame[0], frame[1]), pH = std::max(frame[0], frame[1]);
    int pM = (pL + pH) >> 1;
    for (int c = c0; c <= c1; ++c) {
      const int64_t e = 2 * int64_t{c - c0};
      if (e + 1 >= length) break;  // the slot holds no more columns
      const int lo = std::min(frame[e], frame[e + 1]), hi = std::max(frame[e], frame[e + 1]);
      const int mid = (lo + hi) >> 1;
      const bool above = lo > pH, below = hi < pL, jump = std::abs(mid - pM) > 20;
      if (!above && !below && !jump) {
        // Brightest in the middle, falling off linearly toward both ends.
        const int64_t r = Reciprocal(static_cast<int16_t>(hi - mid));
        // Each row's amount is by its distance from the middle; rows off the buffer are skipped.
        const int64_t top = std::min<int64_t>(mid, kRows - 1);
        for (int64_t row = top, t = mid - top; row >= lo; --row, ++t) Cell(row, c, 128 - ((t * r) >> 8));
        for (int64_t row = mid + 1, t = 0; row <= std::min<int64_t>(hi, kRows - 1); ++row, ++t)
          Cell(row, c, 128 - ((t * r) >> 8));
      } else {
        const int64_t amount = jump ? 1 : tvlib::Plotting().IntensityStep / (hi - lo + 1);
        if (below) {
          Rows(lo, pL, c, amount);
        } else if (above) {
          Rows(pH, hi, c, amount);
        } else {
          Rows(lo, hi, c, amount);
        }
      }
      pL = lo;
      pH = hi;
      pM = mid;
    }
  }

  // Dot frame: the two rows of column c at elements 2c and 2c + 1, 8 each.
  void Dots(const uint16_t* frame, int64_t length, int c0, int c1) const {
    for (int c = c0; c <= c1; ++c) {
      for (int64_t e = 2 * int64_t{c}; e <= 2 * int64_t{c} + 1; ++e) {
        if (e >= 0 && e < length) Cell(frame[e], c, 8);
      }
    }
  }

 private:
  uint32_t* grade_;
  const tvlib::Surface& surface_;
  bool add_;
  uint64_t divisor_;
};

}  // namespace

extern "C" TROVICK_API void PlotDXO(const uint16_t* frames, uint32_t* bitmap,
                                    const uint32_t* table, int32_t stride, uint32_t* grade,
                                    int32_t, int32_t frameIndex, int32_t frameCount,
                                    int32_t frameLength, const PlotWindow* window, uint8_t dots) {
  if (!frames || !table || !grade || !window) return;
  const int c0 = static_cast<int16_t>(window->firstDrawCol);
  const int c1 = static_cast<int16_t>(window->lastDrawCol);
  const int index = static_cast<int16_t>(frameIndex), count = static_cast<int16_t>(frameCount);
  const int64_t length = static_cast<int16_t>(frameLength);
  if (c1 < c0 || c1 - c0 > 660 || count < 1) return;
  if (index < 0 || index > 16 || length < 1) return;  // no such slot in the ring of 17
  tvlib::TakeColourTable(table);
  const tvlib::Surface surface = tvlib::PlotSurface(bitmap, stride);
  auto walk = [&](int slot, bool add, uint64_t divisor) {
    const FrameWalk w(grade, surface, add, divisor);
    const uint16_t* frame = frames + slot * length;
    if (dots) {
      w.Dots(frame, length, c0, c1);
    } else {
      w.Vectors(frame, length, c0, c1);
    }
  };
  if (count <= 16) {
    walk(index, true, dots ? 0 : count);
  } else {
    // The oldest frame is still in the slot after the newest; take it out first.
    walk(index + 1 > 16 ? 0 : index + 1, false, 0);
    walk(index, true, dots ? 0 : 16);
  }
}
