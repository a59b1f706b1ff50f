// The colour library converts every pixel byte by the documented formula.
#include <gtest/gtest.h>

#include "Ombrevo.h"
#include "libs/ExactBuffer.h"

namespace {

// Checks the pixel conversion in three ways: all 256 byte values against the formula, a few pixels
// against bytes written out by hand, and counts that must leave the destination alone. Both
// functions are held to the same results.
TEST(Ombrevo, EveryByteValueFollowsTheFormula) {
  ExactBuffer<uint8_t> src(0, 255);
  for (int p = 0; p < 256; ++p) src[p] = uint8_t(p);
  ExactBuffer<uint32_t> clr(0, 255), mono(0, 255);
  EXPECT_EQ(TransClr(src.data(), 256, clr.data()), 0);
  EXPECT_EQ(TransMono(src.data(), 256, mono.data()), 0);
  for (uint32_t p = 0; p < 256; ++p) {
    // For example 0x4A splits into 1, 1 and 2, which land at bits 6, 13 and 21 and give 0x402040.
    const uint32_t expect = ((p >> 6) & 3) << 6 | ((p >> 3) & 7) << 13 | (p & 7) << 21;
    ASSERT_EQ(clr[p], expect) << p;
  }
  EXPECT_EQ(clr.values(), mono.values());
}

TEST(Ombrevo, BrightestLevelsFillTheTopBitsOfTheirBytes) {
  struct Case {
    uint8_t pixel;
    uint8_t bytes[4];  // lowest first: red, green, blue, 0
  };
  const Case cases[] = {{0x00, {0, 0, 0, 0}},
                        {0xFF, {0xC0, 0xE0, 0xE0, 0}},
                        {0xC0, {0xC0, 0, 0, 0}},
                        {0x38, {0, 0xE0, 0, 0}},
                        {0x07, {0, 0, 0xE0, 0}}};
  for (const Case& c : cases) {
    ExactBuffer<uint8_t> src(std::vector<uint8_t>{c.pixel});
    ExactBuffer<uint32_t> dst(0, 0);
    TransClr(src.data(), 1, dst.data());
    for (int b = 0; b < 4; ++b) EXPECT_EQ((dst[0] >> (8 * b)) & 0xFF, c.bytes[b]) << int(c.pixel);
  }
}

TEST(Ombrevo, NoPixelsWriteNothing) {
  // The buffers have four real elements, so a stray write shows up as a changed fill value.
  ExactBuffer<uint8_t> src(0, 3, 0xFF);
  ExactBuffer<uint32_t> dst(0, 3, 0x12345678);
  EXPECT_EQ(TransClr(src.data(), 0, dst.data()), 0);
  EXPECT_EQ(TransMono(src.data(), -4, dst.data()), 0);
  EXPECT_EQ(dst.values(), std::vector<uint32_t>(4, 0x12345678));
}

}  // namespace
