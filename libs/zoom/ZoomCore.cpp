#include "ZoomCore.h"

#include <algorithm>
#include <cstring>

namespace tvlib {

bool CheckZoomArgs(const uint16_t* src, const uint16_t* dst, int32_t start, int32_t end,
                   int32_t firstCol, int32_t lastCol, int32_t totalCols, ZoomArgs* out) {
  ZoomArgs a;
  a.start = start;
  a.end = end;
  a.count = a.end - a.start + 1;
  a.firstCol = static_cast<int16_t>(firstCol);
  a.lastCol = static_cast<int16_t>(lastCol);
  a.totalCols = static_cast<int16_t>(totalCols);
  a.cols = static_cast<int16_t>(a.lastCol - a.firstCol + 1);
  if (a.count < 1 || a.cols < 1 || a.totalCols < 1) return false;
  // Samples before the record and columns off the screen would reach outside the caller's arrays.
  if (!src || !dst || a.start < 0 || a.firstCol < 0 || a.lastCol > a.totalCols - 1) return false;
  *out = a;
  return true;
}

void CopyWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  std::memcpy(dst, src + a.start, static_cast<size_t>(a.count) * sizeof(uint16_t));
}

void FillWindow(uint16_t* dst, const ZoomArgs& a, uint16_t value) {
  std::fill(dst, dst + 2 * a.cols, value);
}

namespace {

// Samples are scanned in blocks: the vectorised pass finds each block's extremes, and only the
// block in which both extremes of a column first appear is looked at again for their order.
constexpr size_t kBlock = 512;

inline void BlockExtremes(const uint16_t* p, size_t n, uint16_t* lo, uint16_t* hi) {
  uint16_t mn = 0xFFFF;
  uint16_t mx = 0;
  for (size_t i = 0; i < n; ++i) {
    mn = p[i] < mn ? p[i] : mn;
    mx = p[i] > mx ? p[i] : mx;
  }
  *lo = mn;
  *hi = mx;
}

inline void FullBlockExtremes(const uint16_t* p, uint16_t* lo, uint16_t* hi) {
  BlockExtremes(p, kBlock, lo, hi);  // constant length: unrolled and vectorised without a tail
}

// One column of the reducing path. The maximum starts at 0 and the minimum at 1000; a sample that
// raises the maximum marks it as the later extreme, then one that lowers the minimum marks that.
// The last raise is the first appearance of the final maximum (likewise for the minimum), so the
// pair's order follows from where the two first appear.
inline void ReduceColumn(const uint16_t* p, size_t n, uint16_t* out) {
  uint16_t mx = 0, mn = 0xFFFF;
  size_t mxAt = 0, mnAt = 0;  // start of the block in which each first appears
  size_t off = 0;
  for (; off + kBlock <= n; off += kBlock) {
    uint16_t lo, hi;
    FullBlockExtremes(p + off, &lo, &hi);
    if (hi > mx) { mx = hi; mxAt = off; }
    if (lo < mn) { mn = lo; mnAt = off; }
  }
  if (off < n) {
    uint16_t lo, hi;
    BlockExtremes(p + off, n - off, &lo, &hi);
    if (hi > mx) { mx = hi; mxAt = off; }
    if (lo < mn) { mn = lo; mnAt = off; }
  }
  const bool maxRaised = mx > 0;
  const bool minLowered = mn < 1000;
  const uint16_t minimum = minLowered ? mn : 1000;
  bool maxLater;
  if (!maxRaised) {
    maxLater = false;
  } else if (!minLowered) {
    maxLater = true;
  } else if (mxAt != mnAt) {
    maxLater = mxAt > mnAt;
  } else {
    maxLater = false;
    for (size_t i = mxAt; i < n; ++i) {
      if (p[i] == mx || p[i] == mn) {
        maxLater = p[i] != mx;  // the minimum came first, so the maximum is the later extreme
        break;
      }
    }
  }
  out[0] = maxLater ? minimum : mx;
  out[1] = maxLater ? mx : minimum;
}

}  // namespace

void ReduceWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  const int64_t per = a.count / a.cols;
  const int64_t rem = a.count % a.cols;
  const uint16_t* p = src + a.start;
  int64_t acc = 0;
  for (int c = 0; c < a.cols; ++c) {
    int64_t take = per;
    acc += rem;
    if (acc >= a.cols) {
      acc -= a.cols;
      ++take;
    }
    ReduceColumn(p, static_cast<size_t>(take), dst + 2 * c);
    p += take;
  }
}

void Ramp(uint16_t* dst, int64_t size, int64_t from, int64_t to, int64_t a, int64_t step, bool up) {
  for (int64_t pos = from, k = 1; pos < to; ++pos, ++k) {
    if (pos < 0 || pos >= size) continue;
    const int64_t v = up ? 256 * a + k * step : 256 * a - k * step;
    dst[pos] = static_cast<uint16_t>(v >> 8);
  }
}

void ExpandWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  const int64_t n = a.end - a.start;  // sample intervals, 1 or more
  const int64_t span = 2 * int64_t{a.cols};
  const int64_t first = 2 * int64_t{a.firstCol};
  const bool leadIn = a.firstCol > 0 && a.start > 0;
  const int64_t shift = leadIn ? 0 : first;  // screen position P is stored at dst[P - shift]
  const int64_t size = 2 * int64_t{a.totalCols} + 1;
  auto put = [&](int64_t pos, int64_t v) {
    const int64_t i = pos - shift;
    if (i >= 0 && i < size) dst[i] = static_cast<uint16_t>(v);
  };

  if (leadIn) {
    // Back from the first sample toward the one before the window, at the expansion's slope.
    const int64_t prev = src[a.start - 1], firstV = src[a.start];
    for (int64_t k = 1; k <= first; ++k) {
      int64_t v = prev;
      if (prev < firstV) v = (256 * firstV - k * ((256 * firstV - 256 * prev) * n / span)) >> 8;
      if (prev > firstV) v = (256 * firstV + k * ((256 * prev - 256 * firstV) * n / span)) >> 8;
      put(first - k, v);
    }
  }

  for (int64_t t = 0; t < n; ++t) {
    const int64_t u = src[a.start + t], v = src[a.start + t + 1];
    const int64_t w = first + t * span / n, w2 = first + (t + 1) * span / n;
    put(w, u);
    put(w2, v);
    if (u == v || u == 0 || v == 0) {
      Ramp(dst, size, w - shift, w2 - shift, u, 0, true);  // a 0 sample marks a gap: no slope
    } else {
      const int64_t step = (u < v ? 256 * v - 256 * u : 256 * u - 256 * v) / (w2 - w);
      Ramp(dst, size, w + 1 - shift, w2 - shift, u, step, u < v);
    }
  }

  if (a.lastCol < a.totalCols - 1) {
    // On toward the sample after the window, to the screen's right edge.
    const int64_t last = src[a.end], next = src[a.end + 1];
    const int64_t from = 2 * int64_t{a.lastCol} + 2 - shift, to = 2 * int64_t{a.totalCols} - shift;
    const int64_t step = (last < next ? 256 * next - 256 * last : 256 * last - 256 * next) * n / span;
    Ramp(dst, size, from, to, last, step, last < next);
  }
}

int32_t ZoomWindow(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                   int32_t firstCol, int32_t lastCol, int32_t totalCols) {
  ZoomArgs a;
  if (!CheckZoomArgs(src, dst, start, end, firstCol, lastCol, totalCols, &a)) return 0;
  if (a.count == 2 * int64_t{a.cols}) {
    CopyWindow(src, dst, a);
  } else if (a.count > 2 * int64_t{a.cols}) {
    ReduceWindow(src, dst, a);
  } else if (a.count == 1) {
    FillWindow(dst, a, src[a.start]);
  } else {
    ExpandWindow(src, dst, a);
  }
  return 1;
}

}  // namespace tvlib
