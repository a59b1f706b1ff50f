/*
 * Draws the instrument's screen into a byte buffer and formats the scale texts shown on it. Lines,
 * text, graticule and traces all reach the buffer through Put, which drops pixels outside the
 * screen, so the drawing code needs no bounds checks of its own. Later drawing overwrites earlier
 * drawing, so the order of calls decides what stays visible where a trace crosses the graticule.
 * ScaleText stands apart from the canvas and only builds a string.
 */
#include "ScreenImage.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace tvemu {
namespace {

struct Glyph {
  char c;
  std::array<std::uint8_t, kGlyphHeight> rows;  // bit 4 is the leftmost of five columns
};

// The screen's font: the characters its texts use.
constexpr Glyph kFont[] = {
    {'0', {0b01110, 0b10001, 0b10011, 0b10101, 0b11001, 0b10001, 0b01110}},
    {'1', {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'2', {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b11111}},
    {'3', {0b11111, 0b00010, 0b00100, 0b00010, 0b00001, 0b10001, 0b01110}},
    {'4', {0b00010, 0b00110, 0b01010, 0b10010, 0b11111, 0b00010, 0b00010}},
    {'5', {0b11111, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}},
    {'6', {0b00110, 0b01000, 0b10000, 0b11110, 0b10001, 0b10001, 0b01110}},
    {'7', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b01000, 0b01000}},
    {'8', {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b01110}},
    {'9', {0b01110, 0b10001, 0b10001, 0b01111, 0b00001, 0b00010, 0b01100}},
    {'A', {0b01110, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'B', {0b11110, 0b10001, 0b10001, 0b11110, 0b10001, 0b10001, 0b11110}},
    {'C', {0b01110, 0b10001, 0b10000, 0b10000, 0b10000, 0b10001, 0b01110}},
    {'D', {0b11100, 0b10010, 0b10001, 0b10001, 0b10001, 0b10010, 0b11100}},
    {'E', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b11111}},
    {'F', {0b11111, 0b10000, 0b10000, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'G', {0b01110, 0b10001, 0b10000, 0b10111, 0b10001, 0b10001, 0b01111}},
    {'H', {0b10001, 0b10001, 0b10001, 0b11111, 0b10001, 0b10001, 0b10001}},
    {'I', {0b01110, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b01110}},
    {'K', {0b10001, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010, 0b10001}},
    {'L', {0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b10000, 0b11111}},
    {'M', {0b10001, 0b11011, 0b10101, 0b10101, 0b10001, 0b10001, 0b10001}},
    {'N', {0b10001, 0b10001, 0b11001, 0b10101, 0b10011, 0b10001, 0b10001}},
    {'O', {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'P', {0b11110, 0b10001, 0b10001, 0b11110, 0b10000, 0b10000, 0b10000}},
    {'R', {0b11110, 0b10001, 0b10001, 0b11110, 0b10100, 0b10010, 0b10001}},
    {'S', {0b01111, 0b10000, 0b10000, 0b01110, 0b00001, 0b00001, 0b11110}},
    {'T', {0b11111, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}},
    {'U', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}},
    {'V', {0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01010, 0b00100}},
    {'W', {0b10001, 0b10001, 0b10001, 0b10101, 0b10101, 0b10101, 0b01010}},
    {'X', {0b10001, 0b10001, 0b01010, 0b00100, 0b01010, 0b10001, 0b10001}},
    {'Y', {0b10001, 0b10001, 0b10001, 0b01010, 0b00100, 0b00100, 0b00100}},
    {'Z', {0b11111, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}},
    {'k', {0b10000, 0b10000, 0b10010, 0b10100, 0b11000, 0b10100, 0b10010}},
    {'m', {0b00000, 0b00000, 0b11010, 0b10101, 0b10101, 0b10001, 0b10001}},
    {'n', {0b00000, 0b00000, 0b10110, 0b11001, 0b10001, 0b10001, 0b10001}},
    {'s', {0b00000, 0b00000, 0b01110, 0b10000, 0b01110, 0b00001, 0b11110}},
    {'u', {0b00000, 0b00000, 0b10001, 0b10001, 0b10001, 0b10011, 0b01101}},
    {'.', {0b00000, 0b00000, 0b00000, 0b00000, 0b00000, 0b01100, 0b01100}},
    {'-', {0b00000, 0b00000, 0b00000, 0b11111, 0b00000, 0b00000, 0b00000}},
    {':', {0b00000, 0b01100, 0b01100, 0b00000, 0b01100, 0b01100, 0b00000}},
    {'/', {0b00000, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b00000}},
};

// The match is case-sensitive, and a character without an entry gives nullptr. The space has no
// entry either: Text gets its blank from that gap.
const Glyph* FindGlyph(char c) {
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

}  // namespace

void ScreenCanvas::Put(int x, int y, std::uint8_t colour) {
  if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight)
    pixels_[static_cast<std::size_t>(y * kScreenWidth + x)] = static_cast<char>(colour);
}

std::uint8_t ScreenCanvas::At(int x, int y) const {
  if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) return palette::kBlack;
  return static_cast<std::uint8_t>(pixels_[static_cast<std::size_t>(y * kScreenWidth + x)]);
}

void ScreenCanvas::HorizontalLine(int x0, int x1, int y, std::uint8_t colour) {
  for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Put(x, y, colour);
}

void ScreenCanvas::VerticalLine(int x, int y0, int y1, std::uint8_t colour) {
  for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) Put(x, y, colour);
}

int ScreenCanvas::Text(int x, int y, const std::string& text, std::uint8_t colour) {
  for (char c : text) {
    if (const Glyph* g = FindGlyph(c)) {
      for (int r = 0; r < kGlyphHeight; ++r)
        for (int b = 0; b < 5; ++b)
          if (g->rows[static_cast<std::size_t>(r)] & (0b10000 >> b)) Put(x + b, y + r, colour);
    }
    // Advances for missing characters too. The step is five columns plus one blank, so three
    // characters starting at x = 10 return 28. Only set bits are painted, so the background shows
    // through the rest of the cell.
    x += kGlyphAdvance;
  }
  return x;
}

void ScreenCanvas::Graticule(std::uint8_t colour) {
  // The edges work out to x 9 to 309 and y 17 to 217, with the centre at (159, 117). Both end
  // lines are drawn, so the frame covers 301 by 201 pixels.
  constexpr int l = kGridLeft, t = kGridTop, r = kGridLeft + kGridWidth, b = kGridTop + kGridHeight;
  constexpr int cx = l + kGridWidth / 2, cy = t + kGridHeight / 2;
  HorizontalLine(l, r, t, colour);
  HorizontalLine(l, r, b, colour);
  VerticalLine(l, t, b, colour);
  VerticalLine(r, t, b, colour);
  // Dotted division lines, a dot every fifth pixel.
  for (int y = t + 25; y < b; y += 25)
    for (int x = l; x <= r; x += 5) Put(x, y, colour);
  // Stepping from the left edge by 25 gives x = 34, 59 and so on to 284. The sixth line falls on
  // the centre, 159, so the centre line needs no drawing of its own.
  for (int x = l + 25; x < r; x += 25)
    for (int y = t; y <= b; y += 5) Put(x, y, colour);
  // Ticks: a fifth of a division along the centre lines and inside the frame.
  for (int x = l; x <= r; x += 5) {
    // The pixels on either side of the centre line join its dot at the same x to form a tick three
    // pixels long.
    for (int y : {t + 1, cy - 1, cy + 1, b - 1}) Put(x, y, colour);
  }
  for (int y = t; y <= b; y += 5) {
    for (int x : {l + 1, cx - 1, cx + 1, r - 1}) Put(x, y, colour);
  }
}

// The caller's array must hold two bytes for each column drawn. At most 301 columns are drawn, the
// last on the right edge of the frame, and a larger count is ignored beyond that.
void ScreenCanvas::Trace(const unsigned char* rows, int columns, std::uint8_t colour) {
  auto screenRow = [](int row) { return kGridTop + std::clamp(row, 0, kGridHeight); };
  int previous = -1;
  for (int c = 0; c < columns && c <= kGridWidth; ++c) {
    const int a = screenRow(rows[2 * c]), b = screenRow(rows[2 * c + 1]);
    int lo = std::min(a, b), hi = std::max(a, b);
    // Stretches the column to the last row of the one before, so that steep edges leave no gap. If
    // one column ends at screen row 37 and the next spans 67 to 77, the line runs from 37 to 77.
    // The first column has no predecessor, which -1 marks.
    if (previous >= 0) {
      lo = std::min(lo, previous);
      hi = std::max(hi, previous);
    }
    VerticalLine(kGridLeft + c, lo, hi, colour);
    previous = b;
  }
}

std::string ScaleText(double value, const char* unit) {
  struct Prefix {
    double factor;
    const char* name;
  };
  static constexpr Prefix kPrefixes[] = {{1, ""}, {1e-3, "m"}, {1e-6, "u"}, {1e-9, "n"}};
  const double magnitude = std::fabs(value);
  // Rounded to three significant digits first, so 999.7m reads "1.00" of the next prefix.
  double rounded = magnitude;
  if (magnitude > 0) {
    // The step is the weight of the third significant digit. For 0.9997 the logarithm rounds down
    // to -1, the step is 0.001, and 999.7 steps round to 1000, giving 1. The logarithm of zero is
    // not finite, hence the test above.
    const double step = std::pow(10.0, std::floor(std::log10(magnitude)) - 2);
    rounded = std::round(magnitude / step) * step;
  }
  const Prefix* p = &kPrefixes[0];
  // Takes the largest prefix that does not exceed the value; the small tolerance keeps a rounding
  // error just below 1 from selecting the next smaller one. Values too small for every entry keep
  // the last, so 5e-10 reads 0.50 with "n".
  for (const Prefix& candidate : kPrefixes) {
    p = &candidate;
    if (rounded >= candidate.factor * (1 - 1e-9)) break;
  }
  // Zero matches no factor and would otherwise end up with the smallest prefix.
  if (rounded == 0) p = &kPrefixes[0];
  const double m = rounded / p->factor;
  // Keeps three digits in total: 500, 25.0, 2.50. The margins stop a value a hair under 100 or 10
  // from printing one decimal too many.
  const int decimals = m >= 100 - 1e-6 ? 0 : m >= 10 - 1e-7 ? 1 : 2;
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, m, std::chars_format::fixed, decimals);
  // Reached when the number does not fit the 32 characters, as with 1e40.
  if (ec != std::errc()) return "?";
  return (value < 0 && rounded > 0 ? "-" : "") + std::string(buf, end) + p->name + unit;
}

}  // namespace tvemu
