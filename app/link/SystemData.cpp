/*
 * Converts between the instrument's raw display-state block and a record. Decoding keeps the raw
 * bytes in the record and then fills the named fields from them; encoding starts from those kept
 * bytes and writes the fields over them. Both directions share one table of offsets, so they
 * cannot drift apart.
 */
#include "link/SystemData.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tv {
namespace {

// One walk over the fields, reading or writing: the layout is written down once.
template <typename Block, typename Record>
void Walk(Block& b, Record& r, bool read) {
  // Copying bytes avoids any alignment demand on the offsets; the width comes from the field's own
  // type, so changing a type in the record changes the layout read here.
  auto field = [&](auto& value, int at) {
    if (read) std::memcpy(&value, b.data() + at, sizeof value);
    else std::memcpy(b.data() + at, &value, sizeof value);
  };
  field(r.ScreenFirst, 0);
  field(r.ScreenLast, 2);
  field(r.AltCh1First, 4);
  field(r.AltCh1Last, 6);
  field(r.AltCh2First, 8);
  field(r.AltCh2Last, 10);
  field(r.RollActive, 12);
  field(r.Ch1Shown, 13);
  field(r.Ch2Shown, 14);
  field(r.MathShown, 15);
  field(r.MathOperator, 16);
  field(r.Single20, 20);
  field(r.MathMarkerRow, 24);
  field(r.MathVoltDiv, 28);
  field(r.Word32, 32);
  field(r.FftShown, 34);
  field(r.MathLowerHalf, 35);
  field(r.Byte36, 36);
  field(r.FftFullScreen, 37);
  field(r.FftScaleDb, 38);
  field(r.FftVrmsDiv, 40);
  field(r.Word44, 44);
  field(r.FftDbDiv, 46);
  field(r.Single48, 48);
  field(r.FftMarkerRow, 52);
  field(r.FftHzDiv, 56);
  field(r.FftZoomCode, 60);
  field(r.Single64, 64);
  field(r.FftPosition, 68);
  field(r.LaShown, 70);
  field(r.LaMask, 72);
  // Two bytes per channel: n = 0 lies at 74, n = 15 at 104.
  for (int n = 0; n < 16; ++n) field(r.LaRows[static_cast<size_t>(n)], 74 + 2 * n);
  field(r.LaSelected, 106);
  field(r.LaHeightLow, 107);
  field(r.LaHeightHigh, 108);
  field(r.Word110, 110);
  field(r.Word112, 112);
}

static_assert(std::endian::native == std::endian::little, "the block is little-endian");

}  // namespace

SystemData DecodeSystemData(std::span<const std::uint8_t> block) {
  SystemData r;
  // Extra input beyond the array is ignored.
  std::copy_n(block.begin(), std::min(block.size(), r.Bytes.size()), r.Bytes.begin());
  Walk(r.Bytes, r, true);
  return r;
}

std::array<std::uint8_t, kSystemDataSize> EncodeSystemData(const SystemData& data) {
  // Bytes no field covers, such as 17 to 19, survive from here.
  std::array<std::uint8_t, kSystemDataSize> b = data.Bytes;
  SystemData copy = data;
  Walk(b, copy, false);
  return b;
}

}  // namespace tv
