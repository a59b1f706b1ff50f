// The canvas's lines and the record of what a drawing wrote over a cached screen: a solid thin
// line inside the picture lands on the same pixels as any other walk of it, the pixels noted are
// the pixels written (each with what it covered), and the bands' region holds every one of them.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <set>

#include "wave/ScreenCanvas.h"

using namespace tv;

namespace {

constexpr QRgb kBlack = 0xff000000, kWhite = 0xffffffff, kGrey = 0xffc0c0c0;

struct Segment {
  int x1, y1, x2, y2;
};

// Every direction, steep and shallow, a point, and lines along the picture's edges.
const Segment kSegments[] = {{10, 10, 50, 20}, {50, 20, 10, 10}, {10, 10, 20, 50}, {20, 50, 10, 10},
                             {10, 50, 50, 40}, {50, 40, 10, 50}, {30, 5, 25, 58}, {25, 58, 30, 5},
                             {7, 7, 7, 7},     {0, 0, 63, 63},   {63, 0, 0, 63},  {0, 63, 63, 63},
                             {0, 0, 0, 63},    {33, 12, 34, 60}, {12, 33, 60, 34}};

QImage Blank() {
  QImage image(64, 64, QImage::Format_RGB32);
  image.fill(kBlack);
  return image;
}

}  // namespace

// A dash of one long "on" stretch walks the line pixel by pixel with every check; a solid line
// inside the picture takes the short way. Both land on the same pixels.
TEST(ScreenCanvasLines, SolidThinLinesInsideMatchTheCheckedWalk) {
  for (const Segment& s : kSegments) {
    SCOPED_TRACE(testing::Message() << s.x1 << "," << s.y1 << " to " << s.x2 << "," << s.y2);
    QImage solid = Blank(), checked = Blank();
    {
      ScreenCanvas c(solid, ReplicaFont());
      c.Line(s.x1, s.y1, s.x2, s.y2);
    }
    {
      ScreenCanvas c(checked, ReplicaFont());
      c.SetDash({1 << 20});
      c.Line(s.x1, s.y1, s.x2, s.y2);
    }
    EXPECT_EQ(solid, checked);
  }
}

// Over a screen with a pattern, the pixels noted are the pixels that changed (and those written
// again with their own colour); putting them back restores the screen, also where the drawing
// crossed itself, and the region of the bands holds each of them.
TEST(ScreenCanvasLines, NotedPixelsAreWrittenPixelsAndPutBackRestores) {
  QImage screen = Blank();
  for (int y = 0; y < 64; y += 3)
    for (int x = 0; x < 64; ++x) screen.setPixel(x, y, x % 2 ? kGrey : kWhite);
  GridKey key{screen.size(), 1, true, false, false, ReplicaFont(), QString()};
  GridCache grid;
  auto draw = [&](QImage& image) { image = screen.copy(); };
  QImage picture;
  DrawnPixels drawn;
  drawn.bandWidth = 8;
  EXPECT_FALSE(grid.RestoreInto(picture, key, draw, drawn));
  {
    ScreenCanvas c(picture, ReplicaFont());
    c.TrackDrawn(&drawn);
    c.SetForeground(0xffffff00);
    c.MoveTo(2, 60);
    for (const Segment& s : kSegments) c.LineTo(s.x2, s.y2);  // a path that crosses itself
    c.SetWidth(2);
    c.Line(-5, 30, 70, 31);  // a thick line partly outside
  }
  std::set<std::uint32_t> noted(drawn.offsets.begin(), drawn.offsets.end());
  ASSERT_EQ(drawn.under.size(), drawn.offsets.size());
  const QRegion region = drawn.Region();
  int changed = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      if (picture.pixel(x, y) == screen.pixel(x, y)) continue;
      ++changed;
      EXPECT_TRUE(noted.count(static_cast<std::uint32_t>(y * 64 + x))) << x << "," << y;
      EXPECT_TRUE(region.contains(QPoint(x, y))) << x << "," << y;
    }
  EXPECT_GT(changed, 200);
  for (std::uint32_t at : noted) EXPECT_TRUE(region.contains(QPoint(int(at % 64), int(at / 64)))) << at;
  EXPECT_TRUE(grid.RestoreInto(picture, key, draw, drawn));
  EXPECT_EQ(picture, screen);
}

// The region of bands of columns is their union, whatever rows neighbours span, together with
// the bands of an earlier drawing.
TEST(ScreenCanvasLines, BandRegionIsTheUnionOfTheBands) {
  struct Area {
    int l, t, r, b;
  };
  const std::vector<Area> cases[] = {
      {{0, 0, 0, 0}},
      {{3, 10, 40, 12}},
      {{0, 5, 7, 20}, {8, 25, 15, 30}, {16, 0, 23, 40}, {24, 18, 31, 22}, {40, 3, 47, 4}},
      {{2, 10, 2, 50}, {9, 10, 9, 50}, {17, 30, 17, 31}, {30, 0, 60, 1}, {30, 62, 60, 63}},
  };
  for (const auto& areas : cases) {
    SCOPED_TRACE(areas.size());
    DrawnPixels drawn, earlier;
    drawn.bandWidth = earlier.bandWidth = 8;
    QRegion expected;
    auto bandsOf = [](const Area& a) {
      return QRect(QPoint(a.l / 8 * 8, a.t), QPoint(a.r / 8 * 8 + 7, a.b));
    };
    for (std::size_t i = 0; i < areas.size(); ++i) {
      (i % 2 ? earlier : drawn).NoteArea(areas[i].l, areas[i].t, areas[i].r, areas[i].b);
      expected += bandsOf(areas[i]);
    }
    const QRegion region = drawn.Region(earlier.bands);
    // Every band's rows are the span of what it holds: the expected union lies within the
    // region, and the region adds nothing outside each band's span.
    EXPECT_TRUE((expected - region).isEmpty());
    for (const QRect& r : region - expected) {
      const int band = r.left() / 8;
      int top = 1 << 20, bottom = -1;
      for (const Area& a : areas)
        if (a.l / 8 <= band && band <= a.r / 8) top = std::min(top, a.t), bottom = std::max(bottom, a.b);
      EXPECT_GE(r.top(), top);
      EXPECT_LE(r.bottom(), bottom);
    }
  }
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
