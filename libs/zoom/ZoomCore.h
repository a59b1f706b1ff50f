// The window zoom shared by both waveform libraries: Kandrel exports it as it is and Trovick adds
// its own handling of one- and two-sample windows. Internal: nothing here is exported.
#pragma once

#include <cstdint>

namespace tvlib {

// A checked WaveZoom call: the sample range, the column range and the screen width, all in ranges
// that keep every access inside the buffers the caller describes.
struct ZoomArgs {
  int64_t start = 0;
  int64_t end = 0;
  int64_t count = 0;  // end - start + 1
  int firstCol = 0;
  int lastCol = 0;
  int totalCols = 0;
  int cols = 0;       // lastCol - firstCol + 1
};

// False when the call names no samples (end < start, start < 0), no columns, or columns outside
// 0..totalCols - 1. Columns are the low 16 bits of the arguments.
bool CheckZoomArgs(const uint16_t* src, const uint16_t* dst, int32_t start, int32_t end,
                   int32_t firstCol, int32_t lastCol, int32_t totalCols, ZoomArgs* out);

// The four paths of WaveZoom for checked arguments.
void CopyWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a);
void ReduceWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a);
void FillWindow(uint16_t* dst, const ZoomArgs& a, uint16_t value);
void ExpandWindow(const uint16_t* src, uint16_t* dst, const ZoomArgs& a);

// The reducing path with a chosen set of vector instructions, so that tests can check each one
// the processor has: false (nothing written) when it lacks them.
enum class VectorUnit { Baseline, Avx2 };
bool ReduceWindowWith(VectorUnit unit, const uint16_t* src, uint16_t* dst, const ZoomArgs& a);

// Kandrel's WaveZoom: 1 when written, 0 when the arguments name nothing to write.
int32_t ZoomWindow(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end,
                   int32_t firstCol, int32_t lastCol, int32_t totalCols);

// Fills positions [from, to) of dst with the 8.8 fixed-point ramp (256 * a +/- k * step) >> 8 for
// k = 1, 2, ..., rising when up is true; only positions inside [0, size) are stored.
void Ramp(uint16_t* dst, int64_t size, int64_t from, int64_t to, int64_t a, int64_t step, bool up);

}  // namespace tvlib
