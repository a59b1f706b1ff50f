#pragma once
// The instrument's 320 x 234 screen as ":LCD:DATA?" sends it: one byte a pixel, row 0 on top.
// A pixel byte holds three colour levels: red in bits 7-6 (0..3), green in bits 5-3 (0..7), blue
// in bits 2-0 (0..7). The screen draws in the same colours as the PC's screen replicas: grey
// graticule, yellow CH1, cyan CH2, orange trigger marks on black.

#include <cstdint>
#include <string>

namespace tvemu {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 234;

constexpr std::uint8_t ScreenColour(int red, int green, int blue) {
  return static_cast<std::uint8_t>(((red & 3) << 6) | ((green & 7) << 3) | (blue & 7));
}

// The palette of the screen: each the nearest the three levels can come to the replica's colour.
namespace palette {
constexpr std::uint8_t kBlack = ScreenColour(0, 0, 0);
constexpr std::uint8_t kGrid = ScreenColour(3, 6, 6);     // grey (192, 192, 192)
constexpr std::uint8_t kCh1 = ScreenColour(3, 7, 0);      // yellow
constexpr std::uint8_t kCh2 = ScreenColour(0, 7, 7);      // cyan
constexpr std::uint8_t kTrigger = ScreenColour(3, 4, 0);  // orange (255, 128, 0): logo, trigger marks
constexpr std::uint8_t kText = ScreenColour(3, 7, 7);     // white
constexpr std::uint8_t kRun = ScreenColour(0, 7, 0);      // green
constexpr std::uint8_t kStop = ScreenColour(3, 0, 0);     // red
}  // namespace palette

// The graticule: 12 x 8 divisions of 25 pixels, its top left corner at (kGridLeft, kGridTop).
constexpr int kGridLeft = 9;
constexpr int kGridTop = 17;
constexpr int kGridWidth = 300;
constexpr int kGridHeight = 200;

// Height of a text line of the screen's font, and the advance of one character.
constexpr int kGlyphHeight = 7;
constexpr int kGlyphAdvance = 6;

// A screen being drawn; everything outside the screen is cut off.
class ScreenCanvas {
 public:
  ScreenCanvas() : pixels_(static_cast<std::size_t>(kScreenWidth * kScreenHeight), '\0') {}

  void Put(int x, int y, std::uint8_t colour);
  std::uint8_t At(int x, int y) const;
  // Both ends included.
  void HorizontalLine(int x0, int x1, int y, std::uint8_t colour);
  void VerticalLine(int x, int y0, int y1, std::uint8_t colour);
  // `text` in the screen's 5 x 7 font, its top left corner at (x, y); characters the font lacks
  // leave a gap. Returns the x after the last character.
  int Text(int x, int y, const std::string& text, std::uint8_t colour);

  // The graticule: frame, dotted division lines, centre lines with their ticks.
  void Graticule(std::uint8_t colour);
  // One trace from screen samples: two rows per column for `columns` columns, row 0 at the
  // graticule's top, each column joined to the one before as the vector display does; rows off
  // the graticule are cut at its edge.
  void Trace(const unsigned char* rows, int columns, std::uint8_t colour);

  const std::string& Bytes() const { return pixels_; }

 private:
  std::string pixels_;
};

// A scale as the screen shows it: three significant digits with a unit prefix ("500mV",
// "1.00V", "2.50us").
std::string ScaleText(double value, const char* unit);

}  // namespace tvemu
