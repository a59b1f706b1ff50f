#pragma once
// The least a conversion of the instrument's screen bytes into pixels demands: every byte read
// and a 32-bit value written for it.
#include <cstdint>

namespace tvbench {

inline void WidenBytes(const std::uint8_t* __restrict from, std::uint32_t* __restrict to, int n) {
  for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace tvbench
