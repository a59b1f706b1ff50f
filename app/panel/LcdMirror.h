#pragma once
// The screen mirror's work apart from its window: checking one image reply and turning the held
// image into a picture at natural or doubled size (its export and printing are the picture
// output's, wave/PictureOutput.h). Every function here is called directly by the tests.

#include <QImage>
#include <QString>
#include <array>
#include <cstdint>

#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"


namespace tv {

constexpr int kLcdWidth = 320;
constexpr int kLcdHeight = 234;
static_assert(kLcdWidth * kLcdHeight == kLcdImageSize);
// The window's image buffer: the 74,880 image bytes and one spare, so that a reply one byte too
// long is read whole and then refused instead of failing the link.
constexpr int kLcdBufferSize = kLcdImageSize + 1;

// LcdBytes: the last whole image; pixel (c, r) is byte r * 320 + c, row 0 on top.
using LcdFrame = std::array<std::uint8_t, kLcdImageSize>;

enum class FrameOutcome {
  Whole,     // a complete image: taken into the held frame
  Short,     // fewer bytes than an image
  Oversize,  // more bytes than an image
  Failed,    // the read failed (the link has reported it)
  TimedOut,  // the reply never became ready
};

// Checks one reply at the edge: `data` holds `available` bytes of which the reply announced
// `count`. Only a read that succeeded with exactly 74,880 bytes replaces `held`; every other
// outcome leaves it as it was.
FrameOutcome TakeLcdFrame(const LcdImageRead& read, const std::uint8_t* data, std::size_t available, LcdFrame& held);

// The picture of `frame`: 320 x 234 at zoom 0, 640 x 468 at zoom 1 (each pixel 2 x 2), colours
// by the colour library (TransClr for a colour model, TransMono otherwise). Black when the
// library cannot be reached.
QImage PaintLcdFrame(const LcdFrame& frame, bool colourModel, int zoomOn);
// The same into an image of the right size that the caller keeps (no allocation per frame).
void PaintLcdFrameInto(const LcdFrame& frame, bool colourModel, int zoomOn, QImage& picture);

// A colour value of the colour library (red in the lowest byte) as an RGB pixel.
inline std::uint32_t ColourValueToRgb(std::uint32_t v) {
  return 0xFF000000u | ((v & 0xFFu) << 16) | (v & 0xFF00u) | ((v >> 16) & 0xFFu);
}

}  // namespace tv
