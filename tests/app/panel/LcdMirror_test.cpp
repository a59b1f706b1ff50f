// The mirror's frame check and painter, without a window.
#include <gtest/gtest.h>

#include <QImage>

#include "panel/LcdMirror.h"
#include "support/EmulatorLink.h"

namespace {

using tv::FrameOutcome;
using tv::LcdFrame;

// Checks the two halves of the mirror separately: taking a reply into the held frame, and painting
// a frame as a picture. A frame is 320 x 234 = 74880 bytes, one per pixel, row after row. Only a
// reply of exactly that length may replace the held frame, so the painter keeps the last whole
// image after a failed read.
class LcdMirror : public ::testing::Test {
 protected:
  void SetUp() override { tvtest::EnsureApplication(); }
};

TEST_F(LcdMirror, OnlyAWholeImageReplacesTheHeldFrame) {
  std::vector<std::uint8_t> reply(tv::kLcdBufferSize, 0x5A);
  struct Case {
    const char* name;
    tv::LcdImageRead read;
    std::size_t available;
    FrameOutcome outcome;
  };
  // The length is judged before the failure flag: a count far over gives Oversize even though the
  // read failed. A count of 74880 is still Short when only 100 bytes are available.
  const Case cases[] = {
      {"whole", {true, 74880, false}, reply.size(), FrameOutcome::Whole},
      {"short", {true, 74879, false}, reply.size(), FrameOutcome::Short},
      {"empty", {true, 0, false}, reply.size(), FrameOutcome::Short},
      {"one byte over", {true, 74881, false}, reply.size(), FrameOutcome::Oversize},
      {"far over, failed", {false, 1 << 30, false}, reply.size(), FrameOutcome::Oversize},
      {"failed", {false, 0, false}, reply.size(), FrameOutcome::Failed},
      {"late", {false, 0, true}, reply.size(), FrameOutcome::TimedOut},
      {"buffer smaller than the count", {true, 74880, false}, 100, FrameOutcome::Short},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LcdFrame held{};
    // A marker unlike the reply's 0x5A, so one byte tells whether the frame was replaced.
    held[0] = 7;
    EXPECT_EQ(tv::TakeLcdFrame(c.read, reply.data(), c.available, held), c.outcome);
    if (c.outcome == FrameOutcome::Whole) EXPECT_EQ(held[0], 0x5A);
    else EXPECT_EQ(held[0], 7);
  }
}

TEST_F(LcdMirror, EachPixelShowsItsBytesColourAtNaturalAndDoubleSize) {
  LcdFrame frame{};
  for (int r = 0; r < tv::kLcdHeight; ++r)
    for (int c = 0; c < tv::kLcdWidth; ++c) frame[static_cast<size_t>(r * 320 + c)] = static_cast<std::uint8_t>(r * 7 + c * 13);
  // Row 5, column 9, with all bits set: the brightest value each colour can take.
  frame[5 * 320 + 9] = 0xFF;
  const QImage one = tv::PaintLcdFrame(frame, true, 0);
  ASSERT_EQ(one.size(), QSize(320, 234));
  for (int r = 0; r < tv::kLcdHeight; r += 13)
    for (int c = 0; c < tv::kLcdWidth; c += 7) {
      // The top two bits are red, the next three green and the low three blue, each moved to the
      // top of its channel. So 0xFF gives 0xC0, 0xE0, 0xE0.
      const std::uint32_t p = frame[static_cast<size_t>(r * 320 + c)];
      const QRgb want = qRgb(static_cast<int>(((p >> 6) & 3) << 6), static_cast<int>(((p >> 3) & 7) << 5),
                             static_cast<int>((p & 7) << 5));
      ASSERT_EQ(one.pixel(c, r), want) << c << "," << r;
    }
  EXPECT_EQ(one.pixel(9, 5), qRgb(0xC0, 0xE0, 0xE0));

  const QImage two = tv::PaintLcdFrame(frame, false, 1);
  ASSERT_EQ(two.size(), QSize(640, 468));
  // Doubled, column 9 of row 5 covers x 18 to 19 and y 10 to 11.
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) EXPECT_EQ(two.pixel(18 + dx, 10 + dy), qRgb(0xC0, 0xE0, 0xE0));
  // x 20 belongs to column 10, whose byte is 5 * 7 + 10 * 13 = 165, so a block drawn too wide
  // would show here.
  EXPECT_NE(two.pixel(20, 10), qRgb(0xC0, 0xE0, 0xE0));
  // The mono conversion is the same as the colour one.
  EXPECT_EQ(two.scaled(320, 234), one);

  // Zeros paint black.
  const QImage black = tv::PaintLcdFrame(LcdFrame{}, true, 0);
  EXPECT_EQ(black.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(black.pixel(319, 233), qRgb(0, 0, 0));
}

}  // namespace
