#pragma once
// A window's place read back from the settings may be nonsense (hand-edited, or stored on a
// larger screen that is gone): every window that restores a stored place brings it onto the
// screen with these before it moves there.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace tv {

// `stored` brought onto `area`: the size into the range from `minimum` up to the area's size
// (the area wins where `minimum` does not fit), then moved the least so that the whole rectangle
// lies within the area.
QRect PlaceOnScreen(const QRect& stored, const QSize& minimum, const QRect& area);

// The same for `window`: the available area of the screen under the stored rectangle's centre
// (else the primary screen), and the larger of the window's minimum size and minimum size hint.
QRect PlaceOnScreen(const QRect& stored, const QWidget& window);

// Where a window `frame` of a document area `area` goes when it runs past the area's edge: where it
// is when it lies wholly inside or cannot fit at all; else the first place of a cascade from the
// area's top left (steps of `step` down and right) that holds it whole and where none of `others`
// has its top left, or the top left itself when every such place is taken.
QPoint CascadeInside(const QRect& frame, const QRect& area, const QList<QPoint>& others, int step);

// Where a window `frame` of a document area `area` that has grown past the area's edge goes: moved
// the least, along each direction in which it fits, so that it grows into the area and stays
// where the user sees it; where it is along a direction in which it cannot fit.
QPoint GrowInside(const QRect& frame, const QRect& area);

}  // namespace tv
