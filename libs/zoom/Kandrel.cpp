// The exports of the zoom library. Every loop works on the caller's buffers only; the window zoom
// itself lives in ZoomCore, which the plotting library shares.
#include "Kandrel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ZoomCore.h"

namespace {

// Stores w into dst over positions [from, to), clipped to [0, size).
void FillRange(uint16_t* dst, int64_t size, int64_t from, int64_t to, uint16_t w) {
  from = std::max<int64_t>(from, 0);
  to = std::min(to, size);
  if (from < to) std::fill(dst + from, dst + to, w);
}

// Lays src[0..count-1] out from position pos while it is below stop: each word fills per positions
// and one more whenever the accumulator, gaining rem a word, reaches divisor. Returns the number
// of words laid out; never reads past the last word.
int64_t LayOut(const uint16_t* src, int64_t count, uint16_t* dst, int64_t size, int64_t pos,
               int64_t stop, int64_t per, int64_t rem, int64_t divisor) {
  int64_t used = 0;
  int64_t acc = 0;
  while (pos < stop && used < count) {
    int64_t n = per;
    acc += rem;
    if (acc >= divisor) {
      acc -= divisor;
      ++n;
    }
    FillRange(dst, size, pos, pos + n, src[used]);
    pos += n;
    ++used;
  }
  return used;
}

// The AND and the OR of n words, with the widest vector instructions the processor has. (Not in a
// build checked for races: the loader picks the clone before the checker is up, and its checks in
// the picker would crash.)
#if defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx2", "default")))
#endif
void AndOr(const uint16_t* p, int64_t n, uint16_t* all, uint16_t* any) {
  uint16_t a = 0xFFFF, o = 0;
  for (int64_t i = 0; i < n; ++i) {
    a &= p[i];
    o |= p[i];
  }
  *all = a;
  *any = o;
}

// Whole picoseconds from seconds, formed in double precision and truncated toward zero; nothing
// when the value does not fit a 64-bit count.
std::optional<int64_t> Picoseconds(double value) {
  const double ps = std::trunc(value);
  if (!std::isfinite(ps) || std::fabs(ps) >= 9.0e18) return std::nullopt;
  return static_cast<int64_t>(ps);
}

using Wide = __int128;  // room for every sum and product of 64-bit picosecond counts

int16_t LimitColumn(Wide col) {
  return static_cast<int16_t>(col < -3000 ? -3000 : col > 3000 ? 3000 : col);
}

template <typename T>
void Put(T* out, Wide value) {
  if (out) *out = static_cast<T>(value);
}

struct StopWindow {
  Wide firstIndex, lastIndex, firstSampleCol, lastSampleCol, firstDrawCol, lastDrawCol;
};

// The window computation in whole picoseconds. Nothing when the period or the division is not at
// least one picosecond or a time does not fit 64 bits; *excludedPs gets the excluded tail time
// whenever the period is usable.
std::optional<StopWindow> ComputeStopWindow(float sampleRate, int32_t depth, double centreTime,
                                            double middleTime, double timePerDiv,
                                            int32_t tailSamples, Wide* excludedPs) {
  const auto period = Picoseconds(1e12 / static_cast<double>(sampleRate));
  if (!period || *period < 1) return std::nullopt;
  const Wide P = *period;
  const Wide K = P * tailSamples;
  *excludedPs = K;
  const auto T1 = Picoseconds(centreTime * 1e12);
  const auto T2 = Picoseconds(middleTime * 1e12);
  const auto division = Picoseconds(timePerDiv * 1e12);
  if (!T1 || !T2 || !division || *division < 1) return std::nullopt;
  const Wide D = *division;
  const Wide L = P * depth;
  const Wide W = 12 * D;
  const Wide usable = L - K;
  StopWindow w{};
  // Left edge: the time of screen point 0 counted from sample 0.
  const Wide S = (L >> 1) + (Wide{*T1} - *T2) - 6 * D;
  if (S >= 0 && S <= usable) {
    const Wide q = S / P, r = S % P;
    w.firstIndex = r != 0 ? q + 1 : q;
    w.firstSampleCol = r != 0 ? LimitColumn((P - r) * 25 / D) : 0;
    w.firstDrawCol = 0;
  } else if (S < 0 && S > -W) {
    w.firstIndex = 0;
    w.firstSampleCol = w.firstDrawCol = (-S) * 25 / D + 1;
  } else {
    w.firstIndex = w.firstSampleCol = w.firstDrawCol = -1;
  }
  // Right edge: the time of screen point 299, 5.98 divisions right of the centre.
  const Wide E = (L >> 1) + (Wide{*T1} - *T2) + D * 299 / 50;
  if (E >= 0 && E < usable) {
    w.lastIndex = E / P;
    w.lastSampleCol = LimitColumn(299 - (E % P) * 25 / D);
    w.lastDrawCol = 299;
  } else if (E >= usable && E < usable + W) {
    const int16_t col = static_cast<int16_t>(299 - ((E - L + P + K) * 25 + (D >> 1)) / D);
    w.lastIndex = Wide{depth} - 1 - tailSamples;
    w.lastSampleCol = w.lastDrawCol = col < 0 ? 0 : col;
  } else {
    w.lastIndex = w.lastSampleCol = w.lastDrawCol = -2;
  }
  return w;
}

}  // namespace

extern "C" {

KANDREL_API int32_t WaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                             int32_t firstCol, int32_t lastCol, int32_t totalCols) {
  return tvlib::ZoomWindow(src, dst, start, end, firstCol, lastCol, totalCols);
}

KANDREL_API void LaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t srcCount,
                               int32_t outCount) {
  if (!src || !dst || srcCount < 1 || outCount < 1) return;
  const int64_t groups = (int64_t{outCount} + 1) / 2;
  const int64_t per = srcCount / groups, rem = srcCount % groups;
  int64_t begin = 0, end = 0, acc = 0;
  for (int64_t g = 0; g < groups; ++g) {
    end += per;
    acc += rem;
    if (acc >= groups) {
      acc -= groups;
      ++end;
    }
    // A group whose end does not pass its start still takes the word at its start.
    uint16_t all, any;
    AndOr(src + begin, std::max<int64_t>(end - begin, 1), &all, &any);
    dst[2 * g] = all;
    if (2 * g + 1 < outCount) dst[2 * g + 1] = any;  // an odd count leaves out the last OR
    begin = std::max(begin, end);
  }
}

KANDREL_API void LaWaveZoomIn(const uint16_t* src, uint16_t* dst, int32_t srcCount,
                              int32_t firstCol, int32_t lastCol, int32_t totalCols) {
  const int64_t size = 2 * int64_t{totalCols};
  if (!src || !dst || srcCount < 1 || size < 1) return;
  const int64_t first = 2 * int64_t{firstCol}, last = 2 * int64_t{lastCol};
  if (srcCount == 1) {
    FillRange(dst, size, 0, size, src[0]);
    return;
  }
  // The word before src may not exist: the lead-in repeats the first word instead.
  FillRange(dst, size, 0, first, src[0]);
  const int64_t m = srcCount - 1;
  const int64_t span = last - first;
  int64_t used = 0;
  if (span > 0) used = LayOut(src, srcCount, dst, size, first, last, span / m, span % m, m);
  FillRange(dst, size, last, size, src[std::min<int64_t>(used, srcCount - 1)]);
}

KANDREL_API void LAZoomIn(const uint16_t* src, uint16_t* dst, int32_t, int32_t srcCount,
                          int32_t outCount, int32_t firstCol, int32_t lastCol) {
  if (!src || !dst || srcCount < 1 || outCount < 1) return;
  const int64_t first = 2 * int64_t{firstCol}, last = 2 * int64_t{lastCol};
  const int64_t size = int64_t{outCount} + std::max<int64_t>(first, 0);
  if (srcCount == 1) {
    // Every position of the caller's range, which begins at 2 * firstCol.
    FillRange(dst, size, 0, size, src[0]);
    return;
  }
  FillRange(dst, size, 0, first, src[0]);  // in place of the word before src, which may not exist
  const int64_t used = LayOut(src, srcCount, dst, size, first, last, outCount / srcCount,
                              outCount % srcCount, srcCount);
  const uint16_t closing = (used > 0 && 2 * used >= srcCount) ? src[used - 1] : src[used];
  // Up to the end of the caller's range, 2 * firstCol + outCount, which the caller reads whole.
  FillRange(dst, size, last, size, closing);
}

KANDREL_API int32_t devGetStopScrWave64(uint8_t mode, float sampleRate, int32_t depth,
                                        double centreTime, double middleTime, double timePerDiv,
                                        int32_t tailSamples, int32_t* firstIndex,
                                        int32_t* lastIndex, int16_t* firstSampleCol,
                                        int16_t* lastSampleCol, int16_t* firstDrawCol,
                                        int16_t* lastDrawCol) {
  Wide excluded = 0;
  const auto w = ComputeStopWindow(sampleRate, depth, centreTime, middleTime, timePerDiv,
                                   tailSamples, &excluded);
  if (mode == 2) return static_cast<int32_t>(excluded);  // its low 32 bits
  // Without a usable period or division the record is on no column of the screen.
  const StopWindow off{-1, -2, -1, -2, -1, -2};
  const StopWindow& r = w ? *w : off;
  Put(firstIndex, r.firstIndex);
  Put(lastIndex, r.lastIndex);
  Put(firstSampleCol, r.firstSampleCol);
  Put(lastSampleCol, r.lastSampleCol);
  Put(firstDrawCol, r.firstDrawCol);
  Put(lastDrawCol, r.lastDrawCol);
  return 0;
}

KANDREL_API int32_t AddNum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // extern "C"

KANDREL_API int nKandrel = 0;

KANDREL_API int fnKandrel() { return 42; }

CKandrel::CKandrel() = default;

CKandrel& CKandrel::operator=(const CKandrel&) = default;
