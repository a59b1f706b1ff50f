// ctest-labels: libs
// The plotting library's graded, persistence and stopped-record drawing with any window, frame
// ring and samples, each buffer exactly as large as the library's header says the caller gives:
// nothing may be read or written outside them, and every call ends.
//
// Input: a 45-byte head, then sample values (16-bit, little-endian), repeated as far as the call
// needs them.
//   byte 0     bits 0-1 the call (grade buffer, persistence, stopped record, grade then persistence),
//              bit 2 dots, bits 3-5 the bitmap's stride, bit 6 the colour table from bytes 37-44
//   bytes 1-24 the window record (first and last index, sample columns, draw columns)
//   25-36      frame index, frame count and frame length (the count is also the grade's maximum)
//   37-44      the colour and the brightness of the colour table
// fuzz-max-len: 45000 (a ring of 17 frames of 661 vector columns, no two alike)
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Trovick.h"

namespace {

constexpr int kHead = 45;
// Sample indexes reach a deep record's; past this the buffer would only repeat the input.
constexpr std::int64_t kMaxSamples = std::int64_t{1} << 17;
constexpr std::int32_t kStrides[8] = {-4, 0, 3, 4, 1200, 2640, 2643, 3000};

template <typename T>
T At(const uint8_t* data, int offset) {
  T v;
  std::memcpy(&v, data + offset, sizeof v);
  return v;
}

// Values lo..hi of the input's samples (tiled), in a buffer of exactly that many; `at0` is where
// index 0 would lie, so the library is handed the record as its caller holds it.
struct Samples {
  std::unique_ptr<uint16_t[]> values;
  const uint16_t* at0 = nullptr;
  Samples(const uint8_t* bytes, size_t size, std::int64_t lo, std::int64_t hi) {
    const std::int64_t n = hi >= lo ? hi - lo + 1 : 1;
    values.reset(new uint16_t[static_cast<size_t>(n)]);
    const size_t total = static_cast<size_t>(n), count = std::min(size / 2, total);
    if (count == 0) std::fill_n(values.get(), total, uint16_t{0});
    else std::memcpy(values.get(), bytes, 2 * count);
    for (size_t done = count; done > 0 && done < total; done *= 2)  // the input again and again
      std::memcpy(values.get() + done, values.get(), 2 * std::min(done, total - done));
    at0 = values.get() - lo;
  }
};

// The bitmap of 540 rows of `stride` bytes, one of exactly that size for each stride.
uint32_t* Bitmap(int pick) {
  static std::vector<std::unique_ptr<uint8_t[]>> bitmaps(8);
  std::unique_ptr<uint8_t[]>& b = bitmaps[static_cast<size_t>(pick)];
  const std::int32_t stride = kStrides[pick];
  if (stride <= 0) return nullptr;
  if (!b) b.reset(new uint8_t[static_cast<size_t>(TROVICK_ROWS) * static_cast<size_t>(stride)]);
  return reinterpret_cast<uint32_t*>(b.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHead) return 0;
  static const std::unique_ptr<uint32_t[]> grade(new uint32_t[TROVICK_ROWS * TROVICK_COLS]);
  static const std::unique_ptr<uint32_t[]> table(new uint32_t[128]);
  const uint8_t op = data[0];
  const bool dots = op & 4;
  const int stridePick = (op >> 3) & 7;
  const std::int32_t stride = kStrides[stridePick];
  uint32_t* bitmap = Bitmap(stridePick);
  PlotWindow w;
  std::memcpy(&w, data + 1, sizeof w);
  const std::int32_t frameIndex = At<std::int32_t>(data, 25);
  const std::int32_t frameCount = At<std::int32_t>(data, 29);
  const std::int32_t frameLength = At<std::int32_t>(data, 33);
  const uint8_t* rest = data + kHead;
  const size_t restSize = size - kHead;

  // Indexes as a record of at most kMaxSamples holds them; the last may lie a little before the
  // first (no samples), never before index 0.
  w.firstIndex %= static_cast<uint32_t>(kMaxSamples);
  std::int64_t delta = static_cast<std::int32_t>(w.lastIndex) % kMaxSamples;
  if (delta < -3) delta = -delta;
  const std::int64_t last = std::int64_t{w.firstIndex} + delta;
  w.lastIndex = static_cast<uint32_t>(last < 0 ? -last : last);

  // The table and the library's intensity step it sets, fresh for every input.
  if (op & 64) SetColorTable(table.get(), At<uint32_t>(data, 37), At<float>(data, 41));
  else SetColorTable(table.get(), 0xFFFFFF, 1.0f);

  ClrGrade(grade.get());
  switch (op & 3) {
    case 0: {
      const Samples s(rest, restSize, w.firstIndex, w.lastIndex);
      PlotGrade(s.at0, grade.get(), &w, 0);
      CopyGrade(grade.get(), bitmap, stride, static_cast<uint32_t>(frameCount));
      break;
    }
    case 2: {
      // The record from the sample before the window to the one after it.
      const std::int64_t lo = w.firstIndex > 0 ? std::int64_t{w.firstIndex} - 1 : 0;
      const Samples s(rest, restSize, lo, std::int64_t{w.lastIndex} + 1);
      PlotStop(s.at0, bitmap, table.get(), stride, &w, dots);
      break;
    }
    default: {
      // 17 slots of the frame length (a 16-bit value), one value when there is no slot.
      const std::int64_t length = static_cast<std::int16_t>(frameLength);
      const Samples ring(rest, restSize, 0, length > 0 ? 17 * length - 1 : 0);
      if ((op & 3) == 3) {
        const Samples s(rest, restSize, w.firstIndex, w.lastIndex);
        PlotGrade(s.at0, grade.get(), &w, 0);
      }
      // The last frames before this one went into the slots before it, as a persistence display
      // fills its ring.
      const int count = static_cast<std::int16_t>(frameCount);
      for (int k = count > 2 ? count - 2 : count; k <= count; ++k) {
        const auto slot = static_cast<std::int32_t>(k == count ? frameIndex : (std::int64_t{frameIndex} - (count - k) + 17) % 17);
        PlotDXO(ring.at0, bitmap, table.get(), stride, grade.get(), 0, slot, k, frameLength, &w, dots);
      }
      break;
    }
  }
  return 0;
}
