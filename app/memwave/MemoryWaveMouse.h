#pragma once
// The mouse on a Memory Wave screen: grabbing cursors, dragging the CH1 and CH2 traces (offset
// vertically, delay horizontally) and logic rows (to another of the 16 row slots), and the
// pointer over cursors and traces. Functions of the item and the window's state; the window
// recomputes and redraws as the result says.

#include <cstdint>

#include "memwave/MemoryWaveCursors.h"
#include "model/MemoryWaveItem.h"
#include "memwave/ScreenData.h"

namespace tv {

struct MemoryWaveDrag {
  bool DragCursorX1 = false, DragCursorX2 = false, DragCursorY1 = false, DragCursorY2 = false;
  bool DragCursorX1Lower = false, DragCursorX2Lower = false, DragCursorY1Lower = false, DragCursorY2Lower = false;
  bool DragCh1 = false, DragCh2 = false, DragLa = false;
  float DragStartX = 0, DragStartY = 0;
  double DragStartDelay = 0;
  float DragStartCh1Offset = 0, DragStartCh2Offset = 0;

  bool Dragging() const { return DragCh1 || DragCh2 || DragLa; }
};

enum class MemoryWavePointer { Unchanged, Default, SizeNS, SizeWE, OverTrace, Dragging };

struct MouseOutcome {
  MemoryWavePointer pointer = MemoryWavePointer::Unchanged;
  int recompute = -1;    // the channel to recompute (0 CH1, 1 CH2, 3 all), -1 none
  bool refresh = false;  // redraw the screen
  bool modified = false; // the Data Sheet changed
};

MouseOutcome MemoryWaveMouseDown(const MemoryWaveItem& item, const MemoryWaveCursors& cursors, MemoryWaveDrag& drag,
                                 const HitState& hit, double zoom, float x, float y);
MouseOutcome MemoryWaveMouseMove(MemoryWaveItem& item, MemoryWaveCursors& cursors, MemoryWaveDrag& drag, HitState& hit,
                                 double zoom, float x, float y);
void MemoryWaveMouseUp(MemoryWaveDrag& drag, HitState& hit);

// The logic row slot (instrument row units, 42..222 in steps of 12) for the pointer at picture y.
std::int16_t LaRowSlot(double zoom, float y);

}  // namespace tv
