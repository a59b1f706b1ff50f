// The Memory Wave screen, pixel by pixel: graticule, ticks and dots, trigger marks, logic rows
// and an analogue trace, at the places the screen geometry gives.
#include <gtest/gtest.h>

#include <QApplication>

#include "link/SystemData.h"
#include "memwave/MemoryWaveRender.h"

using namespace tv;

namespace {

constexpr QRgb kGrey = 0xFFC0C0C0u, kBlack = 0xFF000000u, kWhite = 0xFFFFFFFFu, kOrange = 0xFFFF8000u,
               kYellow = 0xFFFFFF00u, kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u;

MemoryWaveItem Item() {
  MemoryWaveItem item;
  item.FileLoaded = item.YtMode = item.ColourDisplay = item.GridOn = true;
  item.TriggerMode = QStringLiteral("EDGE");
  item.FftDisplay = QStringLiteral("OFF");
  item.TimeDiv = 1e-6;
  item.PointsAcross = 600;
  return item;
}

MemoryWaveLook Look(double zoom) {
  MemoryWaveLook look;
  look.Zoom = zoom;
  return look;
}

QRgb At(const QImage& image, int x, int y) { return image.pixel(x, y); }
QPoint At(const DrawnText& t) { return {t.x, t.y}; }

const DrawnText* Find(const std::vector<DrawnText>& texts, const QString& prefix) {
  for (const DrawnText& t : texts)
    if (t.text.startsWith(prefix)) return &t;
  return nullptr;
}

}  // namespace

TEST(MemoryWaveRender, GraticuleAtZoom1) {
  MemoryWaveItem item = Item();
  item.FileLoaded = false;
  std::vector<DrawnText> texts;
  const QImage g = RenderMemoryWave(item, Look(1), &texts);
  ASSERT_EQ(g.size(), QSize(350, 250));
  for (int y : {26, 124, 126, 223}) {  // minor ticks every 5 pixels
    EXPECT_EQ(At(g, 30, y), kGrey) << y;
    EXPECT_EQ(At(g, 31, y), kBlack) << y;
  }
  for (int y : {27, 123, 127, 222}) {  // major ticks every 25
    EXPECT_EQ(At(g, 75, y), kGrey) << y;
    EXPECT_EQ(At(g, 80, y), kBlack) << y;
  }
  for (int x : {26, 27, 173, 174, 176, 177, 322, 323}) EXPECT_EQ(At(g, x, 50), kGrey) << x;
  EXPECT_EQ(At(g, 28, 50), kBlack);
  EXPECT_EQ(At(g, 175, 101), kGrey);  // the centre line
  // The one frame rule of the screen pictures: the 2-pixel frame grows up and left of its lines
  // (rows 24-25 and 224-225, columns 24-25 and 324-325), so the ticks touch it on all four sides.
  for (int y : {24, 25, 224, 225}) EXPECT_EQ(At(g, 201, y), kGrey) << y;
  for (int y : {23, 226}) EXPECT_EQ(At(g, 201, y), kBlack) << y;
  for (int x : {24, 25, 324, 325}) EXPECT_EQ(At(g, x, 101), kGrey) << x;
  for (int x : {23, 326}) EXPECT_EQ(At(g, x, 101), kBlack) << x;
  EXPECT_EQ(At(g, 24, 24), kGrey);  // the corner is square
  EXPECT_EQ(At(g, 326, 226), kBlack);
  // 9 dotted rows of 61 dots and 13 dotted columns of 41.
  int rowDots = 0, columnDots = 0;
  for (int r = 0; r < 9; ++r)
    for (int j = 0; j <= 60; ++j) rowDots += At(g, 25 + 5 * j, 25 + 25 * r) == kGrey;
  for (int c = 0; c < 13; ++c)
    for (int i = 0; i <= 40; ++i) columnDots += At(g, 25 + 25 * c, 25 + 5 * i) == kGrey;
  EXPECT_EQ(rowDots, 9 * 61);
  EXPECT_EQ(columnDots, 13 * 41);
  EXPECT_EQ(At(g, 52, 50), kBlack);
  EXPECT_EQ(At(g, 50, 52), kBlack);
  const DrawnText* logo = Find(texts, QStringLiteral("VEXAL"));
  ASSERT_TRUE(logo);
  EXPECT_EQ(At(*logo), QPoint(25, 10));
  EXPECT_EQ(logo->colour, kOrange);
  EXPECT_TRUE(logo->bold);
}

TEST(MemoryWaveRender, SplitGridZoomHalfAndBlackAndWhite) {
  MemoryWaveItem item = Item();
  item.FileLoaded = false;
  item.SplitDisplay = true;
  const QImage split = RenderMemoryWave(item, Look(1), nullptr);
  EXPECT_EQ(At(split, 30, 74), kGrey);   // half-screen ticks
  EXPECT_EQ(At(split, 30, 176), kGrey);
  EXPECT_EQ(At(split, 26, 31), kGrey);   // vertical minor ticks every 6.25
  EXPECT_EQ(At(split, 30, 38), kGrey);   // dotted rows every 12.5
  item.GridOn = false;
  const QImage noGrid = RenderMemoryWave(item, Look(1), nullptr);
  EXPECT_EQ(At(noGrid, 30, 74), kBlack);
  EXPECT_EQ(At(noGrid, 26, 31), kGrey);
  item.SplitDisplay = false;
  const QImage half = RenderMemoryWave(item, Look(0.5), nullptr);
  EXPECT_EQ(half.size(), QSize(175, 125));
  EXPECT_EQ(At(half, 30, 26), kBlack);  // no ticks below zoom 1
  item.ColourDisplay = false;
  const QImage bw = RenderMemoryWave(item, Look(1), nullptr);
  EXPECT_EQ(At(bw, 5, 5), kWhite);
  EXPECT_EQ(At(bw, 30, 26), kBlack);
}

TEST(MemoryWaveRender, TriggerMarks) {
  struct Case {
    double delayDivs;
    std::vector<QPoint> orange;
    QPoint t;
  };
  const Case cases[] = {
      {0, {{175, 44}, {171, 30}, {179, 30}, {171, 26}, {179, 26}}, {172, 31}},
      {-5.84, {{308, 30}, {324, 35}, {320, 40}}, {311, 30}},
      {5.88, {{26, 35}, {42, 30}, {42, 40}}, {33, 30}},
  };
  for (const Case& c : cases) {
    MemoryWaveItem item = Item();
    item.Delay = c.delayDivs * item.TimeDiv;
    std::vector<DrawnText> texts;
    const QImage g = RenderMemoryWave(item, Look(1), &texts);
    for (const QPoint& p : c.orange) EXPECT_EQ(At(g, p.x(), p.y()), kOrange) << c.delayDivs << " " << p.x() << "," << p.y();
    const DrawnText* t = Find(texts, QStringLiteral("T"));
    ASSERT_TRUE(t);
    EXPECT_EQ(At(*t), c.t) << c.delayDivs;
    const DrawnText* delay = Find(texts, QStringLiteral("Delay:"));
    ASSERT_TRUE(delay);
    EXPECT_EQ(At(*delay), QPoint(175, 228));
  }
  // Under ALTERNATION the lower marks move down 100 rows; a zero time/div draws no position mark.
  MemoryWaveItem alt = Item();
  alt.TriggerMode = QStringLiteral("ALTERNATION");
  alt.AltCh1TimeDiv = 1e-6;
  alt.AltCh2TimeDiv = 0;
  std::vector<DrawnText> texts;
  const QImage g = RenderMemoryWave(alt, Look(1), &texts);
  EXPECT_EQ(At(g, 175, 130), kOrange);
  EXPECT_NE(At(g, 175, 144), kOrange);
  EXPECT_EQ(At(g, 175, 44), kOrange);
  EXPECT_EQ(At(*Find(texts, QStringLiteral("Delay1: "))), QPoint(175, 228));
  EXPECT_EQ(At(*Find(texts, QStringLiteral("Delay2: "))), QPoint(255, 228));
}

TEST(MemoryWaveRender, AnalogueTraceUsesElements3To599) {
  MemoryWaveItem item = Item();
  item.HasCh1 = true;
  item.Ch1VoltDiv = item.Ch1AcqVoltDiv = 1;
  SystemData sd;
  sd.ScreenFirst = 0;
  sd.ScreenLast = 299;
  sd.Ch1Shown = 1;
  item.SystemData = EncodeSystemData(sd);
  item.Ch1ScreenData.fill(100);
  item.Ch1ScreenData[2] = 180;    // never drawn
  item.Ch1ScreenData[599] = 10;   // the last, at x 324
  item.Ch1ScreenData[600] = 150;  // past the last
  const QImage g = RenderMemoryWave(item, Look(1), nullptr);
  EXPECT_EQ(At(g, 100, 125), kYellow);
  EXPECT_EQ(At(g, 324, 35), kYellow);
  EXPECT_EQ(At(g, 324, 80), kYellow);
  EXPECT_NE(At(g, 325, 35), kYellow);
  for (int x = 24; x <= 330; ++x) {
    EXPECT_NE(At(g, x, 25 + 180), kYellow) << x;
    EXPECT_NE(At(g, x, 25 + 150), kYellow) << x;
  }
  // The zero-level marker's tip sits two pixels left of the graticule.
  EXPECT_EQ(At(g, 23, 125), kYellow);
  // A volts/div below 1 mV draws nothing of the channel.
  item.Ch1VoltDiv = 0.0001f;
  const QImage none = RenderMemoryWave(item, Look(1), nullptr);
  EXPECT_NE(At(none, 100, 125), kYellow);
}

TEST(MemoryWaveRender, Zoom2ThickensTicksAndKeepsMarkerSizes) {
  MemoryWaveItem item = Item();
  item.HasCh1 = true;
  item.Ch1VoltDiv = item.Ch1AcqVoltDiv = 1;
  item.Ch1Offset = 0.5f;  // zero level half a division above the centre: row 87.5
  std::vector<DrawnText> texts;
  const QImage g = RenderMemoryWave(item, Look(2), &texts);
  ASSERT_EQ(g.size(), QSize(700, 500));
  // Ten passes of t = 1.0 .. 1.9: the top minor ticks cover rows 26 and 27.
  EXPECT_EQ(At(g, 35, 26), kGrey);
  EXPECT_EQ(At(g, 35, 27), kGrey);
  EXPECT_EQ(At(g, 35, 28), kBlack);
  // The marker keeps its x and its size; its tip is at the zero level 25 + 87.5 * 2.
  EXPECT_EQ(At(g, 23, 200), kYellow);
  EXPECT_EQ(At(g, 6, 195), kYellow);
  EXPECT_EQ(At(g, 6, 205), kYellow);
  EXPECT_EQ(At(g, 19, 195), kYellow);
  EXPECT_EQ(At(*Find(texts, QStringLiteral("Pos1:  "))), QPoint(25, 431));
  EXPECT_EQ(At(*Find(texts, QStringLiteral("Delay:"))), QPoint(325, 431));
}

TEST(MemoryWaveRender, LogicRowOfSlot0) {
  MemoryWaveItem item = Item();
  item.HasLa = true;
  SystemData sd;
  sd.LaShown = 1;
  sd.LaMask = 0x0003;
  sd.LaSelected = 1;
  sd.LaRows[0] = 222;
  sd.LaRows[1] = 210;
  sd.Word110 = 0;    // the logic window's columns
  sd.Word112 = 299;
  item.SystemData = EncodeSystemData(sd);
  for (int i = 0; i < 300; ++i) item.LaScreenData[static_cast<std::size_t>(i)] = i < 150 ? 0 : 1;  // D0 low, then high
  std::vector<DrawnText> texts;
  const QImage g = RenderMemoryWave(item, Look(1), &texts);
  const DrawnText* d0 = Find(texts, QStringLiteral("D0"));
  ASSERT_TRUE(d0);
  EXPECT_EQ(At(*d0), QPoint(5, 210));
  EXPECT_EQ(d0->colour, kGreen);
  EXPECT_EQ(Find(texts, QStringLiteral("D1"))->colour, kRed);
  EXPECT_EQ(At(g, 60, 222), kGreen);   // low level
  EXPECT_EQ(At(g, 110, 213), kGreen);  // high level (columns 75 on)
  EXPECT_EQ(At(g, 60, 213), kBlack);
  EXPECT_EQ(At(g, 60, 210), kRed);     // D1, selected, on its own row
}

TEST(MemoryWaveRender, XyViewAndNothingWithoutAFile) {
  MemoryWaveItem item = Item();
  item.YtMode = false;
  item.XyMode = true;
  item.Ch1ScreenData.fill(100);
  item.Ch2ScreenData.fill(100);
  item.Ch1ScreenData[1] = 0;
  item.Ch2ScreenData[1] = 199;
  std::vector<DrawnText> texts;
  const QImage g = RenderMemoryWave(item, Look(1), &texts);
  EXPECT_EQ(At(g, 175, 125), kGreen);
  EXPECT_EQ(At(g, 275, 224), kGreen);
  EXPECT_EQ(At(*Find(texts, QStringLiteral("X-Y Mode"))), QPoint(135, 10));
  EXPECT_EQ(At(*Find(texts, QStringLiteral("CH1 "))), QPoint(25, 229));
  EXPECT_EQ(At(*Find(texts, QStringLiteral("CH2 "))), QPoint(100, 229));
  item.XyMode = false;
  texts.clear();
  RenderMemoryWave(item, Look(1), &texts);
  EXPECT_EQ(texts.size(), 1u);  // the logo only
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
