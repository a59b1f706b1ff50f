#pragma once
// The look of a cursor overlay (Wave and Memory Wave windows): its pens and the colours of its
// readouts. A value made for one draw and passed to it; nothing of it outlives the draw.

#include <QColor>
#include <vector>

namespace tv {

struct CursorStyle {
  QRgb LinePen = 0;  // dash-dot-dot, width 1
  std::vector<int> LineDash;
  QRgb HandlePen = 0;  // solid, width 1
  QRgb Ch1Text = 0, Ch2Text = 0, TimeText = 0, FftText = 0;
  QRgb Background = 0;
};

// The style of the colour or the black-and-white display (`mathColour` is the FFT readout's
// colour).
CursorStyle CursorStyleFor(bool colour, const QColor& mathColour = QColor());

}  // namespace tv
