// One window of a stopped record: a plain trace with few samples a column, intensity columns with
// many. Also the library's own window zoom.
#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

#include "PlottingState.h"
#include "ZoomCore.h"

using tvlib::IntensityColour;
using tvlib::Surface;

namespace {

constexpr int kHistRows = 600;  // rows an intensity column can count

struct Stretch {
  const uint16_t* samples;  // from the window's first sample
  uint64_t count;
};

// Few samples on many columns: one pixel per sample, the columns spread evenly.
void SpreadDots(const Stretch& s, const Surface& surface, int a, int b, uint32_t colour) {
  const uint64_t cols = static_cast<uint64_t>(b - a + 1);
  if (s.count > 2 * cols) return;
  const uint64_t per = cols / s.count, rem = cols % s.count;
  uint64_t acc = 0;
  int64_t c = a;
  for (uint64_t i = 0; i < s.count; ++i) {
    surface.Set(s.samples[i], c, colour);
    c += per;
    acc += rem;
    if (acc >= s.count) {
      acc -= s.count;
      ++c;
    }
  }
}

// Column k of the intensity routines takes per samples, and one more when the accumulator reached
// cols after the column before.
class ColumnSplit {
 public:
  ColumnSplit(uint64_t count, uint64_t cols) : cols_(cols), per_(count / cols), rem_(count % cols) {}
  uint64_t per() const { return per_; }
  uint64_t Next() {
    const uint64_t take = per_ + (extra_ ? 1 : 0);
    acc_ += rem_;
    extra_ = acc_ >= cols_;
    if (extra_) acc_ -= cols_;
    return take;
  }

 private:
  uint64_t cols_, per_, rem_, acc_ = 0;
  bool extra_ = false;
};

// Many samples a column: each row hit in a column takes the colour of its share of the column.
void IntensityDots(const Stretch& s, const Surface& surface, const uint32_t* table, int a, int b) {
  const uint64_t cols = static_cast<uint64_t>(b - a + 1);
  if (s.count < 2 * cols) return;
  tvlib::TakeColourTable(table);
  ColumnSplit split(s.count, cols);
  const uint16_t* p = s.samples;
  uint32_t hist[kHistRows];
  for (int c = a; c <= b; ++c) {
    std::fill(hist, hist + kHistRows, 0u);
    const uint64_t taken = split.Next();
    for (uint64_t i = 0; i < taken; ++i, ++p) {
      if (*p < kHistRows) ++hist[*p];
    }
    for (int h = 0; h < kHistRows; ++h) {
      if (hist[h]) surface.Set(h, c, IntensityColour(uint64_t{hist[h]} * 128 / taken));
    }
  }
}

struct IntensityColumn {
  uint16_t first = 0;  // 0 until a sample of another row comes
  uint16_t last = 0;
  uint16_t hits[kHistRows] = {};
};

// Many samples a column, drawn as vectors: each column's hit rows joined to one another and to
// the neighbouring columns, coloured by their counts.
void IntensityVectors(const Stretch& s, const Surface& surface, const uint32_t* table, int a,
                      int b) {
  const uint64_t cols = static_cast<uint64_t>(b - a + 1);
  if (s.count < 2 * cols) return;
  std::vector<IntensityColumn> work;
  try {
    work.resize(cols);
  } catch (const std::bad_alloc&) {
    return;
  }
  tvlib::TakeColourTable(table);
  ColumnSplit split(s.count, cols);
  const uint64_t per = split.per();
  auto shade = [per](uint16_t hits) { return IntensityColour(uint64_t{hits} * 128 / per); };
  const uint16_t* p = s.samples;
  for (IntensityColumn& col : work) {
    const uint64_t taken = split.Next();
    for (uint64_t i = 0; i < taken; ++i, ++p) {
      const uint16_t v = *p;
      if (v >= kHistRows) continue;
      if (col.first == 0) col.first = v;
      col.last = v;
      ++col.hits[v];
    }
  }
  for (uint64_t k = 0; k + 1 < cols; ++k) {
    const IntensityColumn &left = work[k], &right = work[k + 1];
    const int x = left.last, y = right.first, m = (x + y) / 2;
    const int64_t c = a + static_cast<int64_t>(k);
    surface.Column(c, m, x, shade(left.hits[x]));  // the join, half in each column
    surface.Column(c + 1, y, m, shade(right.hits[y]));
  }
  for (uint64_t k = 0; k < cols; ++k) {
    const IntensityColumn& col = work[k];
    const int64_t c = a + static_cast<int64_t>(k);
    int prev = -1;
    for (int v = 0; v < kHistRows; ++v) {
      if (!col.hits[v]) continue;
      if (prev < 0) {
        surface.Set(v, c, IntensityColour(128));
      } else {
        const int m = (prev + v) / 2;
        if (prev <= m - 1) surface.Column(c, prev, m - 1, shade(col.hits[prev]));
        surface.Column(c, m, v, shade(col.hits[v]));
      }
      prev = v;
    }
  }
}

}  // namespace

namespace tvlib {

bool OwnWaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                 int32_t firstCol, int32_t lastCol, int32_t totalCols) {
  ZoomArgs a;
  if (!CheckZoomArgs(src, dst, start, end, firstCol, lastCol, totalCols, &a)) return false;
  const int64_t span = 2 * int64_t{a.cols};
  if (a.count == span) {
    CopyWindow(src, dst, a);
  } else if (a.count > span) {
    ReduceWindow(src, dst, a);
  } else if (a.count == 1) {
    // Toward the following sample; a single column steps as if it spanned two.
    const int64_t first = src[a.start], next = src[a.start + 1];
    const int64_t step = std::llabs(256 * next - 256 * first) / std::max(1, a.lastCol - a.firstCol);
    Ramp(dst, span, 0, span, first, step, first < next);
  } else if (a.count == 2) {
    FillWindow(dst, a, src[a.start]);
  } else {
    ExpandWindow(src, dst, a);
  }
  return true;
}

}  // namespace tvlib

extern "C" {

TROVICK_API void WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                          int32_t firstCol, int32_t lastCol, int32_t totalCols) {
  tvlib::OwnWaveZoom(src, dst, start, end, firstCol, lastCol, totalCols);
}

TROVICK_API void PlotStop(const uint16_t* samples, uint32_t* bitmap, const uint32_t* table,
                          int32_t stride, const PlotWindow* window, uint8_t dots) {
  if (!samples || !table || !window) return;
  const uint64_t start = window->firstIndex, end = window->lastIndex;
  if (end < start) return;  // no samples: the count would wrap around
  const int a = static_cast<int16_t>(window->firstSampleCol);
  const int b = static_cast<int16_t>(window->lastSampleCol);
  const int drawFirst = static_cast<int16_t>(window->firstDrawCol);
  const int drawLast = static_cast<int16_t>(window->lastDrawCol);
  const int cols = static_cast<int16_t>(b - a + 1);
  if (cols < 1) return;
  const Stretch s{samples + start, end - start + 1};
  const Surface surface = tvlib::PlotSurface(bitmap, stride);
  const uint32_t colour = table[std::clamp<int>(tvlib::Plotting().IntensityStep, 0, 127)];
  const bool many = s.count > 2 * static_cast<uint64_t>(cols);
  if (dots == 1) {
    if (many) {
      IntensityDots(s, surface, table, a, b);
    } else {
      SpreadDots(s, surface, a, b, colour);
    }
  } else if (many) {
    if (drawFirst <= drawLast) IntensityVectors(s, surface, table, drawFirst, drawLast);
  } else {
    // Two values a column for 660 columns and the position past the last that the expansion
    // writes; the trace is drawn from the first draw column's pair.
    uint16_t zoomed[2 * tvlib::kCols + 1] = {};
    if (end > INT32_MAX) return;
    if (!tvlib::OwnWaveZoom(samples, zoomed, static_cast<int32_t>(start),
                            static_cast<int32_t>(end), a, b, tvlib::kCols)) {
      return;
    }
    if (drawFirst < 0 || drawLast >= tvlib::kCols || drawFirst > drawLast) return;
    PlotVect(reinterpret_cast<const int16_t*>(zoomed + 2 * drawFirst), bitmap, colour, stride,
             drawFirst, drawLast);
  }
}

}  // extern "C"
