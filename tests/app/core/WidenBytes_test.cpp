// Bytes widened into samples: the vector steps against the plain expression, for every byte, over
// bounds and addends of both readers and past them, at lengths off the step, and with the bytes
// in the top of the samples' own storage.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/WidenBytes.h"

using namespace tv;

namespace {

std::int16_t Plain(int b, int lo, int hi, int add) {
  b = b < lo ? lo : b;
  b = b > hi ? hi : b;
  return static_cast<std::int16_t>(b + add);
}

struct Params {
  int lo, hi, add;
};

const Params kParams[] = {
    {25, 224, -25},        // record rows below the usual top byte
    {0, 199, 0},           // a top byte of 0
    {56, 255, -56},        // the highest top byte whose rows all fit a byte
    {200, 399, -200},      // rows past the byte range
    {0, 255, 0},           // memory-wave samples
    {0, 255, 25},          // the older form's addend
    {-40000, 40000, 7},    // bounds past 16 bits: the plain steps alone
    {0, 255, 40000},       // an addend past 16 bits: kept to 16 bits
    {30, 10, 0},           // bounds out of order
};

std::vector<std::uint8_t> EveryByteTwice() {
  std::vector<std::uint8_t> bytes;
  for (int r = 0; r < 2; ++r)
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<std::uint8_t>(b * 7 + r));
  return bytes;
}

}  // namespace

TEST(WidenBytes, EqualsThePlainExpression) {
  const std::vector<std::uint8_t> bytes = EveryByteTwice();
  for (const Params& p : kParams) {
    for (std::int64_t n : {0, 1, 15, 16, 17, 31, 33, 512}) {
      SCOPED_TRACE(testing::Message() << p.lo << ".." << p.hi << " + " << p.add << ", " << n << " bytes");
      std::vector<std::int16_t> out(static_cast<std::size_t>(n) + 1, 0x5A5A);
      WidenBytes(bytes.data(), out.data(), n, p.lo, p.hi, p.add);
      for (std::int64_t i = 0; i < n; ++i)
        ASSERT_EQ(out[static_cast<std::size_t>(i)], Plain(bytes[static_cast<std::size_t>(i)], p.lo, p.hi, p.add))
            << "at " << i;
      EXPECT_EQ(out.back(), 0x5A5A) << "written past the end";
    }
  }
}

TEST(WidenBytes, InPlaceFromTheTopOfTheStorage) {
  const std::vector<std::uint8_t> bytes = EveryByteTwice();
  for (std::int64_t n : {1, 16, 47, 512}) {
    // The bytes at byte n of the storage (the lowest place allowed) and at its very end.
    for (std::int64_t at : {n, n + 2}) {
      SCOPED_TRACE(testing::Message() << n << " bytes at " << at);
      std::vector<std::int16_t> storage(static_cast<std::size_t>(n) + 1);
      auto* raw = reinterpret_cast<std::uint8_t*>(storage.data());
      std::memcpy(raw + at, bytes.data(), static_cast<std::size_t>(n));
      WidenBytes(raw + at, storage.data(), n, 0, 255, 25);
      for (std::int64_t i = 0; i < n; ++i)
        ASSERT_EQ(storage[static_cast<std::size_t>(i)], bytes[static_cast<std::size_t>(i)] + 25) << "at " << i;
    }
  }
}
