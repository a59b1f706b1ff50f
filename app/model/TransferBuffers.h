#pragma once
// The shared result buffers of the transfer runner that the link's block readers fill.

#include <array>
#include <cstdint>

namespace tv {

constexpr int kRawSampleMax = 6200;
constexpr int kSystemDataSize = 116;

struct TransferBuffersRecord {
  std::array<std::int32_t, kRawSampleMax + 1> RawSamples{};              // 1-based, as the readers fill it
  std::array<std::uint8_t, kSystemDataSize> LastSystemDataBytes{};       // the raw ":SYSTEM:DATA?" block
};

TransferBuffersRecord& TransferBuffers();

}  // namespace tv
