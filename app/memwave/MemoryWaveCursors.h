#pragma once
// The cursor overlay of a Memory Wave screen: two X (time) and two Y (voltage) cursors, a second
// pair of each for the lower half of the split screen, their clamping into the graticule and the
// readouts of time, frequency and voltage beside them. The state belongs to one window and is
// never filed.

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/MemoryWaveItem.h"
#include "wave/WaveRender.h"

namespace tv {

struct MemoryWaveCursors {
  double CursorX1 = 50, CursorX2 = 295;
  double CursorY1 = 55, CursorY2 = 239;
  double CursorX1Lower = 74, CursorX2Lower = 270;
  double CursorY1Lower = 162.5;
  std::int16_t CursorY2Lower = 254;  // whole pixels
  bool CursorXOn = false, CursorYOn = false;

  // The positions a loading window starts from (the switches stay as they are).
  void SetDefaults();
};

// One readout line as printed: its text and place.
struct CursorReadout {
  QString text;
  int x = 0, y = 0;
  QRgb colour = 0;
};

// The readout lines of the cursors at `zoom` (DisplayCursorM's texts and places), in the colours
// of the item's display.
std::vector<CursorReadout> CursorReadouts(const MemoryWaveItem& item, double zoom, const MemoryWaveCursors& cursors);

// Prints the readouts on the canvas of the overlay (over the lines, transparent background).
void DisplayCursorM(ScreenCanvas& canvas, const MemoryWaveItem& item, double zoom, const MemoryWaveCursors& cursors);

// Clamps the cursors (the clamped values stay) and draws lines, markers and readouts over the
// picture, which already holds the grid and the traces.
void DrawCursors(QImage& picture, const MemoryWaveItem& item, double zoom, MemoryWaveCursors& cursors,
                 std::vector<DrawnText>* log = nullptr);

// Cursor positions from a picture of prevWidth × prevHeight to one of width × height; the
// 25-pixel margin stays. A previous size of 0 leaves the cursors where they are.
void RescaleCursors(MemoryWaveCursors& cursors, double prevWidth, double prevHeight, double width, double height);

}  // namespace tv
