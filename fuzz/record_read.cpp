// Arbitrary bytes as a waveform-record file: the reader must refuse them or take them over
// without reading past the inflated frames, and a frame of what it took must draw.
// ctest-labels: record
#include <cstddef>
#include <cstdint>

#include "record/RecordFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  tv::RecordReadResult r = tv::ReadRecordFile(bytes);
  if (r.Refusal == tv::RecordRefusal::None) {
    tv::RecordItem item;
    tv::TakeOverRecord(item, std::move(r.Content));
    if (item.LastFrame < 1 || item.Samples.size() != qsizetype{item.LastFrame} * tv::kRecordFrameSize) __builtin_trap();
    for (std::int16_t row : item.Samples)
      if (row < 0 || row > 199) __builtin_trap();
  }
  return 0;
}
