#include "core/Twips.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tv {

int TwipsToPx(double twips) {
  // std::nearbyint rounds halves to even in the default rounding mode; a value beyond int (only
  // from a computed size gone wild) stops at the limit.
  const double px = std::nearbyint(twips / kTwipsPerPixel);
  if (std::isnan(px)) return 0;
  constexpr double kLow = std::numeric_limits<int>::min(), kHigh = std::numeric_limits<int>::max();
  return static_cast<int>(std::clamp(px, kLow, kHigh));
}

QRect TwipsRect(double left, double top, double width, double height) {
  return {TwipsToPx(left), TwipsToPx(top), TwipsToPx(width), TwipsToPx(height)};
}

QRect TwipsRect(const QRect& twips) { return TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()); }

QSize TwipsSize(double width, double height) { return {TwipsToPx(width), TwipsToPx(height)}; }

}  // namespace tv
