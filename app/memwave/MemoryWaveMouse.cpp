/*
 * Turns presses, moves and releases into changes of the item and the cursors. A move with nothing
 * held records in HitState which trace is under the pointer; the press does no hit test of its own
 * but reads that record, so a move has to come before it. The press stores the starting delay,
 * offset and pointer position, later moves apply the whole travel to those starting values, and
 * the release clears the flags. The returned MouseOutcome tells the window what to recompute and
 * redraw.
 */
#include "memwave/MemoryWaveMouse.h"

#include <algorithm>

#include "link/SystemData.h"
#include "memwave/MemoryWaveRender.h"

namespace tv {

namespace {

bool Alt(const MemoryWaveItem& item) { return item.TriggerMode == QLatin1String("ALTERNATION"); }

// Both ends are open: a cursor at 50 is caught at 47.5 and 52.5, but not at exactly 47 or 53.
bool Near(double v, double c) { return c - 3 < v && v < c + 3; }

struct Bounds {
  float right, bottom, middle;  // GR, GB, GM in single precision, as the pointer is compared
};
Bounds BoundsAt(double z) {
  return {static_cast<float>(25 + 300 * z), static_cast<float>(25 + 200 * z), static_cast<float>(25 + 100 * z)};
}

MemoryWavePointer Hover(const MemoryWaveItem& item, HitState& hit, double z, float x, float y) {
  const Bounds b = BoundsAt(z);
  // Outside the graticule the last hit stays: a press there still drags what was last under it.
  if (x < 25 || x > b.right || y < 25 || y > b.bottom) return MemoryWavePointer::Default;
  HitTestChannels(item, z, x, y, hit);
  return (hit.HitCh1 || hit.HitCh2 || hit.HitLa) ? MemoryWavePointer::OverTrace : MemoryWavePointer::Default;
}

}  // namespace

std::int16_t LaRowSlot(double zoom, float y) {
  // Takes the zoom out around the 25-pixel margin. The zoom is used as given, so it must not be 0;
  // the mouse move passes it already clamped.
  const long m = RoundEven((y - 25) / zoom + 25);
  // Counts slots upward from the lowest, 222. At zoom 1, y = 100 is 122 / 12 = 10.17 slots up,
  // rounded to 10, so the row becomes 102.
  long row = 222 - 12 * RoundEven((222 - m) / 12.0);
  if (row > 222) row = 222;
  if (row < 42) row = 42;
  return static_cast<std::int16_t>(row);
}

// Cursor and trace grabs are not exclusive: one press can set an X flag, a Y flag and a trace
// flag. The move then settles it, a trace drag going before cursors and X before Y. Where two
// cursors of a pair overlap, the first is taken.
MouseOutcome MemoryWaveMouseDown(const MemoryWaveItem& item, const MemoryWaveCursors& k, MemoryWaveDrag& d,
                                 const HitState& hit, double zoom, float x, float y) {
  const double z = ClampZoom(zoom);
  const bool split = item.SplitDisplay;
  const bool lower = split && !(y < BoundsAt(z).middle);
  if (k.CursorXOn) {
    const double a = lower ? k.CursorX1Lower : k.CursorX1, b = lower ? k.CursorX2Lower : k.CursorX2;
    if (Near(x, a)) (lower ? d.DragCursorX1Lower : d.DragCursorX1) = true;
    else if (Near(x, b)) (lower ? d.DragCursorX2Lower : d.DragCursorX2) = true;
  }
  if (k.CursorYOn) {
    const double a = lower ? k.CursorY1Lower : k.CursorY1;
    const double b = lower ? static_cast<double>(k.CursorY2Lower) : k.CursorY2;
    if (Near(y, a)) (lower ? d.DragCursorY1Lower : d.DragCursorY1) = true;
    else if (Near(y, b)) (lower ? d.DragCursorY2Lower : d.DragCursorY2) = true;
  }
  double delay;
  // The flags are from the last hover. CH1 goes before CH2, and both before the logic rows, which
  // cannot be grabbed in split display.
  if (hit.HitCh1) {
    d.DragCh1 = true;
    d.DragStartCh1Offset = item.Ch1Offset;
    delay = (split || Alt(item)) ? item.AltCh1Delay : item.Delay;
  } else if (hit.HitCh2) {
    d.DragCh2 = true;
    d.DragStartCh2Offset = item.Ch2Offset;
    delay = (split || Alt(item)) ? item.AltCh2Delay : item.Delay;
  } else if (hit.HitLa && !split) {
    d.DragLa = true;
    delay = Alt(item) ? item.AltCh2Delay : item.Delay;
  } else {
    // Any cursor flags set above remain. Cursor moves need no starting point, as they take the
    // pointer position itself.
    return {};
  }
  d.DragStartDelay = delay;
  d.DragStartX = x;
  d.DragStartY = y;
  MouseOutcome out;
  out.pointer = MemoryWavePointer::Dragging;
  return out;
}

// Handles three states in this order: a trace or logic row being dragged, a cursor being dragged,
// and plain hovering. Cursor positions are stored as they come, even outside the grid; DrawCursors
// clamps them at the redraw.
MouseOutcome MemoryWaveMouseMove(MemoryWaveItem& item, MemoryWaveCursors& k, MemoryWaveDrag& d, HitState& hit,
                                 double zoom, float x, float y) {
  const double z = ClampZoom(zoom);
  const Bounds b = BoundsAt(z);
  const bool split = item.SplitDisplay;
  MouseOutcome out;
  if (!d.Dragging()) {
    if (k.CursorXOn || k.CursorYOn) {
      out.refresh = true;
      if (d.DragCursorX1 || d.DragCursorX2) {
        (d.DragCursorX1 ? k.CursorX1 : k.CursorX2) = x;
        out.pointer = MemoryWavePointer::SizeWE;
      } else if (d.DragCursorX1Lower || d.DragCursorX2Lower) {
        (d.DragCursorX1Lower ? k.CursorX1Lower : k.CursorX2Lower) = x;
        out.pointer = MemoryWavePointer::SizeWE;
      } else if (d.DragCursorY1 || d.DragCursorY2) {
        (d.DragCursorY1 ? k.CursorY1 : k.CursorY2) = y;
        out.pointer = MemoryWavePointer::SizeNS;
      } else if (d.DragCursorY1Lower || d.DragCursorY2Lower) {
        if (d.DragCursorY1Lower) k.CursorY1Lower = y;
        else k.CursorY2Lower = static_cast<std::int16_t>(std::clamp<long>(RoundEven(y), -32768, 32767));
        out.pointer = MemoryWavePointer::SizeNS;
      } else {
        // No cursor is held, so only the pointer shape changes. Near a cursor Hover is skipped and
        // the hit record stays as it was.
        out.refresh = false;
        const bool inX = 25 < x && x < b.right;
        if (k.CursorYOn && inX &&
            (Near(y, k.CursorY1) || Near(y, k.CursorY2) ||
             (split && (Near(y, k.CursorY1Lower) || Near(y, k.CursorY2Lower)))))
          out.pointer = MemoryWavePointer::SizeNS;
        else if (k.CursorXOn && !split && 25 < y && y < b.bottom && (Near(x, k.CursorX1) || Near(x, k.CursorX2)))
          out.pointer = MemoryWavePointer::SizeWE;
        else if (k.CursorXOn && split && 25 < y && y < b.middle && (Near(x, k.CursorX1) || Near(x, k.CursorX2)))
          out.pointer = MemoryWavePointer::SizeWE;
        else if (k.CursorXOn && split && b.middle < y && y < b.bottom &&
                 (Near(x, k.CursorX1Lower) || Near(x, k.CursorX2Lower)))
          out.pointer = MemoryWavePointer::SizeWE;
        else
          out.pointer = Hover(item, hit, z, x, y);
      }
      return out;
    }
    out.pointer = Hover(item, hit, z, x, y);
    return out;
  }
  // A drag: the travel from the press, in graticule points (25 a division).
  out.modified = true;
  out.refresh = true;
  // Measured from the press, not from the previous move, so rounding does not add up over a long
  // drag.
  const double dx = (x - d.DragStartX) / z, dy = (y - d.DragStartY) / z;
  const bool alt = Alt(item);
  // Once the pointer leaves the grid sideways the delay keeps its last value, while the offset may
  // still follow.
  const bool across = 25 <= x && x <= b.right;
  if (d.DragCh1 || d.DragCh2) {
    const bool ch1 = d.DragCh1;
    const float voltDiv = ch1 ? item.Ch1VoltDiv : item.Ch2VoltDiv;
    const float start = ch1 ? d.DragStartCh1Offset : d.DragStartCh2Offset;
    float& offset = ch1 ? item.Ch1Offset : item.Ch2Offset;
    // Under ALTERNATION each channel has its half and its own time base.
    const bool down = alt ? (ch1 ? 25 <= y && y <= b.middle : b.middle <= y && y <= b.bottom) : (25 <= y && y <= b.bottom);
    // Picture y grows downward, hence the minus. At 2 V/div, 50 points down lower the offset by 50
    // · 2 / 25 = 4 V, or 8 V under ALTERNATION, where a division is half as high.
    if (down) offset = static_cast<float>(start - dy * voltDiv * (alt ? 2 : 1) / 25);
    if (across) {
      if (alt) (ch1 ? item.AltCh1Delay : item.AltCh2Delay) = d.DragStartDelay - dx * (ch1 ? item.AltCh1TimeDiv : item.AltCh2TimeDiv) / 25;
      else item.Delay = d.DragStartDelay - dx * item.TimeDiv / 25;
    }
    // Without ALTERNATION both channels share one delay, so moving either trace shifts everything.
    out.recompute = alt ? (ch1 ? 0 : 1) : 3;
    return out;
  }
  // The row table is part of the encoded SystemData, so it is decoded, changed and encoded back at
  // each move.
  SystemData sd = DecodeSystemData(item.SystemData);
  // Hover does not run during a drag, so the channel stays the one hit before the press. The
  // fallback keeps the index within the 16 rows.
  const std::uint8_t ch = hit.HitLaChannel < 16 ? hit.HitLaChannel : 0;
  sd.LaSelected = ch;
  // The row snaps to the slot nearest the pointer. Nothing stops two channels from sharing a slot.
  sd.LaRows[ch] = LaRowSlot(z, y);
  item.SystemData = EncodeSystemData(sd);
  if (across) item.Delay = d.DragStartDelay - dx * item.TimeDiv / 25;
  out.recompute = 3;
  return out;
}

// The hits are cleared too, so a second press grabs no trace until a move has hovered over one
// again.
void MemoryWaveMouseUp(MemoryWaveDrag& d, HitState& hit) {
  d.DragCursorX1 = d.DragCursorX2 = d.DragCursorY1 = d.DragCursorY2 = false;
  d.DragCursorX1Lower = d.DragCursorX2Lower = d.DragCursorY1Lower = d.DragCursorY2Lower = false;
  d.DragCh1 = d.DragCh2 = d.DragLa = false;
  hit.HitCh1 = hit.HitCh2 = hit.HitLa = false;
}

}  // namespace tv
