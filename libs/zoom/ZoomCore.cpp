#include "ZoomCore.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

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

// Samples are scanned in blocks: a vectorised pass finds each block's extremes, and only the block
// in which both extremes of a column first appear is looked at again for their order.
constexpr size_t kBlock = 512;

#define TV_INLINE inline __attribute__((always_inline))

// Unsigned 16-bit extremes of a few samples. Through signed ones (v ^ 0x8000 keeps the order),
// which every x86-64 vector unit compares in one instruction.
TV_INLINE void TailExtremes(const uint16_t* p, size_t n, uint16_t* lo, uint16_t* hi) {
  int16_t mn = INT16_MAX;
  int16_t mx = INT16_MIN;
  for (size_t i = 0; i < n; ++i) {
    const int16_t v = static_cast<int16_t>(p[i] ^ 0x8000);
    mn = v < mn ? v : mn;
    mx = v > mx ? v : mx;
  }
  *lo = static_cast<uint16_t>(mn ^ 0x8000);
  *hi = static_cast<uint16_t>(mx ^ 0x8000);
}

// A whole block in the instruction set every x86-64 processor has (or plain code elsewhere).
TV_INLINE void BlockExtremes(const uint16_t* p, uint16_t* lo, uint16_t* hi) {
#if defined(__SSE2__)
  static_assert(kBlock % 16 == 0);
  const __m128i bias = _mm_set1_epi16(static_cast<int16_t>(0x8000));
  __m128i mn0 = _mm_set1_epi16(INT16_MAX), mn1 = mn0;
  __m128i mx0 = _mm_set1_epi16(INT16_MIN), mx1 = mx0;
  const __m128i* v = reinterpret_cast<const __m128i*>(p);
  for (size_t i = 0; i < kBlock / 8; i += 2) {
    const __m128i a = _mm_xor_si128(_mm_loadu_si128(v + i), bias);
    const __m128i b = _mm_xor_si128(_mm_loadu_si128(v + i + 1), bias);
    mn0 = _mm_min_epi16(mn0, a);
    mx0 = _mm_max_epi16(mx0, a);
    mn1 = _mm_min_epi16(mn1, b);
    mx1 = _mm_max_epi16(mx1, b);
  }
  __m128i mn = _mm_min_epi16(mn0, mn1), mx = _mm_max_epi16(mx0, mx1);
  mn = _mm_min_epi16(mn, _mm_srli_si128(mn, 8));
  mn = _mm_min_epi16(mn, _mm_srli_si128(mn, 4));
  mn = _mm_min_epi16(mn, _mm_srli_si128(mn, 2));
  mx = _mm_max_epi16(mx, _mm_srli_si128(mx, 8));
  mx = _mm_max_epi16(mx, _mm_srli_si128(mx, 4));
  mx = _mm_max_epi16(mx, _mm_srli_si128(mx, 2));
  *lo = static_cast<uint16_t>(_mm_cvtsi128_si32(mn) ^ 0x8000);
  *hi = static_cast<uint16_t>(_mm_cvtsi128_si32(mx) ^ 0x8000);
#else
  TailExtremes(p, kBlock, lo, hi);
#endif
}

#if defined(__x86_64__)
// The same with 256-bit registers and unsigned comparisons, where the processor has them.
__attribute__((target("avx2"))) inline void BlockExtremesAvx2(const uint16_t* p, uint16_t* lo,
                                                               uint16_t* hi) {
  static_assert(kBlock % 32 == 0);
  __m256i mn0 = _mm256_set1_epi16(-1), mn1 = mn0;
  __m256i mx0 = _mm256_setzero_si256(), mx1 = mx0;
  const __m256i* v = reinterpret_cast<const __m256i*>(p);
  for (size_t i = 0; i < kBlock / 16; i += 2) {
    const __m256i a = _mm256_loadu_si256(v + i);
    const __m256i b = _mm256_loadu_si256(v + i + 1);
    mn0 = _mm256_min_epu16(mn0, a);
    mx0 = _mm256_max_epu16(mx0, a);
    mn1 = _mm256_min_epu16(mn1, b);
    mx1 = _mm256_max_epu16(mx1, b);
  }
  const __m256i mn256 = _mm256_min_epu16(mn0, mn1), mx256 = _mm256_max_epu16(mx0, mx1);
  __m128i mn = _mm_min_epu16(_mm256_castsi256_si128(mn256), _mm256_extracti128_si256(mn256, 1));
  __m128i mx = _mm_max_epu16(_mm256_castsi256_si128(mx256), _mm256_extracti128_si256(mx256, 1));
  *lo = static_cast<uint16_t>(_mm_cvtsi128_si32(_mm_minpos_epu16(mn)));
  // The largest is the smallest of the complements.
  const __m128i ones = _mm_set1_epi16(-1);
  *hi = static_cast<uint16_t>(~_mm_cvtsi128_si32(_mm_minpos_epu16(_mm_xor_si128(mx, ones))));
}
#endif

// One column of the reducing path. The maximum starts at 0 and the minimum at 1000; a sample that
// raises the maximum marks it as the later extreme, then one that lowers the minimum marks that.
// The last raise is the first appearance of the final maximum (likewise for the minimum), so the
// pair's order follows from where the two first appear.
template <void (*Block)(const uint16_t*, uint16_t*, uint16_t*)>
TV_INLINE void ReduceColumn(const uint16_t* p, size_t n, uint16_t* out) {
  uint16_t mx = 0, mn = 0xFFFF;
  size_t mxAt = 0, mnAt = 0;  // start of the block in which each first appears
  size_t off = 0;
  for (; off + kBlock <= n; off += kBlock) {
    uint16_t lo, hi;
    Block(p + off, &lo, &hi);
    if (hi > mx) { mx = hi; mxAt = off; }
    if (lo < mn) { mn = lo; mnAt = off; }
  }
  if (off < n) {
    uint16_t lo, hi;
    TailExtremes(p + off, n - off, &lo, &hi);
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

template <void (*Block)(const uint16_t*, uint16_t*, uint16_t*)>
TV_INLINE void ReduceColumns(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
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
    ReduceColumn<Block>(p, static_cast<size_t>(take), dst + 2 * c);
    p += take;
  }
}

void ReduceColumnsBase(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  ReduceColumns<BlockExtremes>(src, dst, a);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void ReduceColumnsAvx2(const uint16_t* src, uint16_t* dst,
                                                       const ZoomArgs& a) {
  ReduceColumns<BlockExtremesAvx2>(src, dst, a);
}
#endif

}  // namespace

bool ReduceWindowWith(VectorUnit unit, const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  if (unit == VectorUnit::Baseline) {
    ReduceColumnsBase(src, dst, a);
    return true;
  }
#if defined(__x86_64__)
  __builtin_cpu_init();  // a no-op once done; needed before the check in a shared library
  if (__builtin_cpu_supports("avx2")) {
    ReduceColumnsAvx2(src, dst, a);
    return true;
  }
#endif
  return false;
}

void ReduceWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a) {
  if (!ReduceWindowWith(VectorUnit::Avx2, src, dst, a)) {
    ReduceWindowWith(VectorUnit::Baseline, src, dst, a);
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
    const int64_t rise = last < next ? 256 * next - 256 * last : 256 * last - 256 * next;
    const int64_t step = rise * n / span;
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
