#pragma once
// Picking and dragging the cursors of a Wave window with the mouse, as functions of the cursor
// state: a press picks, a move drags the picked cursor or chooses the hover pointer, a release
// ends every drag.

#include <cstdint>

#include "wave/WaveRender.h"

namespace tv {

struct CursorDragFlags {
  bool DragX1 = false, DragX2 = false, DragX3 = false, DragX4 = false;
  bool DragY1 = false, DragY2 = false, DragY3 = false;
  std::int16_t DragY4 = 0;  // -1 while dragged
};

// The program-wide pointer numbers (MouseControl): default, north-south and west-east arrows.
enum CursorPointer : int { PointerDefault = 0, PointerSizeNS = 7, PointerSizeWE = 9 };

void CursorMouseDown(const WaveCursors& cursors, CursorDragFlags& flags, bool split, double zoom, double x, double y);

struct CursorMoveResult {
  int pointer = PointerDefault;
  bool redraw = false;  // a cursor moved
};
CursorMoveResult CursorMouseMove(WaveCursors& cursors, const CursorDragFlags& flags, bool split, double zoom,
                                 double x, double y);

void CursorMouseUp(CursorDragFlags& flags);

}  // namespace tv
