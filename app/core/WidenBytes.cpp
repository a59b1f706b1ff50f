#include "core/WidenBytes.h"

#include <algorithm>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tv {

namespace {

bool FitsWord(int v) {
  return v >= std::numeric_limits<std::int16_t>::min() && v <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

void WidenBytes(const std::uint8_t* src, std::int16_t* dst, std::int64_t n, int lo, int hi, int add) {
  std::int64_t i = 0;
#if defined(__SSE2__)
  // In 16-bit lanes the clamp and the sum give the plain expression's low 16 bits whenever the
  // bounds and the addend are themselves 16-bit values (and the bounds are in order).
  if (FitsWord(lo) && FitsWord(hi) && FitsWord(add) && lo <= hi) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i vlo = _mm_set1_epi16(static_cast<std::int16_t>(lo));
    const __m128i vhi = _mm_set1_epi16(static_cast<std::int16_t>(hi));
    const __m128i vadd = _mm_set1_epi16(static_cast<std::int16_t>(add));
    // Each step loads its sixteen bytes before it stores its 32: with the bytes in the top of the
    // samples' storage, a store never reaches a byte a later step loads.
    for (; i + 16 <= n; i += 16) {
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
      __m128i low = _mm_unpacklo_epi8(b, zero), high = _mm_unpackhi_epi8(b, zero);
      low = _mm_add_epi16(_mm_min_epi16(_mm_max_epi16(low, vlo), vhi), vadd);
      high = _mm_add_epi16(_mm_min_epi16(_mm_max_epi16(high, vlo), vhi), vadd);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), high);
    }
  }
#endif
  for (; i < n; ++i) {
    int b = src[i];
    b = b < lo ? lo : b;
    b = b > hi ? hi : b;
    dst[i] = static_cast<std::int16_t>(b + add);
  }
}

QList<std::int16_t> UnfilledSamples(qsizetype n, std::int16_t** data) {
  *data = nullptr;
  if (n <= 0) return {};
  QArrayDataPointer<std::int16_t> d(QTypedArrayData<std::int16_t>::allocate(n), n);
  if (!d.data()) return {};
  *data = d.data();
  return QList<std::int16_t>(std::move(d));
}

}  // namespace tv
