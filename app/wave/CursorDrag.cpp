/*
 * Turns mouse positions into cursor drags through a set of flags: a press sets them from where it
 * lands, a move reads them to shift a cursor or choose the hover pointer, and a release clears
 * them. The area starts 25 pixels in and measures 300 by 200 at zoom 1. In split view the upper
 * half belongs to cursors 1 and 2, the lower to 3 and 4.
 */
#include "wave/CursorDrag.h"

#include <cmath>

namespace tv {
namespace {

// Strictly within 3 pixels.
bool Near(double p, double c) { return c - 3 < p && p < c + 3; }

// At zoom 1 the halves part at y = 125; a press exactly there counts as lower.
double SplitLine(double z) { return static_cast<double>(static_cast<float>(100 * z + 25)); }

}  // namespace

void CursorMouseDown(const WaveCursors& k, CursorDragFlags& f, bool split, double z, double x, double y) {
  const bool upper = !split || y < SplitLine(z);
  if (k.XOn) {
    if (upper) {
      // The first match wins: with X1 at 100 and X2 at 102, a press at 101 takes X1.
      if (Near(x, k.X1)) f.DragX1 = true;
      else if (Near(x, k.X2)) f.DragX2 = true;
    } else {
      if (Near(x, k.X3)) f.DragX3 = true;
      else if (Near(x, k.X4)) f.DragX4 = true;
    }
  }
  if (k.YOn) {
    if (upper) {
      if (Near(y, k.Y1)) f.DragY1 = true;
      else if (Near(y, k.Y2)) f.DragY2 = true;
    } else {
      if (Near(y, k.Y3)) f.DragY3 = true;
      else if (Near(y, k.Y4)) f.DragY4 = -1;
    }
  }
}

CursorMoveResult CursorMouseMove(WaveCursors& k, const CursorDragFlags& f, bool split, double z, double x, double y) {
  if (!k.XOn && !k.YOn) return {};
  // A 16-bit cursor takes the nearest whole pixel; a position far outside stops at the 16-bit end
  // (the next draw clamps it into its area anyway).
  auto whole = [](double v) {
    const double r = std::nearbyint(v);
    // NaN fails r == r and becomes 0, since casting it would be undefined.
    return static_cast<std::int16_t>(r < -32768 ? -32768 : (r > 32767 ? 32767 : (r == r ? r : 0)));
  };
  // A press at a crossing can set both an X and a Y flag; the X cursor then moves and the Y cursor
  // stays.
  if (f.DragX1 || f.DragX2) {
    (f.DragX1 ? k.X1 : k.X2) = x;
    return {PointerSizeWE, true};
  }
  if (f.DragX3 || f.DragX4) {
    (f.DragX3 ? k.X3 : k.X4) = x;
    return {PointerSizeWE, true};
  }
  if (f.DragY1 || f.DragY2) {
    if (f.DragY1) k.Y1 = y;
    else k.Y2 = whole(y);
    return {PointerSizeNS, true};
  }
  if (f.DragY3 || f.DragY4) {
    if (f.DragY3) k.Y3 = y;
    else k.Y4 = whole(y);
    return {PointerSizeNS, true};
  }
  const bool inWidth = 25 < x && x < 300 * z + 25;
  if (k.YOn && inWidth && (Near(y, k.Y1) || Near(y, k.Y2) || (split && (Near(y, k.Y3) || Near(y, k.Y4)))))
    return {PointerSizeNS, false};
  if (k.XOn) {
    const bool nearUpper = Near(x, k.X1) || Near(x, k.X2);
    const bool nearLower = Near(x, k.X3) || Near(x, k.X4);
    if ((!split && 25 < y && y < 200 * z + 25 && nearUpper) || (split && 25 < y && y < 100 * z + 25 && nearUpper) ||
        (split && 100 * z + 25 < y && y < 200 * z + 25 && nearLower))
      return {PointerSizeWE, false};
  }
  return {};
}

void CursorMouseUp(CursorDragFlags& f) { f = CursorDragFlags{}; }

}  // namespace tv
