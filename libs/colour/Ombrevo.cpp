// Screen pixel bytes to colour values, one pass of masks and shifts.
#include "Ombrevo.h"

namespace {

void Convert(const uint8_t* __restrict src, int32_t count, uint32_t* __restrict dst) {
  if (!src || !dst) return;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t p = src[i];
    // ((p >> 6) & 3) << 6 | ((p >> 3) & 7) << 13 | (p & 7) << 21
    dst[i] = (p & 0xC0) | (p & 0x38) << 10 | (p & 0x07) << 21;
  }
}

}  // namespace

extern "C" {

OMBREVO_API uint8_t TransClr(const uint8_t* src, int32_t count, uint32_t* dst) {
  Convert(src, count, dst);
  return 0;
}

OMBREVO_API uint8_t TransMono(const uint8_t* src, int32_t count, uint32_t* dst) {
  Convert(src, count, dst);
  return 0;
}

}  // extern "C"
