// ctest-labels: transfer
// fuzz-max-len: 6209 (one byte past the 6,200-sample cap, with the 7-byte head and room past the 6,201-entry array)
// Waveform blocks of any length and content through the conversion into screen rows and the
// X-Y split, and the Wave Data table builder with any window words, scale and time base: nothing
// may read or write out of bounds.
#include <QList>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "transfer/TransferReads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Header: flags, first and last column words, offset points, scale and time per division.
  const std::uint8_t flags = data[0];
  std::int16_t first = 0, last = 0, offsetPoints = 0;
  std::memcpy(&first, data + 1, 2);
  std::memcpy(&last, data + 3, 2);
  std::memcpy(&offsetPoints, data + 5, 2);
  const std::span<const std::uint8_t> block(data + 7, size - 7);

  static tv::RawSampleArray raw{};
  QList<std::int32_t> target;
  const tv::BlockSource sources[] = {tv::BlockSource::Ch1, tv::BlockSource::Ch2, tv::BlockSource::Math,
                                     tv::BlockSource::Fft, tv::BlockSource::La};
  for (tv::BlockSource s : sources) tv::ConvertChannelBlock(block, s, flags & 1, flags & 2, target, raw);
  QList<std::int32_t> scratch(tv::kXyScratchPositions, 0), ch1, ch2;
  tv::ConvertChannelBlock(block, tv::BlockSource::Xy, false, false, scratch, raw);
  tv::SplitXyBlock(scratch, static_cast<int>(block.size()), ch1, ch2);

  // The table over the block's raw bytes.
  for (size_t i = 0; i < block.size() && i < tv::kRawSampleMax; ++i) raw[i + 1] = block[i];
  tv::WaveDataInput in;
  in.channel = !(flags & 4);
  in.inverted = flags & 8;
  in.scale = static_cast<float>(flags >> 4) / 4.0f;
  in.offsetPoints = offsetPoints;
  in.first = first;
  in.last = last;
  in.rows = (flags & 16) ? 0 : 20000;
  in.timePerDiv = 1e-3f;
  in.timeOffset = -offsetPoints * 1e-6;
  QStringList times, volts;
  tv::BuildWaveDataColumns(in, raw, static_cast<int>(block.size()), times, volts);
  return 0;
}
