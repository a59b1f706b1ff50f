/*
 * Fills and empties the one static set that overlay drawing shares. The set keeps a bare pointer
 * to the picture, so DeleteCursorGdi has to run before that picture goes away.
 */
#include "wave/CursorGdi.h"

namespace tv {

CursorGdiSet& CursorGdi() {
  static CursorGdiSet set;
  return set;
}

void SelectCursorPens(QImage& picture, bool colour, const QColor& mathColour) {
  CursorGdiSet& g = CursorGdi();
  g.CursorDC = &picture;
  g.Background = colour ? 0xff000000 : 0xffffffff;
  const QRgb pen = colour ? qRgb(230, 200, 150) : qRgb(0, 0, 0);
  g.CursorLinePen = g.CursorHandlePen = pen;
  g.CursorLineDash = {6, 2, 1, 2, 1, 2};  // dash, dot, dot
  g.PensHeld = true;
  const QRgb grey = qRgb(192, 192, 192);
  g.Ch1TextColour = colour ? qRgb(255, 255, 0) : grey;
  g.Ch2TextColour = colour ? qRgb(0, 255, 255) : grey;
  g.TimeTextColour = colour ? qRgb(255, 0, 255) : grey;
  g.FftTextColour = colour ? mathColour.rgb() : grey;
}

void DeleteCursorGdi() {
  CursorGdiSet& g = CursorGdi();
  g.CursorDC = nullptr;
  // The text colours and the background keep their last values; the next SelectCursorPens
  // overwrites them.
  if (g.PensHeld) {
    g.CursorLinePen = g.CursorHandlePen = 0;
    g.CursorLineDash.clear();
    g.PensHeld = false;
  }
}

}  // namespace tv
