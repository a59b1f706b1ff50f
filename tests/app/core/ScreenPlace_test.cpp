// A stored window place is brought onto the available screen area: sizes into the range from the
// window's minimum to the area, then the least move that puts the whole window inside.
#include <gtest/gtest.h>

#include "core/ScreenPlace.h"

namespace {

struct PlaceCase {
  const char* what;
  QRect stored;
  QRect expected;
};

TEST(ScreenPlace, StoredPlacesLandOnTheArea) {
  const QRect area(0, 30, 1280, 770);  // a panel along the top edge
  const QSize minimum(300, 200);
  const PlaceCase cases[] = {
      {"inside stays", QRect(100, 100, 433, 433), QRect(100, 100, 433, 433)},
      {"far left", QRect(-6667, 100, 433, 433), QRect(0, 100, 433, 433)},
      {"under the panel", QRect(100, 0, 433, 433), QRect(100, 30, 433, 433)},
      {"past the right edge", QRect(1200, 100, 433, 433), QRect(1280 - 433, 100, 433, 433)},
      {"past the bottom", QRect(100, 700, 433, 433), QRect(100, 800 - 433, 433, 433)},
      {"too wide and tall", QRect(-100, -100, 32767, 100000), QRect(0, 30, 1280, 770)},
      {"no height", QRect(100, 100, 433, 0), QRect(100, 100, 433, 200)},
      {"negative size", QRect(100, 100, -50, -50), QRect(100, 100, 300, 200)},
  };
  for (const PlaceCase& c : cases) EXPECT_EQ(tv::PlaceOnScreen(c.stored, minimum, area), c.expected) << c.what;
}

TEST(ScreenPlace, AreaWinsOverAMinimumThatDoesNotFit) {
  EXPECT_EQ(tv::PlaceOnScreen(QRect(50, 50, 10, 10), QSize(900, 900), QRect(0, 0, 640, 480)), QRect(0, 0, 640, 480));
}

}  // namespace

// A document-area window past the area's edge goes to the first free place of a cascade from the
// top left that holds it whole; one inside, or one the area cannot hold, stays where it is.
TEST(ScreenPlace, WindowsPastTheAreaEdgeCascadeFromTheTopLeft) {
  const QRect area(0, 0, 1280, 850);
  const QSize wave(653, 621);
  struct Case {
    const char* what;
    QPoint at;
    QSize size;
    QList<QPoint> others;
    QPoint expected;
  };
  const Case cases[] = {
      {"inside stays", {600, 200}, wave, {{0, 0}}, {600, 200}},
      {"touching the edges stays", {1280 - 653, 850 - 621}, wave, {}, {1280 - 653, 850 - 621}},
      {"past the right edge, top left free", {653, 0}, wave, {{300, 300}}, {0, 0}},
      {"past the bottom, top left taken", {0, 340}, QSize(539, 529), {{0, 0}}, {20, 20}},
      {"two places taken", {900, 500}, wave, {{0, 0}, {20, 20}}, {40, 40}},
      {"every place taken: the top left", {900, 500}, QSize(1270, 840), {{0, 0}}, {0, 0}},
      {"wider than the area stays", {100, 0}, QSize(1300, 600), {}, {100, 0}},
      {"taller than the area stays", {0, 100}, QSize(600, 900), {}, {0, 100}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tv::CascadeInside(QRect(c.at, c.size), area, c.others, 20), c.expected) << c.what;
}
