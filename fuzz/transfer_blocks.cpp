// ctest-labels: transfer
// fuzz-max-len: 6209 (one byte past the 6,200-sample cap, with the 7-byte head and room past the 6,201-entry array)
// Waveform blocks of any length and content through the conversion into screen rows and the
// X-Y split, and the Wave Data table builder with any window words, scale and time base: nothing
// may read or write out of bounds, and nothing may come from past the block's end. A conversion
// leaves every raw position past the block as it was and every trace position past it 0; a table
// that is built reads the same whatever lies past the block, and one that is refused leaves the
// columns as they were.
#include <QList>
#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "support/Check.h"
#include "transfer/TransferReads.h"

namespace {

// Raw positions past the block's `count` bytes hold `value`.
void FillPast(tv::RawSampleArray& raw, int count, std::int32_t value) {
  std::fill(raw.begin() + std::min(count, tv::kRawSampleMax) + 1, raw.end(), value);
}

bool HoldsPast(const tv::RawSampleArray& raw, int count, std::int32_t value) {
  return std::all_of(raw.begin() + std::min(count, tv::kRawSampleMax) + 1, raw.end(),
                     [value](std::int32_t v) { return v == value; });
}

bool ZeroPast(const QList<std::int32_t>& trace, int count) {
  for (qsizetype i = count + 1; i < trace.size(); ++i)
    if (trace[i] != 0) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 8) return 0;
  // Header: flags, first and last column words, offset points, scale and time per division.
  const std::uint8_t flags = data[0];
  std::int16_t first = 0, last = 0, offsetPoints = 0;
  std::memcpy(&first, data + 1, 2);
  std::memcpy(&last, data + 3, 2);
  std::memcpy(&offsetPoints, data + 5, 2);
  const std::span<const std::uint8_t> block(data + 7, size - 7);
  const int count = static_cast<int>(block.size());
  constexpr std::int32_t kUntouched = -77777;  // no conversion gives it

  static tv::RawSampleArray raw{};
  QList<std::int32_t> target;
  const tv::BlockSource sources[] = {tv::BlockSource::Ch1, tv::BlockSource::Ch2, tv::BlockSource::Math,
                                     tv::BlockSource::Fft, tv::BlockSource::La};
  for (tv::BlockSource s : sources) {
    FillPast(raw, count, kUntouched);
    tv::ConvertChannelBlock(block, s, flags & 1, flags & 2, target, raw);
    tvfuzz::Check(HoldsPast(raw, count, kUntouched) && ZeroPast(target, count));
  }
  QList<std::int32_t> scratch(tv::kXyScratchPositions, kUntouched), ch1, ch2;
  FillPast(raw, count, kUntouched);
  tv::ConvertChannelBlock(block, tv::BlockSource::Xy, false, false, scratch, raw);
  tvfuzz::Check(HoldsPast(raw, count, kUntouched));
  for (qsizetype i = count + 1; i < scratch.size(); ++i) tvfuzz::Check(scratch[i] == kUntouched);
  tv::SplitXyBlock(scratch, count, ch1, ch2);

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
  // Built twice, over two different fillings past the block.
  const QStringList before{QStringLiteral("held")};
  QStringList times[2] = {before, before}, volts[2] = {before, before};
  bool built[2];
  for (int k = 0; k < 2; ++k) {
    FillPast(raw, count, k ? 0xFF : 0x00);
    built[k] = tv::BuildWaveDataColumns(in, raw, count, times[k], volts[k]);
  }
  tvfuzz::Check(built[0] == built[1] && times[0] == times[1] && volts[0] == volts[1]);
  if (!built[0]) tvfuzz::Check(times[0] == before && volts[0] == before);
  return 0;
}
