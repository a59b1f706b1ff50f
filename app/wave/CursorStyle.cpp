/*
 * Builds the overlay's pens and readout colours as a fresh value, so two draws share no state.
 */
#include "wave/CursorStyle.h"

namespace tv {

CursorStyle CursorStyleFor(bool colour, const QColor& mathColour) {
  CursorStyle s;
  s.Background = colour ? 0xff000000 : 0xffffffff;
  s.LinePen = s.HandlePen = colour ? qRgb(230, 200, 150) : qRgb(0, 0, 0);
  // Lengths alternate drawn and blank, 14 pixels a cycle.
  s.LineDash = {6, 2, 1, 2, 1, 2};  // dash, dot, dot
  const QRgb grey = qRgb(192, 192, 192);
  s.Ch1Text = colour ? qRgb(255, 255, 0) : grey;
  s.Ch2Text = colour ? qRgb(0, 255, 255) : grey;
  s.TimeText = colour ? qRgb(255, 0, 255) : grey;
  s.FftText = colour ? mathColour.rgb() : grey;
  return s;
}

}  // namespace tv
