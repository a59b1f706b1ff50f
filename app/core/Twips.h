#pragma once
// Window designs give places and sizes in twips, 15 to a pixel at 96 dots per inch. Every window
// converts them here, with one rounding: to the nearest pixel, a half to the even neighbour (the
// rounding the designs use wherever they round themselves). Design values are whole twips, so
// only a computed value (a half of an odd width) ever meets a half.

#include <QRect>
#include <QSize>

namespace tv {

constexpr int kTwipsPerPixel = 15;

int TwipsToPx(double twips);
QRect TwipsRect(double left, double top, double width, double height);
QRect TwipsRect(const QRect& twips);
QSize TwipsSize(double width, double height);
// The other way: a pixel count is always whole twips.
constexpr int PxToTwips(int pixels) { return pixels * kTwipsPerPixel; }

}  // namespace tv
