#pragma once
// The off-screen objects of the cursor overlay: one set for the whole process, shared by the Wave
// and the Memory Wave windows. A draw makes them at its start (SelectCursorPens) and releases them
// at its end (DeleteCursorGdi); between draws the set holds nothing. Draws never overlap: each
// runs inside one event and waits for nothing.

#include <QColor>
#include <QImage>
#include <vector>

namespace tv {

struct CursorGdiSet {
  bool CursorDC = false;        // the surface is made
  QImage CursorBitmap;          // a copy of the picture the overlay is drawn on
  QRgb CursorLinePen = 0;       // dash-dot-dot, width 1
  std::vector<int> CursorLineDash;
  QRgb CursorHandlePen = 0;     // solid, width 1
  bool PensHeld = false;
  QRgb Ch1TextColour = 0, Ch2TextColour = 0, TimeTextColour = 0, FftTextColour = 0;
  QRgb Background = 0;
};

CursorGdiSet& CursorGdi();

// Makes the set for one draw: a copy of `picture`, the pens and the text colours of the colour
// or the black-and-white display (`mathColour` is the FFT readout's colour).
void SelectCursorPens(const QImage& picture, bool colour, const QColor& mathColour);
// Releases whatever the set holds; harmless when it holds nothing.
void DeleteCursorGdi();

}  // namespace tv
