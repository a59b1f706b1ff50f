// The plotting library's process-wide state and the caller's bitmap as the drawing code sees it.
// Internal: nothing here is exported.
#pragma once

#include <cstdint>
#include <cstring>

#include "Trovick.h"

namespace tvlib {

constexpr int kRows = TROVICK_ROWS;
constexpr int kCols = TROVICK_COLS;

// One copy per process, zero from load to unload. The drawing calls come from one thread at a time.
struct PlottingState {
  uint32_t ColourTable[129];  // 0..127 from the caller's table, 128 repeats 127
  int16_t IntensityStep;      // set by SetColorTable
  uint32_t GradeMax;          // largest cell count since the last ClrGrade
};

PlottingState& Plotting();

// From the fewest hits to the most.
inline constexpr uint32_t GradeColours[7] = {0x00FF00, 0xFF0000, 0xFF00FF, 0x0000FF,
                                             0x4080FF, 0x00FFFF, 0xFFFFFF};

// ColourTable entry for an intensity index; an index past 128 shows the brightest colour.
inline uint32_t IntensityColour(uint64_t index) {
  return Plotting().ColourTable[index > 128 ? 128 : index];
}

// Copies the caller's 128 colours into ColourTable, entry 127 again into 128.
void TakeColourTable(const uint32_t* table);

// The caller's bitmap: rows of 32-bit pixels `stride` bytes apart. Writes outside rows 0..rows-1
// and columns 0..cols-1 (and beyond stride / 4 columns) are dropped.
class Surface {
 public:
  Surface(uint32_t* bits, int32_t stride, int rows, int cols)
      : bits_(reinterpret_cast<unsigned char*>(bits)),
        stride_(stride),
        rows_(bits && stride >= 4 ? rows : 0),
        cols_(bits && stride >= 4 ? (cols < stride / 4 ? cols : stride / 4) : 0) {}

  void Set(int64_t row, int64_t col, uint32_t colour) const {
    if (row < 0 || row >= rows_ || col < 0 || col >= cols_) return;
    std::memcpy(bits_ + row * stride_ + 4 * col, &colour, sizeof colour);
  }

  // Rows a..b of one column, both included, in either order.
  void Column(int64_t col, int64_t a, int64_t b, uint32_t colour) const {
    if (a > b) swap(a, b);
    if (a < 0) a = 0;
    if (b > rows_ - 1) b = rows_ - 1;
    for (int64_t r = a; r <= b; ++r) Set(r, col, colour);
  }

 private:
  static void swap(int64_t& a, int64_t& b) { int64_t t = a; a = b; b = t; }
  unsigned char* bits_;
  int64_t stride_;
  int64_t rows_;
  int64_t cols_;
};

// The surface every drawing export except PlotXY draws on.
inline Surface PlotSurface(uint32_t* bitmap, int32_t stride) {
  return Surface(bitmap, stride, kRows, kCols);
}

// Kandrel's window zoom with this library's handling of one- and two-sample windows; false when
// the arguments name nothing to write.
bool OwnWaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                 int32_t firstCol, int32_t lastCol, int32_t totalCols);

}  // namespace tvlib
