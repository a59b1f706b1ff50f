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
