// The screen replica drawn from an item: trace columns, markers, texts and readouts at their
// pixels, the cursor dragging rules, the unit texts and the zoom entry; and items whose values lie
// outside what an instrument sends, which draw without overrun or hang.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <cmath>

#include "link/SystemData.h"
#include "support/QtPrinters.h"
#include "text/NormValue.h"
#include "wave/CursorDrag.h"
#include "wave/ScreenCanvas.h"
#include "wave/WaveRender.h"
#include "wave/WaveViewFunc.h"

using namespace tv;

namespace {

// Checks drawing without a window, at two levels: single Draw functions paint on a ScreenCanvas
// over a black in-memory image, while RenderWave builds the whole picture from a WaveItem, its
// encoded SystemData, a draw context and the cursors. Results are read back either as pixels at
// fixed coordinates or from the DrawnText log, which records each text with its position. The
// cursors pass both ways: RenderWave writes clamped positions back into them, and the mouse
// functions move them according to the drag flags set by a press. Most pixel numbers build on a
// grid whose column 0 lies at x 25 and whose divisions are 25 pixels at zoom 1.
constexpr QRgb kYellow = 0xffffff00, kBlack = 0xff000000, kOrange = 0xffff8000;

// The generator is a plain function pointer, so only lambdas without captures can be passed;
// element k holds value(k), which lets a test work out the row of an element from its index.
QList<std::int32_t> Samples(int size, int (*value)(int)) {
  QList<std::int32_t> a(size);
  for (int k = 0; k < size; ++k) a[k] = value(k);
  return a;
}
// Neighbours lie 7 rows apart until the value wraps at 200, and 7 shares no factor with 200, so
// 200 consecutive elements all differ. A trace shifted by one element therefore lands on other
// rows.
int Pattern(int k) { return (k * 7) % 200; }

SystemData Window(int first, int last) {
  SystemData sd;
  sd.ScreenFirst = static_cast<std::int16_t>(first);
  sd.ScreenLast = static_cast<std::int16_t>(last);
  return sd;
}

// The size comes from WavePictureSize, so columns and rows probed at a zoom lie in a picture of
// that zoom. The black fill is what Lit compares against.
QImage Blank(double z) {
  QImage image(WavePictureSize(z), QImage::Format_RGB32);
  image.fill(kBlack);
  return image;
}

// Coordinates outside the image count as unlit. The valid() test must come first, because
// QImage::pixel gives no usable value outside the image.
bool Lit(const QImage& image, int x, int y) { return image.valid(x, y) && image.pixel(x, y) != kBlack; }
bool ColumnLit(const QImage& image, int x) {
  for (int y = 0; y < image.height(); ++y)
    if (Lit(image, x, y)) return true;
  return false;
}

// Returns the first match in drawing order, or null. The match is on the start of the text, so
// "|X1-X2|" does not find "1/|X1-X2|" or "FFT|X1-X2|". The pointer refers into the log and is dead
// once the log is cleared or drawn into again.
const DrawnText* FindText(const std::vector<DrawnText>& log, const QString& start) {
  for (const DrawnText& t : log)
    if (t.text.startsWith(start)) return &t;
  return nullptr;
}

}  // namespace

// The one frame rule of the screen pictures: the 2-pixel frame grows up and left of its lines
// (rows 24-25 and 224-225, columns 24-25 and 324-325 at zoom 1), and the ticks, one pixel inside
// the top and left edges and two inside the bottom and right ones, touch it on all four sides.
TEST(Graticule, FrameGrowsUpAndLeftAndTheTicksTouchIt) {
  constexpr QRgb kGrey = 0xffc0c0c0;
  WaveItem item;
  item.ColourDisplay = true;
  WaveCursors cursors;
  const QImage g = RenderWave(item, 1, cursors, WaveDrawContext{}, nullptr);
  for (int y : {24, 25, 224, 225}) EXPECT_EQ(g.pixel(201, y), kGrey) << y;
  for (int y : {23, 226}) EXPECT_EQ(g.pixel(201, y), kBlack) << y;
  for (int x : {24, 25, 324, 325}) EXPECT_EQ(g.pixel(x, 101), kGrey) << x;
  for (int x : {23, 326}) EXPECT_EQ(g.pixel(x, 101), kBlack) << x;
  // The two corners show the direction of growth: the top left one is filled out to 24, while the
  // pixel just past 325 and 225 stays black.
  EXPECT_EQ(g.pixel(24, 24), kGrey);
  EXPECT_EQ(g.pixel(326, 226), kBlack);
  EXPECT_EQ(g.pixel(30, 26), kGrey);   // top ticks
  EXPECT_EQ(g.pixel(30, 223), kGrey);  // bottom
  EXPECT_EQ(g.pixel(26, 30), kGrey);   // left
  EXPECT_EQ(g.pixel(323, 30), kGrey);  // right
  // Black right beside the tick at x 30 shows that row 26 holds separate ticks and is not a third
  // row of the frame.
  EXPECT_EQ(g.pixel(31, 26), kBlack);
  EXPECT_EQ(g.pixel(322, 31), kBlack);
}

TEST(ChannelTrace, ElementsFallOnTheirColumnsAndTheLastOneEndsTheWindow) {
  // At zoom 1 two elements share a column, counted from element 213 at x 25: 215 and 216 fall on
  // 26, 217 on 27. The window's 299 further columns thus end at element 213 + 2 * 299 = 811 and x
  // 25 + 299 = 324.
  struct Case { double z; int lastElement; int lastX; };
  for (const Case c : {Case{1, 811, 324}, Case{2, 812, 624}}) {
    SCOPED_TRACE(c.z);
    QImage image = Blank(c.z);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    const auto samples = Samples(1025, Pattern);
    DrawChannelTrace(canvas, c.z, samples, 600, false, Window(0, 299), QString(), false, false);
    // Rounds half to even in the default rounding mode, which the expected rows rely on; element
    // 213 has the value 1491 % 200 = 91 and so row 116 at zoom 1.
    auto y = [&](int k) { return static_cast<int>(std::nearbyint(25 + Pattern(k) * c.z)); };
    // The first stroke at column 25 joins elements 213 and 214.
    for (int row = std::min(y(213), y(214)); row <= std::max(y(213), y(214)); ++row) EXPECT_TRUE(Lit(image, 25, row));
    EXPECT_TRUE(Lit(image, c.lastX, y(c.lastElement)));
    EXPECT_FALSE(ColumnLit(image, c.lastX + 1));
    EXPECT_FALSE(ColumnLit(image, 24));
    if (c.z == 1) {
      EXPECT_TRUE(Lit(image, 26, y(215)));
      EXPECT_TRUE(Lit(image, 26, y(216)));
      EXPECT_TRUE(Lit(image, 27, y(217)));
    }
  }
}

TEST(Markers, TriggerAndGroundMarkersSitWhereTheirValuesPutThem) {
  {
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    DrawTriggerMark(canvas, 1, QStringLiteral("1.000ms"), QStringLiteral("0.0000s"), true);
    EXPECT_EQ(image.pixel(175, 44), kOrange);  // tip at column 150
    EXPECT_EQ(image.pixel(171, 30), kOrange);
  }
  {
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    // At 1 ms a division, 6 ms is six divisions of 25 pixels, the whole 150 columns from the
    // middle to the left edge. The mark is then drawn within columns 26 to 42, and both
    // neighbouring columns stay black.
    DrawTriggerMark(canvas, 1, QStringLiteral("1.000ms"), QStringLiteral("6.000ms"), true);
    EXPECT_EQ(image.pixel(26, 35), kOrange);
    EXPECT_EQ(image.pixel(42, 30), kOrange);
    for (int y = 30; y <= 40; ++y) {
      EXPECT_FALSE(Lit(image, 25, y));
      EXPECT_FALSE(Lit(image, 43, y));
    }
  }
  // A time base that reads 0 leaves the whole trigger part out.
  {
    QImage image = Blank(1);
    std::vector<DrawnText> log;
    ScreenCanvas canvas(image, WaveFont(), &log);
    DrawTriggerMark(canvas, 1, QStringLiteral("?"), QStringLiteral("0.0000s"), true);
    EXPECT_TRUE(log.empty());
    // Column 175 is where an offset of 0 puts the tip when the time base is readable, so it would
    // show a mark drawn despite the bad time base.
    EXPECT_FALSE(ColumnLit(image, 175));
  }
  for (double z : {1.0, 2.0}) {
    QImage image = Blank(z);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    DrawChannelMarker(canvas, z, false, QStringLiteral("-4.50V"), QStringLiteral("1.00V"), QString(), false);
    // -4.50V at 1.00V a division is 112.5 rows from the middle at zoom 1, more than the 100 rows
    // of half a grid, so the marker is held near the bottom edge. Only the 200 scales with the
    // zoom: the top row is 210 at zoom 1 and 410 at zoom 2, and the marker's own 17 rows keep
    // their size.
    const int y0 = static_cast<int>(200 * z + 10);
    EXPECT_TRUE(Lit(image, 12, y0)) << z;
    EXPECT_TRUE(Lit(image, 17, y0 + 17)) << z;
    EXPECT_FALSE(Lit(image, 12, y0 - 1)) << z;
  }
}

TEST(MathAndFft, MarkerRowsAndFftSpan) {
  struct Case { bool fft; int row; int fullScreen; int tipY; };
  // Marker rows count upwards from the middle row 125, so 99 gives 125 - 99 = 26. Without full
  // screen the FFT has the lower half, whose middle is (125 + 225) / 2 = 175. The tip ends at
  // column 23, just left of the frame.
  for (const Case c : {Case{false, 99, 1, 26}, Case{true, 0, 1, 125}, Case{true, 0, 0, 175}}) {
    SystemData sd;
    sd.MathMarkerRow = c.fft ? 0 : static_cast<std::int16_t>(c.row);
    sd.FftMarkerRow = static_cast<std::int16_t>(c.row);
    sd.FftFullScreen = static_cast<std::uint8_t>(c.fullScreen);
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    DrawMathMarker(canvas, 1, sd, QString(), c.fft);
    EXPECT_TRUE(Lit(image, 23, c.tipY)) << c.tipY;
    EXPECT_FALSE(Lit(image, 24, c.tipY)) << c.tipY;
  }
  // Row 99 above is the last that still shows a marker; at 100 and -100 not even the label text is
  // logged.
  for (int row : {100, -100}) {
    SystemData sd;
    sd.MathMarkerRow = static_cast<std::int16_t>(row);
    QImage image = Blank(1);
    std::vector<DrawnText> log;
    ScreenCanvas canvas(image, WaveFont(), &log);
    DrawMathMarker(canvas, 1, sd, QString(), false);
    EXPECT_TRUE(log.empty());
  }

  // Element 1 alone has another value, so its row 25 + 10 = 35 tells it from the others at 25 + 60
  // = 85 and shows where the trace begins.
  const auto fft = Samples(2049, [](int k) { return k == 1 ? 10 : 60; });
  SystemData sd;
  sd.FftZoomCode = 4;  // span 500
  sd.FftFullScreen = 1;
  sd.FftPosition = 400;
  {
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    DrawFftTrace(canvas, 1, fft, 600, sd, QString(), 1);
    // Comparing with a fresh blank picture proves that no pixel was touched, wherever a stray
    // stroke might have landed.
    EXPECT_EQ(image, Blank(1));
  }
  sd.FftPosition = 0;
  {
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    DrawFftTrace(canvas, 1, fft, 600, sd, QString(), 1);
    for (int x = 0; x < 175; ++x) EXPECT_FALSE(ColumnLit(image, x)) << x;
    EXPECT_TRUE(Lit(image, 175, 35));  // element 1 …
    EXPECT_TRUE(Lit(image, 175, 85));  // … to element 2
  }
  // The widest span far right starts at element 1702 and ends with element 2048 (x 198.5), also
  // when a file's larger array holds more.
  sd.FftZoomCode = 1;
  sd.FftPosition = 1000;
  {
    // Elements after 2048 have the value 190 and would show on row 215. The 346 elements from 1702
    // to 2048, two to a column, cover 173 columns, so nothing may be lit from x 199 on.
    const auto wide = Samples(65537, [](int k) { return k <= 2048 ? 60 : 190; });
    QImage image = Blank(1);
    ScreenCanvas canvas(image, WaveFont());
    canvas.SetForeground(kYellow);
    DrawFftTrace(canvas, 1, wide, 600, sd, QString(), 1);
    EXPECT_TRUE(Lit(image, 25, 85));
    EXPECT_TRUE(Lit(image, 198, 85));
    for (int x = 199; x < image.width(); ++x) EXPECT_FALSE(ColumnLit(image, x)) << x;
  }
}

TEST(MathAndFft, SplitFftOffsetFollowsTheInstrumentThatReadTheItem) {
  WaveItem item;
  item.HasData = item.YtMode = item.ColourDisplay = item.HasMath = true;
  item.FftDisplay = QStringLiteral("ON");
  item.PointsAcross = 600;
  // A constant value makes the trace a level line, so one probe at x 200 is enough to tell its
  // row.
  item.FftSamples = Samples(2049, [](int) { return 50; });
  SystemData sd = Window(0, 299);
  sd.FftShown = 1;
  sd.FftFullScreen = 0;
  sd.FftZoomCode = 4;
  sd.FftMarkerRow = 500;  // no marker
  // The item keeps the encoded bytes, not the struct, so every field has to be set before this
  // call; a later change to sd needs another encoding.
  item.SystemData = EncodeSystemData(sd);
  WaveDrawContext context;
  context.onWord = QStringLiteral("ON");
  context.linkEModel = 0;
  const QRgb math = context.mathColour.rgb();
  // An item a live read filled keeps its instrument's flag; one from a file follows the link's.
  struct Case { std::int16_t readEModel; std::uint8_t link; int row; };
  // In the first two cases the item and the link disagree, so taking the flag from the wrong one
  // gives the wrong row. A ReadEModel of -1 stands for an item without its own flag and lets the
  // link decide.
  for (const Case c : {Case{1, 0, 175}, Case{0, 1, 188}, Case{-1, 1, 175}, Case{-1, 0, 188}}) {
    item.ReadEModel = c.readEModel;
    context.linkEModel = c.link;
    WaveCursors cursors;
    const QImage image = RenderWave(item, 1, cursors, context);
    EXPECT_EQ(image.pixel(200, c.row), math) << c.readEModel << " " << int(c.link);
  }
}

TEST(Logic, TwoDigitLabelsAreDrawnDigitByDigit) {
  SystemData sd;
  // A channel's number is both its bit in the mask and its index in LaRows. Labels are logged in
  // rising channel order, so D9 comes before the three pieces of D12.
  sd.LaMask = 1u << 12 | 1u << 9;
  sd.LaSelected = 0;
  sd.LaRows[12] = 100;
  sd.LaRows[9] = 60;
  QImage image = Blank(1);
  std::vector<DrawnText> log;
  ScreenCanvas canvas(image, WaveFont(), &log);
  DrawLaLabels(canvas, 1, sd, false, true, WaveDrawContext{});
  std::vector<std::pair<QString, int>> got;
  for (const DrawnText& t : log) got.emplace_back(t.text, t.x);
  const std::vector<std::pair<QString, int>> want = {{"D9", 5}, {"D", 5}, {"1", 12}, {"2", 17}};
  EXPECT_EQ(got, want);
  // Entry 1 is the "D" of channel 12: its row 100 less 12 gives 88, the 25s cancelling out.
  EXPECT_EQ(log[1].y, 100 - 25 + 25 - 12);
}

TEST(Readouts, LinesStackAtTheirPlaces) {
  WaveItem item;
  item.ColourDisplay = true;
  item.TimeDiv = QStringLiteral("1.000ms");
  item.Ch1VoltDiv = item.Ch2VoltDiv = QStringLiteral("1.00V");
  WaveCursors cursors;
  cursors.XOn = cursors.YOn = true;
  std::vector<DrawnText> log;
  RenderWave(item, 1, cursors, WaveDrawContext{}, &log);
  std::vector<std::tuple<QString, int, int>> lines;
  // The bar character occurs in the cursor readouts, so it picks them out of the other screen
  // texts; nine characters are enough to tell the kinds apart without fixing their values.
  for (const DrawnText& t : log)
    if (t.text.contains(u'|')) lines.emplace_back(t.text.left(9), t.x, t.y);
  const std::vector<std::tuple<QString, int, int>> want = {
      {"1/|X1-X2|", 185, 30}, {"|X1-X2|  ", 185, 50}, {"|Y1-Y2|  ", 185, 70}, {"|Y1-Y2|  ", 185, 90}};
  EXPECT_EQ(lines, want);
  // The default vertical cursors are 245 pixels apart. With 12 divisions on 300 pixels that is 9.8
  // divisions, or 9.8 ms at 1 ms each.
  EXPECT_EQ(FindText(log, "|X1-X2|")->text, "|X1-X2|   =" + ConvertTimeToStr(245 * 1e-3 * 12 / 300));

  // Vertical cursors hidden: the CH1 line moves to the top.
  cursors.XOn = false;
  log.clear();
  RenderWave(item, 1, cursors, WaveDrawContext{}, &log);
  EXPECT_EQ(FindText(log, "|Y1-Y2|")->y, 30);

  // Equal cursors: no frequency.
  cursors.XOn = true;
  // A distance of 0 has no reciprocal, so the frequency line shows a placeholder in place of a
  // division by zero.
  cursors.X1 = cursors.X2 = 100;
  log.clear();
  RenderWave(item, 1, cursors, WaveDrawContext{}, &log);
  EXPECT_EQ(FindText(log, "1/|X1-X2|")->text, "1/|X1-X2|=???.? Hz");
}

TEST(Readouts, FftLinesAreRightAlignedByTheirLength) {
  WaveItem item;
  item.ColourDisplay = true;
  item.FftDisplay = QStringLiteral("ON");
  item.FetchMath = true;
  SystemData sd;
  sd.FftHzDiv = 1000;
  sd.FftScaleDb = 0;
  sd.FftVrmsDiv = 0;
  item.SystemData = EncodeSystemData(sd);
  WaveCursors cursors;
  cursors.XOn = cursors.YOn = true;
  cursors.X1 = 52;
  // 250 pixels are 10 divisions of 25, and at 1000 Hz each they make the 10.00kHz expected below.
  cursors.X2 = 302;  // 250 pixels: 10 kHz
  WaveDrawContext context;
  context.onWord = QStringLiteral("ON");
  std::vector<DrawnText> log;
  RenderWave(item, 1, cursors, context, &log);
  const DrawnText* f = FindText(log, "FFT|X1-X2|");
  const DrawnText* a = FindText(log, "FFT|Y1-Y2|");
  ASSERT_TRUE(f && a);
  EXPECT_EQ(f->text, "FFT|X1-X2|   =10.00kHz");
  EXPECT_EQ(f->text.size(), 22);
  // The frequency line does not follow the rule of the level line: 22 characters would give 325 -
  // 8 * 22 = 149 there, but this one starts at 159.
  EXPECT_EQ(f->x, 159);
  EXPECT_EQ(a->text, "FFT|Y1-Y2|  =????");
  EXPECT_EQ(a->x, 325 - 8 * a->text.size());
  // A 22-character level line starts at 149.
  sd.FftVrmsDiv = 0.00125f;  // 200 rows: 10.0mV rms
  item.SystemData = EncodeSystemData(sd);
  log.clear();
  RenderWave(item, 1, cursors, context, &log);
  a = FindText(log, "FFT|Y1-Y2|");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text.size(), 22) << a->text.toStdString();
  EXPECT_EQ(a->x, 149);
}

TEST(Cursors, DrawsClampAndKeepTheClampedPlace) {
  WaveItem item;
  WaveCursors cursors;
  cursors.X1 = 10;
  cursors.Y2 = 900;
  cursors.YOn = true;
  RenderWave(item, 1, cursors, WaveDrawContext{}, nullptr);
  EXPECT_EQ(cursors.X1, 27);  // also while the vertical cursors are hidden
  EXPECT_EQ(cursors.Y2, 223);
  // Split display keeps each pair in its half.
  item.SplitDisplay = true;
  // Starting from fresh cursors matters, since the earlier draw left its clamped places in the old
  // ones. The expected 162.5 also shows that drawing keeps fractions.
  cursors = WaveCursors{};
  cursors.YOn = cursors.XOn = true;
  RenderWave(item, 1, cursors, WaveDrawContext{}, nullptr);
  EXPECT_EQ(cursors.Y1, 59);
  EXPECT_EQ(cursors.Y2, 123);
  EXPECT_EQ(cursors.Y3, 162.5);
  EXPECT_EQ(cursors.Y4, 223);
}

TEST(Cursors, PressPicksTheNearCursorAndDraggingRoundsTheWholePixelOnes) {
  WaveCursors k;
  k.XOn = k.YOn = true;
  k.X1 = 52;
  k.X2 = 54;
  struct Case { double x; bool x1, x2; };
  // 53 is one pixel from both cursors and X1 wins; 55 is one from X2 but three from X1; 49 is
  // three from X1 and picks nothing. A distance of three is therefore out of reach.
  for (const Case c : {Case{53, true, false}, Case{55, false, true}, Case{49, false, false}}) {
    CursorDragFlags f;
    CursorMouseDown(k, f, false, 1, c.x, 150);
    EXPECT_EQ(f.DragX1, c.x1) << c.x;
    EXPECT_EQ(f.DragX2, c.x2) << c.x;
  }
  // Split display at zoom 1: 125 is the lower half, 124 the upper.
  CursorDragFlags f;
  CursorMouseDown(k, f, true, 1, 79, 125);
  EXPECT_TRUE(f.DragX3);
  f = {};
  CursorMouseDown(k, f, true, 1, 52, 124);
  EXPECT_TRUE(f.DragX1);

  // Both inputs end in a half and go to the even neighbour, 102 and 100. Rounding halves up would
  // give 101 for the second.
  for (auto [to, want] : {std::pair{101.5, 102}, std::pair{100.5, 100}}) {
    CursorDragFlags drag;
    drag.DragY2 = true;
    const CursorMoveResult r = CursorMouseMove(k, drag, false, 1, 200, to);
    EXPECT_EQ(k.Y2, want);
    EXPECT_EQ(r.pointer, PointerSizeNS);
    EXPECT_TRUE(r.redraw);
  }
  // Crossing cursors: both picked, only the vertical one follows.
  WaveCursors cross;
  cross.XOn = cross.YOn = true;
  CursorDragFlags both;
  CursorMouseDown(cross, both, false, 1, 52, 59);
  EXPECT_TRUE(both.DragX1 && both.DragY1);
  CursorMouseMove(cross, both, false, 1, 80, 90);
  EXPECT_EQ(cross.X1, 80);
  EXPECT_EQ(cross.Y1, 59);
  CursorMouseUp(both);
  EXPECT_FALSE(both.DragX1 || both.DragY1);
  // Hover: only the vertical cursors shown, over a horizontal line: default pointer.
  WaveCursors onlyX;
  onlyX.XOn = true;
  EXPECT_EQ(CursorMouseMove(onlyX, {}, false, 1, 150, 59).pointer, PointerDefault);
  EXPECT_EQ(CursorMouseMove(onlyX, {}, false, 1, 52, 150).pointer, PointerSizeWE);
}

TEST(UnitTexts, FormatAndReadBack) {
  // Pins the separator to a point so that the expected strings do not depend on the machine's
  // locale; the call at the end of the test belongs to this one.
  OverrideDecimalSeparator(QStringLiteral("."));
  // The unit is chosen before rounding: 0.9999999 s is below one second, so it is written in ms
  // and then rounds up to 1000.00. Negative times and times as small as 1e-13 s give an empty
  // text, while 0 has a form of its own.
  const std::vector<std::pair<double, QString>> times = {
      {0.9999999, "1000.00ms"}, {2.5e-6, "2.50us"}, {0, "0.000s"}, {-1e-3, ""}, {1e-13, ""}, {3, "3.00s"}};
  for (const auto& [t, want] : times) EXPECT_EQ(ConvertTimeToStr(t), want) << t;
  EXPECT_EQ(ConvertFreqToStr(999.999), "1000.00Hz");
  EXPECT_EQ(ConvertFreqToStr(1500), "1.50KHz");
  EXPECT_EQ(ConvertVoltToStr(0.99999), "1000.0mV");
  // Unlike times, voltages may be negative: the unit follows the magnitude and the sign is kept.
  EXPECT_EQ(ConvertVoltToStr(-0.2), "-200.0mV");
  EXPECT_EQ(ConvertVoltToStr(1), "1.0V");
  // An unknown prefix, a missing number or a missing unit reads as 0. In "1,50ms" the number ends
  // at the comma, because the separator is a point here, which leaves 1 ms.
  const std::vector<std::pair<QString, double>> reads = {
      {"12.34us", 1.234e-5}, {"1.00s", 1}, {"0.000s", 0}, {"5.00Ks", 0}, {"no unit", 0}, {"1,50ms", 0.001}, {"s", 0}};
  for (const auto& [text, want] : reads) EXPECT_DOUBLE_EQ(GetTimeVlu(text), want) << text.toStdString();
  OverrideDecimalSeparator(QString());
}

TEST(ZoomEntry, WholePercentLimitsAndRefusals) {
  // The entry is cut to whole percent and held between 1% and 1000%, so 0.2% becomes 0.01 and
  // 5000% becomes 10. Without the percent sign or a real number it is refused with nullopt, which
  // the caller can tell from a limited value.
  const std::vector<std::pair<QString, std::optional<double>>> cases = {
      {"150%", 1.5}, {"123.4%", 1.23}, {"0.2%", 0.01}, {"5000%", 10.0}, {"abc%", std::nullopt},
      {"150", std::nullopt}, {"%", std::nullopt}, {"nan%", std::nullopt}};
  for (const auto& [text, want] : cases) EXPECT_EQ(ParseZoomEntry(text), want) << text.toStdString();
  EXPECT_EQ(ZoomPercentText(1.5), "150%");
}

TEST(BadItems, ValuesBeyondTheInstrumentsDrawWithinTheArrays) {
  // Short, empty and huge values, absurd windows, points, FFT spans and logic selections.
  QRandomGenerator rng(7);
  // The fixed seed makes a failing round repeatable. Choices step by different remainders so that
  // they mix: with 5 point counts and 4 sizes, 30 rounds meet all 20 pairs. The zoom shares its
  // remainder with the point count, so 100000 points always go with zoom 1e9.
  for (int round = 0; round < 30; ++round) {
    WaveItem item;
    item.HasData = true;
    item.YtMode = round % 3 != 2;
    item.XyMode = round % 3 == 2;
    item.RollMode = round % 5 == 0;
    item.ColourDisplay = round % 2;
    item.SplitDisplay = round % 4 == 1;
    // The flags claim data for every trace even when the arrays are empty, so the drawing has to
    // go by the array sizes and not by the flags.
    item.HasCh1 = item.HasCh2 = item.HasMath = item.HasLa = true;
    item.FetchMath = true;
    item.FftDisplay = round % 2 ? QStringLiteral("ON") : QString();
    item.TriggerMode = round % 3 ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
    item.PointsAcross = std::array<int, 5>{-5, 0, 1, 600, 100000}[round % 5];
    const int size = std::array<int, 4>{0, 3, 300, 1025}[round % 4];
    auto fill = [&](int n) {
      QList<std::int32_t> a(n);
      for (auto& v : a) v = static_cast<std::int32_t>(rng.generate());
      return a;
    };
    item.Ch1Samples = fill(size);
    item.Ch2Samples = fill(size);
    item.MathSamples = fill(size * 2);
    item.FftSamples = fill(size * 2);
    item.LaSamples = fill(size * 2);
    item.Ch1VoltDiv = QStringLiteral("0V");
    item.Ch1Offset = QStringLiteral("1e308V");
    item.TimeDiv = QStringLiteral("1e-300s");
    item.TimeOffset = QStringLiteral("1e300s");
    // Random bytes decode to arbitrary windows, spans, marker rows and selections, so no decoded
    // field can be taken as an index unchecked.
    for (auto& b : item.SystemData) b = static_cast<std::uint8_t>(rng.generate());
    WaveCursors cursors;
    cursors.XOn = cursors.YOn = true;
    cursors.X1 = 1e300;
    cursors.Y1 = -1e300;
    const double z = std::array<double, 5>{0.001, 0.5, 1.5, 3, 1e9}[round % 5];
    const QImage image = RenderWave(item, z, cursors, WaveDrawContext{}, nullptr);
    // A QImage that cannot be allocated is null, so at zoom 1e9 this also requires the picture
    // size to be limited.
    EXPECT_FALSE(image.isNull());
  }
}

int main(int argc, char** argv) {
  // Has to exist before any font or font metrics are used and to outlive the test run. Tests
  // register during static initialisation, so the one defined after main runs too.
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// At zoom 1 the screen's texts stand apart: each ends before the next one on its line begins,
// with the longest values the screen shows (the replica font is chosen for that room).
TEST(Texts, StandApartAtZoomOne) {
  WaveItem item;
  item.ColourDisplay = item.HasData = item.YtMode = item.HasCh1 = item.HasCh2 = true;
  item.TimeDiv = QStringLiteral("500.0us");
  item.TimeOffset = QStringLiteral("-100.0us");
  item.Ch1VoltDiv = QStringLiteral("500mV");
  item.Ch2VoltDiv = QStringLiteral("5.00V");
  WaveCursors cursors;
  cursors.XOn = cursors.YOn = true;
  std::vector<DrawnText> log;
  RenderWave(item, 1, cursors, WaveDrawContext{}, &log);
  // Both texts must be in the log first; with an empty log the loops below would pass without
  // comparing anything.
  ASSERT_NE(FindText(log, "500.0us"), nullptr);
  ASSERT_NE(FindText(log, "Delay:"), nullptr);
  for (const DrawnText& a : log) {
    // Measured with the weight the text was drawn in, since bold text is wider.
    const QFontMetrics fm(ReplicaFont(a.bold));
    for (const DrawnText& b : log) {
      // Compares a text only with those that start to its right and less than one font height
      // above or below it; blank texts take no room.
      if (&a == &b || b.x <= a.x || std::abs(a.y - b.y) >= fm.height() || a.text.trimmed().isEmpty()) continue;
      // Spaces at the ends are left out of the width, as they may lie under the next text unseen.
      // Touching is allowed, overlapping is not.
      EXPECT_LE(a.x + fm.horizontalAdvance(a.text.trimmed()), b.x)
          << a.text.toStdString() << " at " << a.x << "," << a.y << " runs into " << b.text.toStdString() << " at "
          << b.x << "," << b.y;
    }
  }
}
