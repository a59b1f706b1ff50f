#pragma once
// The least a conversion of the instrument's screen bytes into pixels demands: every byte read
// and a 32-bit value written for it, as the colour library's benchmark widens them.
#include <cstdint>

namespace tvbench {

inline void WidenBytes(const std::uint8_t* source, std::uint32_t* target, int n) {
  const std::uint8_t* __restrict from = source;
  std::uint32_t* __restrict to = target;
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace tvbench
