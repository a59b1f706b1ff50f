// ctest-labels: link
// fuzz-max-len: 118 (one byte past the 116-byte block)
// Arbitrary bytes as the instrument's display-state block: the decoder reads only the bytes it is
// given, and encoding the record gives those bytes back unchanged (the rest stay 0).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "link/SystemData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const std::uint8_t> block(data, size);
  const tv::SystemData record = tv::DecodeSystemData(block);
  const auto bytes = tv::EncodeSystemData(record);
  const std::size_t n = std::min<std::size_t>(size, tv::kSystemDataSize);
  if (!std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), data)) std::abort();
  if (!std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(n), bytes.end(), [](std::uint8_t b) { return b == 0; }))
    std::abort();
  return 0;
}
