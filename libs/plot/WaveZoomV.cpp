// Redraws samples taken at one vertical scale and position at another.
#include <algorithm>
#include <cmath>
#include <optional>

#include "Trovick.h"

namespace {

// A scale or offset as a whole number; nothing when it is not finite or far past any screen.
std::optional<int64_t> Whole(double value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e9) return std::nullopt;
  return static_cast<int64_t>(value);
}

}  // namespace

extern "C" TROVICK_API void WaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert,
                                      int32_t height, int32_t count, float viewScale,
                                      float viewOffset, float acqScale, float acqOffset) {
  if (!src || !dst || count < 1) return;
  // Scales in whole millivolts a division, offsets in whole points (25 a division).
  const auto view = Whole(std::nearbyint(static_cast<double>(viewScale) * 1000));
  const auto acq = Whole(std::nearbyint(static_cast<double>(acqScale) * 1000));
  const auto viewPts = Whole(std::trunc(static_cast<double>(viewOffset) / viewScale * 25));
  const auto acqPts = Whole(std::trunc(static_cast<double>(acqOffset) / acqScale * 25));
  if (!view || !acq || !viewPts || !acqPts || *view == 0) return;
  const int64_t h = static_cast<int16_t>(height);
  const int64_t mid = static_cast<int16_t>(h * 125 / 200);
  const int64_t top = static_cast<int16_t>(h * 255 / 200);
  for (int32_t i = 0; i < count; ++i) {
    int64_t v = (src[i] + *acqPts - 125) * *acq / *view;
    if (invert == 1) v = -v;
    // Far enough past the screen for any height: the limits below give the same value, and the
    // product stays within 64 bits.
    constexpr int64_t kFar = int64_t{1} << 40;
    v = std::clamp(v - *viewPts, -kFar, kFar) * h / 200 + mid;
    if (v > top) v = top;
    if (v < 0) v = 0;
    dst[i] = static_cast<uint16_t>(v);
  }
}
