#pragma once
// The drawing objects of the cursor overlay: one set for the whole process, shared by the Wave
// and the Memory Wave windows. A draw makes them at its start (SelectCursorPens) and releases them
// at its end (DeleteCursorGdi); between draws the set holds nothing. Draws never overlap: each
// runs inside one event and waits for nothing. The overlay is drawn straight onto the window's
// picture: a window shows its picture only after the whole redraw, so no copy is needed to keep a
// half-drawn overlay from the screen (and a copy of a large picture per mouse move is costly).

#include <QColor>
#include <QImage>
#include <vector>

namespace tv {

struct CursorGdiSet {
  QImage* CursorDC = nullptr;   // the picture the overlay is drawn on, while a draw runs
  QRgb CursorLinePen = 0;       // dash-dot-dot, width 1
  std::vector<int> CursorLineDash;
  QRgb CursorHandlePen = 0;     // solid, width 1
  bool PensHeld = false;
  QRgb Ch1TextColour = 0, Ch2TextColour = 0, TimeTextColour = 0, FftTextColour = 0;
  QRgb Background = 0;
};

CursorGdiSet& CursorGdi();

// Makes the set for one draw on `picture`: the pens and the text colours of the colour or the
// black-and-white display (`mathColour` is the FFT readout's colour).
void SelectCursorPens(QImage& picture, bool colour, const QColor& mathColour);
// Releases whatever the set holds; harmless when it holds nothing.
void DeleteCursorGdi();

}  // namespace tv
