#pragma once
// The settings strip across the top of a Memory Wave window: the volts/div rows of CH1 and CH2,
// the time/div row (or the two time bases under ALTERNATION) and Reset. The strip is laid out in
// twips as plain data from the item, so the places can be checked without a window; the window
// puts the result on its controls.

#include <QString>
#include <array>

#include "model/MemoryWaveItem.h"

namespace tv {

struct TwipRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TwipRect&) const = default;
};

// The strip's controls, by their names; places inside a frame count from that frame.
enum StripControl : int {
  framRefresh, framVoltDiv, lblCH1, txtCH1Div, abtnCH1DivDec, abtnCH1DivInc, lblCH2, txtCH2Div, abtnCH2DivDec,
  abtnCH2DivInc, framTimeDiv, Label4, txtTimeDiv, abtnTimeDivDec, abtnTimeDivInc, Reset, framAltTimeDiv, Label5,
  txtCH1TimeDiv, abtnCH1TimeDivDec, abtnCH1TimeDivInc, Label3, txtCH2TimeDiv, abtnCH2TimeDivDec, abtnCH2TimeDivInc,
  kStripControls
};

struct MemoryWaveStrip {
  std::array<TwipRect, kStripControls> place;
  std::array<bool, kStripControls> visible;
  std::array<QString, kStripControls> text;  // the boxes' texts
  MemoryWaveStrip();  // the design: places as drawn, no row shown (an item without a file)
};

// The name of a strip control (its object name in the window).
const char* StripControlName(int control);
// The frame a control lies in (framRefresh for the frames inside it, -1 for the window).
int StripControlParent(int control);

// Shows, hides and places the frames and rows for the item, then fills them.
void LayoutMemoryWaveInfo(const MemoryWaveItem& item, MemoryWaveStrip& strip);
// Writes the item's values into the boxes and shows or hides each row.
void FillMemoryWaveInfo(const MemoryWaveItem& item, MemoryWaveStrip& strip);

}  // namespace tv
