// The Record renderers, pixel by pixel at the print size 700 x 500 (plot W 650, H 450): grid,
// border, trace columns, text places, the trigger mark and the status line.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <functional>

#include "record/RecordDraw.h"
#include "support/QtPrinters.h"
#include "text/LoadLanguage.h"

using namespace tv;

namespace {

const QRgb kGrey = qRgb(192, 192, 192), kBlack = qRgb(0, 0, 0), kYellow = qRgb(255, 255, 0),
           kOrange = qRgb(255, 128, 0), kWhite = qRgb(255, 255, 255), kGreen = qRgb(0, 255, 0);
const QSize kPrint(700, 500);

int Px(double v) { return static_cast<int>(std::nearbyint(v)); }

RecordItem Item(int frames = 1) {
  RecordItem item;
  item.ColourDisplay = true;
  item.Channel = "CH1";
  item.VoltDiv = "1.00V";
  item.Offset = "0.00uV";
  item.TimeDiv = "1.000ms";
  item.Delay = "0.0000s";
  item.Samples = QList<std::int16_t>(frames * 1024, 100);
  item.FirstFrame = 1;
  item.LastFrame = static_cast<std::int16_t>(frames);
  item.CurrentFrame = 1;
  return item;
}

// The first column (or row) in the box that holds a pixel of `colour`; -1 when none.
int FirstColumn(const QImage& img, QRect box, QRgb colour) {
  for (int x = box.left(); x <= box.right(); ++x)
    for (int y = box.top(); y <= box.bottom(); ++y)
      if (img.pixel(x, y) == colour) return x;
  return -1;
}
int FirstRow(const QImage& img, QRect box, QRgb colour) {
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x)
      if (img.pixel(x, y) == colour) return y;
  return -1;
}
int Count(const QImage& img, QRect box, QRgb colour) {
  int n = 0;
  for (int y = box.top(); y <= box.bottom(); ++y)
    for (int x = box.left(); x <= box.right(); ++x) n += img.pixel(x, y) == colour;
  return n;
}

}  // namespace

TEST(RecordDraw, DottedRowsAndColumns) {
  const QImage img = DrawRecordEmptyPlot(Item(), kPrint);
  const double W = 650, H = 450;
  // Eight dotted rows of 61 points: the top edge and the seven inner division lines.
  for (int k = 0; k < 8; ++k) {
    const int y = Px(25 + k * H / 8);
    for (int j = 0; j <= 60; ++j) EXPECT_EQ(img.pixel(Px(25 + j * W / 60), y), kGrey) << "row " << k << " dot " << j;
    if (k == 0 || k == 4) continue;  // the border and the centre line are solid
    for (int j = 1; j < 59; ++j) {
      const int mid = Px(25 + (j + 0.5) * W / 60);
      if (mid < 345 || mid > 356) EXPECT_EQ(img.pixel(mid, y), kBlack) << "row " << k << " gap " << j;
    }
  }
  // Twelve dotted columns of 41 points: the left edge and the eleven inner division lines.
  for (int k = 0; k < 12; ++k)
    for (int j = 0; j <= 40; ++j)
      EXPECT_EQ(img.pixel(Px(25 + k * W / 12), Px(25 + j * (H - 1) / 40)), kGrey) << "column " << k << " dot " << j;
  // No dots along the bottom and right edges' inside neighbours beyond the limits.
  EXPECT_EQ(img.pixel(Px(25 + 3.5 * W / 60), Px(25 + 3 * H / 8)), kBlack);
}

// The one frame rule of the screen pictures: the 2-pixel frame grows up and left of its lines,
// and the ticks touch it on all four sides.
TEST(RecordDraw, FrameGrowsUpAndLeftAndTheTicksTouchIt) {
  const QImage img = DrawRecordEmptyPlot(Item(), kPrint);
  // Top line at row 26, bottom at 474 (H + 24), left at column 26.
  for (int y : {25, 26, 473, 474}) EXPECT_EQ(img.pixel(100, y), kGrey) << y;
  for (int y : {24, 475}) EXPECT_EQ(img.pixel(100, y), kBlack) << y;
  for (int x : {25, 26}) EXPECT_EQ(img.pixel(x, 101), kGrey) << x;
  EXPECT_EQ(img.pixel(24, 101), kBlack);
  // The right edge leans one pixel to the right from its top end (674) to its bottom end (675).
  EXPECT_EQ(img.pixel(673, 30), kGrey);
  EXPECT_EQ(img.pixel(674, 30), kGrey);
  EXPECT_EQ(img.pixel(675, 30), kBlack);
  EXPECT_EQ(img.pixel(675, 470), kGrey);
  EXPECT_EQ(img.pixel(676, 470), kBlack);
  // Minor ticks (i = 1) touch the frame: rows 27 and 472 at x = 25 + W / 60, columns 27 and
  // W + 22 at y = 25 + H / 40.
  const int tx = Px(25 + 650.0 / 60), ty = Px(25 + 450.0 / 40);
  for (int y : {27, 28, 471, 472}) EXPECT_EQ(img.pixel(tx, y), kGrey) << y;
  EXPECT_EQ(img.pixel(tx, 29), kBlack);
  for (int x : {27, 28, 671, 672}) EXPECT_EQ(img.pixel(x, ty), kGrey) << x;
  EXPECT_EQ(img.pixel(29, ty), kBlack);
}

// A window's frame changes put back only the last trace's pixels over its cached plot: every
// frame still equals the frame drawn whole, the plot is drawn once, and a new scheme or size
// draws it anew.
TEST(RecordDraw, FrameChangesOverTheCachedPlotEqualWholeFrames) {
  RecordItem item = Item(3);
  for (int k = 0; k < 3 * 1024; ++k) item.Samples[k] = static_cast<std::int16_t>((k * 37 + k / 1024 * 50) % 200);
  GridCache grid;
  DrawnPixels trace;
  QImage picture;
  const int frames[] = {1, 2, 3, 1, 3, 2};
  for (int frame : frames) {
    item.CurrentFrame = static_cast<std::int16_t>(frame);
    const QRect changed = DrawRecordFrameOver(picture, grid, item, kPrint, trace);
    EXPECT_EQ(picture, DrawRecordFrame(item, kPrint)) << frame;
    EXPECT_FALSE(changed.isEmpty());
  }
  EXPECT_EQ(grid.Draws(), 1);
  item.ColourDisplay = false;
  DrawRecordFrameOver(picture, grid, item, kPrint, trace);
  EXPECT_EQ(picture, DrawRecordFrame(item, kPrint));
  DrawRecordFrameOver(picture, grid, item, QSize(500, 300), trace);
  EXPECT_EQ(picture, DrawRecordFrame(item, QSize(500, 300)));
  EXPECT_EQ(grid.Draws(), 3);
  // A picture shared elsewhere (an export holds it) is drawn whole, not over.
  const QImage held = picture;
  item.CurrentFrame = 1;
  EXPECT_EQ(DrawRecordFrameOver(picture, grid, item, QSize(500, 300), trace), QRect(0, 0, 500, 300));
  EXPECT_EQ(picture, DrawRecordFrame(item, QSize(500, 300)));
}

TEST(RecordDraw, TraceColumns) {
  struct Case {
    QSize size;
    int last;  // last sample drawn
  } cases[] = {{kPrint, 812}, {QSize(650, 300), 812}, {QSize(649, 300), 811}, {QSize(350, 300), 811}, {QSize(349, 300), 810}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.width());
    RecordItem item = Item();
    item.Offset = "9.00V";  // marker off the plot: nothing yellow at the left but the trace
    const double W = c.size.width() - 50, H = c.size.height() - 50;
    item.Samples[213] = 10;
    item.Samples[214] = 190;
    item.Samples[c.last] = 199;
    item.Samples[c.last + 1] = 0;
    const QImage img = DrawRecordFrame(item, c.size);
    const double s = H / 200;
    for (int y = Px(25 + 10 * s); y <= Px(25 + 190 * s); ++y) ASSERT_EQ(img.pixel(25, y), kYellow) << y;
    const int second = Px(25 + W / 300 - 0.1);
    EXPECT_EQ(img.pixel(second, Px(25 + 100 * s)), kYellow);
    if (W == 650) EXPECT_EQ(second, 27);
    const int lastX = Px(25 + W / 300 + (c.last - 215) * W / 600 - 0.1);
    EXPECT_EQ(img.pixel(lastX, Px(25 + 199 * s)), kYellow);
    // Sample last + 1 (row 0) is never drawn: nothing yellow near the top.
    EXPECT_EQ(Count(img, QRect(30, 20, c.size.width() - 30, 12), kYellow), 0);
  }
}

TEST(RecordDraw, BottomTextsAtTheirColumns) {
  const QImage img = DrawRecordFrame(Item(), kPrint);
  const int y = 481;
  struct Case {
    const char* what;
    int x;
    QRgb colour;
  } cases[] = {{"CH1 ", 25, kYellow}, {"Volt/Div: ", 79, kYellow}, {"Offset: ", 220, kYellow},
               {"TimeDiv: ", 350, kWhite}, {"Delay: ", 512, kOrange}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int first = FirstColumn(img, QRect(c.x - 6, y - 4, 14, 18), c.colour);
    EXPECT_GE(first, c.x);
    EXPECT_LE(first, c.x + 3);
    EXPECT_GE(FirstRow(img, QRect(c.x - 6, y - 4, 30, 18), c.colour), y);
  }
}

TEST(RecordDraw, MarkersFollowOffsetAndDelay) {
  RecordItem item = Item();
  QImage img = DrawRecordFrame(item, kPrint);
  // Delay 0: the trigger mark hangs right under the centre triangle (both from x 346).
  EXPECT_EQ(img.pixel(346, 26), kOrange);
  EXPECT_EQ(img.pixel(354, 26), kOrange);
  EXPECT_EQ(img.pixel(350, 30), kOrange);
  EXPECT_EQ(img.pixel(346, 40), kOrange);
  EXPECT_EQ(img.pixel(350, 44), kOrange);
  // Offset 0: the channel tag at the centre level (y = 225 + 20).
  EXPECT_EQ(img.pixel(6, 245), kYellow);
  EXPECT_EQ(img.pixel(23, 250), kYellow);
  // One division up moves it up by H / 8; four divisions take it off the plot.
  item.Offset = "1.00V";
  img = DrawRecordFrame(item, kPrint);
  EXPECT_EQ(img.pixel(6, Px(225 - 56.25 + 20)), kYellow);
  item.Offset = "4.00V";
  img = DrawRecordFrame(item, kPrint);
  EXPECT_EQ(Count(img, QRect(0, 0, 24, 480), kYellow), 0);
  // A positive delay moves the trigger mark left; the centre triangle stays.
  item.Delay = "1.0000ms";
  img = DrawRecordFrame(item, kPrint);
  EXPECT_EQ(img.pixel(Px(325 - 650.0 / 12 + 21), 30), kOrange);
  EXPECT_EQ(img.pixel(350, 30), kOrange);
}

TEST(RecordDraw, BlackAndWhiteHasOnlyBlackOnWhite) {
  RecordItem item = Item();
  item.ColourDisplay = false;
  const QImage img = DrawRecordFrame(item, kPrint);
  int black = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb p = img.pixel(x, y);
      ASSERT_TRUE(p == kWhite || p == kBlack) << x << "," << y;
      black += p == kBlack;
    }
  EXPECT_GT(black, 1000);
  // The logo and the time/div text are black too.
  EXPECT_GE(FirstColumn(img, QRect(20, 8, 30, 14), kBlack), 25);
  EXPECT_NE(FirstColumn(img, QRect(345, 478, 20, 18), kBlack), -1);
}

TEST(RecordDraw, FrameOutsideTheSamplesDrawsNoTrace) {
  RecordItem item = Item(1);
  item.Offset = "9.00V";
  item.CurrentFrame = 2;
  item.LastFrame = 2;
  const QImage img = DrawRecordFrame(item, kPrint);
  EXPECT_EQ(Count(img, QRect(0, 0, 700, 478), kYellow), 0);
}

TEST(RecordDraw, StatusLinePausedInChinese) {
  RecordItem item = Item(40);
  item.CurrentFrame = 3;
  item.ReplayState = 1;
  EXPECT_EQ(RecordStatusWord(1, 0), QString::fromUtf8("暂停"));
  EXPECT_EQ(RecordStatusWord(0, 1), "Replaying");
  EXPECT_EQ(RecordStatusWord(2, 1), "Stop");
  EXPECT_EQ(RecordStatusWord(3, 1), "");
  EXPECT_EQ(RecordStatusWord(1, 2), "");
  EXPECT_EQ(RecordCounterText(item), "3/40");
  const QImage img = DrawRecordStatus(QSize(500, 33), RecordStatusWord(1, 0), RecordCounterText(item));
  const int wordX = FirstColumn(img, QRect(0, 0, 200, 33), kWhite);
  EXPECT_GE(wordX, 30);
  EXPECT_LE(wordX, 33);
  EXPECT_GE(FirstRow(img, QRect(0, 0, 200, 33), kWhite), 8);
  const int counterX = FirstColumn(img, QRect(0, 0, 500, 33), kGreen);
  EXPECT_GE(counterX, 430);
  EXPECT_LE(counterX, 433);
  EXPECT_EQ(Count(img, QRect(0, 0, 430, 33), kGreen), 0);
}

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
