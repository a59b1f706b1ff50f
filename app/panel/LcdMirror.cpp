/*
 * Turns the instrument's image replies into pictures. TakeLcdFrame sorts a reply into one outcome
 * and copies its bytes into the held frame only when it is whole. PaintLcdFrameInto later converts
 * the held bytes to colours in a single library call and writes them out row by row, doubled when
 * zoomed.
 */
#include "panel/LcdMirror.h"

#include <QPainter>
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/LibraryLoader.h"

namespace tv {

FrameOutcome TakeLcdFrame(const LcdImageRead& read, const std::uint8_t* data, std::size_t available, LcdFrame& held) {
  if (read.timedOut) return FrameOutcome::TimedOut;
  // Tested before ok, so an overlong reply counts as Oversize even when the read also reports
  // failure.
  if (read.count > kLcdImageSize) return FrameOutcome::Oversize;
  if (!read.ok) return FrameOutcome::Failed;
  if (read.count < kLcdImageSize || available < static_cast<std::size_t>(kLcdImageSize) || !data)
    return FrameOutcome::Short;
  std::memcpy(held.data(), data, held.size());
  return FrameOutcome::Whole;
}

void PaintLcdFrameInto(const LcdFrame& frame, bool colourModel, int zoomOn, QImage& picture) {
  const int scale = zoomOn ? 2 : 1;
  const QSize size(kLcdWidth * scale, kLcdHeight * scale);
  if (picture.size() != size || picture.format() != QImage::Format_RGB32)
    picture = QImage(size, QImage::Format_RGB32);
  // LcdColours: the whole image converted by one call of the colour library.
  static thread_local std::vector<std::uint32_t> colours(kLcdImageSize);
  const bool converted = colourModel ? CallTransClr(frame.data(), kLcdImageSize, colours.data())
                                     : CallTransMono(frame.data(), kLcdImageSize, colours.data());
  // The buffer outlives the call, so without this a failed conversion would show colours of an
  // earlier frame.
  if (!converted) std::fill(colours.begin(), colours.end(), 0u);
  for (int r = 0; r < kLcdHeight; ++r) {
    const std::uint32_t* src = colours.data() + static_cast<std::size_t>(r) * kLcdWidth;
    auto* line = reinterpret_cast<std::uint32_t*>(picture.scanLine(r * scale));
    if (scale == 1) {
      for (int c = 0; c < kLcdWidth; ++c) line[c] = ColourValueToRgb(src[c]);
    } else {
      for (int c = 0; c < kLcdWidth; ++c) line[2 * c] = line[2 * c + 1] = ColourValueToRgb(src[c]);
      // Row r fills picture rows 2r and 2r + 1, so the last, 233, ends at row 467 of 468.
      std::memcpy(picture.scanLine(r * 2 + 1), line, static_cast<std::size_t>(picture.bytesPerLine()));
    }
  }
}

QImage PaintLcdFrame(const LcdFrame& frame, bool colourModel, int zoomOn) {
  QImage picture;
  PaintLcdFrameInto(frame, colourModel, zoomOn, picture);
  return picture;
}

}  // namespace tv
