// The colour ramp and the two line plots.
#include <algorithm>
#include <cmath>

#include "PlottingState.h"

extern "C" {

TROVICK_API void SetColorTable(uint32_t* table, uint32_t baseColour, float brightness) {
  float b = brightness;
  if (b > 1.0f) {
    b = 1.0f;
  } else if (!(b >= 0.1f)) {
    b = 0.1f;  // also a brightness that is not a number
  }
  const int step = static_cast<int>(b * 128);
  tvlib::Plotting().IntensityStep = static_cast<int16_t>(step > 127 ? 127 : step);
  if (!table) return;
  const double red = (baseColour >> 16) & 0xFF, green = (baseColour >> 8) & 0xFF,
               blue = baseColour & 0xFF;
  float e = b;
  for (int i = 0; i < 128; ++i) {
    table[i] = static_cast<uint32_t>(red * e) << 16 | static_cast<uint32_t>(green * e) << 8 |
               static_cast<uint32_t>(blue * e);
    e = static_cast<float>(e + 1.0 / 128);
    if (e > 1.0f) e = 1.0f;
  }
}

TROVICK_API void PlotVect(const int16_t* pairs, uint32_t* bitmap, uint32_t colour, int32_t stride,
                          int32_t firstCol, int32_t lastCol) {
  const int first = static_cast<int16_t>(firstCol), last = static_cast<int16_t>(lastCol);
  if (!pairs || last < first || last - first > 660) return;
  const tvlib::Surface surface = tvlib::PlotSurface(bitmap, stride);
  surface.Column(first, pairs[0], pairs[1], colour);
  int lastRow = pairs[1];
  for (int c = first + 1; c <= last; ++c) {
    const int x = pairs[2 * (c - first)], y = pairs[2 * (c - first) + 1];
    // Join from the previous column's last row to this column's first, half in each column.
    const int lo = std::min(lastRow, x), hi = std::max(lastRow, x), mid = (lo + hi) >> 1;
    surface.Column(c - 1, lo, mid, colour);
    surface.Column(c, mid, hi, colour);
    surface.Column(c, x, y, colour);
    lastRow = y;
  }
}

TROVICK_API void PlotXY(const int16_t* xs, const int16_t* ys, int32_t count, uint32_t* bitmap,
                        int32_t stride, int32_t width, int32_t height, uint32_t colour) {
  const int n = static_cast<int16_t>(count);
  const int w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
  if (!xs || !ys || n < 1 || w < 1 || h < 1) return;
  // A height x height square centred across the width, clipped to its middle ten twelfths.
  const int xmin = w / 12, xmax = w * 11 / 12;
  const tvlib::Surface surface(bitmap, stride, h, w);
  for (int i = 0; i < n; ++i) {
    const int x = std::clamp(xs[i] + w / 2 - h / 2, xmin, xmax);
    const int y = std::clamp<int>(ys[i], 0, h - 1);
    surface.Set(y, x, colour);
  }
}

}  // extern "C"
