// The Memory Wave view's logic without a window: the settings strip's places, the cursor
// clamping, rescaling and readouts, and the mouse's cursor holds, trace drags and logic-row drags.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "link/SystemData.h"
#include "memwave/MemoryWave.h"
#include "memwave/MemoryWaveCursors.h"
#include "memwave/MemoryWaveMouse.h"
#include "memwave/MemoryWaveRender.h"

using namespace tv;

namespace {

// ALTERNATION also turns on the split display; a test that wants one without the other sets it
// itself. The time bases are 1 ms/div and both channels 0.5 V/div, the basis of the numbers
// expected below.
MemoryWaveItem Item(bool ch1, bool ch2, bool la, bool alternation = false) {
  MemoryWaveItem item;
  item.FileLoaded = true;
  item.ColourDisplay = true;
  item.HasCh1 = ch1, item.HasCh2 = ch2, item.HasLa = la;
  item.TriggerMode = alternation ? QStringLiteral("ALTERNATION") : QStringLiteral("EDGE");
  item.SplitDisplay = alternation;
  item.TimeDiv = item.AltCh1TimeDiv = item.AltCh2TimeDiv = 0.001;
  item.Ch1VoltDiv = item.Ch2VoltDiv = 0.5f;
  return item;
}

std::vector<QString> Texts(const std::vector<CursorReadout>& lines) {
  std::vector<QString> out;
  for (const CursorReadout& l : lines) out.push_back(l.text);
  return out;
}

}  // namespace

// ---- Settings strip ------------------------------------------------------------------------------

TEST(MemoryWaveStrip, VoltsFrameWidthAndRowsByChannels) {
  struct Case {
    const char* name;
    bool ch1, ch2, la, alt;
    int width;          // framVoltDiv
    int ch1Label, ch2Label;
    bool ch1Row, ch2Row, timeRow, altFrame;
  };
  // With ALTERNATION the volts frame has one width and the labels one pair of places, whichever
  // channels are there; only the rows are hidden. The plain time row goes too, as framAltTimeDiv
  // is shown instead. With no channel the width is 4785, and logic data alone is enough to keep
  // the time row.
  const Case cases[] = {
      {"CH1 only", true, false, false, false, 2635, 140, 2490, true, false, true, false},
      {"CH2 only", false, true, false, false, 2635, 150, 140, false, true, true, false},
      {"both", true, true, false, false, 5070, 140, 2625, true, true, true, false},
      {"ALTERNATION", true, true, false, true, 4890, 140, 2485, true, true, false, true},
      {"ALTERNATION, CH1 only", true, false, false, true, 4890, 140, 2485, true, false, false, true},
      {"logic only", false, false, true, false, 4785, 150, 2490, false, false, true, false},
      {"no block", false, false, false, false, 4785, 150, 2490, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWaveStrip s;
    LayoutMemoryWaveInfo(Item(c.ch1, c.ch2, c.la, c.alt), s);
    EXPECT_EQ(s.place[framVoltDiv].width, c.width);
    EXPECT_EQ(s.place[lblCH1].left, c.ch1Label);
    EXPECT_EQ(s.place[lblCH2].left, c.ch2Label);
    EXPECT_EQ(s.visible[txtCH1Div], c.ch1Row);
    EXPECT_EQ(s.visible[abtnCH2DivInc], c.ch2Row);
    EXPECT_EQ(s.visible[txtTimeDiv], c.timeRow);
    EXPECT_EQ(s.visible[framAltTimeDiv], c.altFrame);
    EXPECT_EQ(s.visible[framTimeDiv], !c.alt);
  }
}

TEST(MemoryWaveStrip, RowsFollowTheirLabelsAndTheTailFollowsTheFrame) {
  MemoryWaveStrip s;
  LayoutMemoryWaveInfo(Item(true, true, false), s);
  EXPECT_EQ(s.place[txtCH2Div].left, 2625 + 450);
  // Each place builds on the one to its left: the text at 3075, this button at 4170 and the Inc
  // button at 4495.
  EXPECT_EQ(s.place[abtnCH2DivDec].left, 2625 + 450 + 1035 + 60);
  EXPECT_EQ(s.place[abtnCH2DivInc].left, 2625 + 450 + 1035 + 60 + 285 + 40);
  EXPECT_EQ(s.place[framTimeDiv].left, 5070 + 90 + 200);
  EXPECT_EQ(s.place[Reset].left, 2895 + 5360 + 120);
  EXPECT_EQ(s.place[framRefresh].width, 2895 + 5070 + 600 + 675);
  EXPECT_EQ(s.text[txtCH1Div], QStringLiteral("500mV"));
  EXPECT_EQ(s.text[txtTimeDiv], QStringLiteral("1.000ms"));
  // From ALTERNATION back to a plain file: the time frame comes back behind the volts frame.
  LayoutMemoryWaveInfo(Item(true, true, false, true), s);
  EXPECT_EQ(s.place[framAltTimeDiv].left, 4890 + 90 + 1500);
  // 6480 is the left of framAltTimeDiv, and its 1500 is taken off again before 300 is added: 10095
  // in all.
  EXPECT_EQ(s.place[Reset].left, 4815 + 6480 - 1500 + 300);
  EXPECT_EQ(s.text[txtCH2TimeDiv], QStringLiteral("1.000ms"));
  // The strip still holds the ALTERNATION layout here, so this call has to undo it: hide
  // framAltTimeDiv, show framTimeDiv and empty the CH2 text.
  LayoutMemoryWaveInfo(Item(true, false, false), s);
  EXPECT_FALSE(s.visible[framAltTimeDiv]);
  EXPECT_TRUE(s.visible[framTimeDiv]);
  EXPECT_EQ(s.place[framTimeDiv].left, 2635 + 90 + 200);
  EXPECT_TRUE(s.text[txtCH2Div].isEmpty());
}

// ---- Cursors -------------------------------------------------------------------------------------

TEST(MemoryWaveCursors, ReadoutsOfTheCases) {
  struct Case {
    const char* name;
    bool alt;
    double zoom, x1, x2, y1, y2;
    std::vector<QString> lines;
  };
  // A division is 25 pixels times the zoom: 50 pixels at zoom 1 are 2 divisions, so 2 ms, 500 Hz
  // and 2 * 0.5 V = 1.0 V. Equal cursors have no frequency, and a placeholder stands in its line.
  // On the split screen a division is half as high, 12.5 pixels, so the same 50 rows make 4
  // divisions or 2.0 V.
  const Case cases[] = {
      {"zoom 1, 1 ms/div", false, 1, 50, 100, 60, 110,
       {"1/|X1-X2|=500.00Hz", "|X1-X2|   =2.00ms", "|Y1-Y2|  =1.0V"}},
      {"zoom 2, the same divisions", false, 2, 75, 175, 60, 160,
       {"1/|X1-X2|=500.00Hz", "|X1-X2|   =2.00ms", "|Y1-Y2|  =1.0V"}},
      {"equal cursors", false, 1, 80, 80, 70, 70, {"1/|X1-X2|=???.? Hz", "|X1-X2|   =0.000s", "|Y1-Y2|  =0.0mV"}},
      {"split", true, 1, 50, 100, 60, 110,
       {"1/|X1-X2|=500.00Hz", "|X1-X2|   =2.00ms", "1/|X1-X2|=500.00Hz", "|X1-X2|   =2.00ms", "|Y1-Y2|  =2.0V", "|Y1-Y2|  =3.7V"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWaveItem item = Item(true, false, false, c.alt);
    MemoryWaveCursors k;
    k.CursorXOn = k.CursorYOn = true;
    k.CursorX1 = c.x1, k.CursorX2 = c.x2, k.CursorY1 = c.y1, k.CursorY2 = c.y2;
    // The lower Y pair is not set and keeps its starting places, 162.5 and 254: 91.5 / 12.5 * 0.5
    // V = 3.66 V, the 3.7V of the split case.
    k.CursorX1Lower = c.x1, k.CursorX2Lower = c.x2;
    std::vector<QString> expected;
    for (const QString& l : c.lines) expected.push_back(l);
    EXPECT_EQ(Texts(CursorReadouts(item, c.zoom, k)), expected);
  }
}

TEST(MemoryWaveCursors, ReadoutPlacesAndColours) {
  MemoryWaveItem item = Item(true, true, false);
  MemoryWaveCursors k;
  k.CursorXOn = k.CursorYOn = true;
  auto lines = CursorReadouts(item, 1, k);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(lines[i].x, 185);
    EXPECT_EQ(lines[i].y, 30 + 20 * i);
  }
  EXPECT_EQ(lines[2].colour, qRgb(255, 255, 0));
  EXPECT_EQ(lines[3].colour, qRgb(0, 255, 255));
  EXPECT_EQ(lines[2].text.left(10), lines[3].text.left(10));
  // No time base: the time lines go and the CH1 line moves up to 30.
  item.TimeDiv = 0;
  lines = CursorReadouts(item, 1, k);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].y, 30);
  // Black and white: grey readouts.
  item.ColourDisplay = false;
  EXPECT_EQ(CursorReadouts(item, 1, k)[0].colour, qRgb(192, 192, 192));
  // Nothing to measure, or a split screen that is not ALTERNATION: no readout.
  EXPECT_TRUE(CursorReadouts(Item(false, false, false), 1, k).empty());
  MemoryWaveItem split = Item(true, true, false);
  split.SplitDisplay = true;
  EXPECT_TRUE(CursorReadouts(split, 1, k).empty());
  // Under split the CH2 line sits in the lower half, below the lower time lines.
  MemoryWaveItem alt = Item(true, true, false, true);
  // The lines come as the upper pair of time lines, the lower pair, then CH1 and CH2. The lower
  // half adds 100 rows: its time lines start at 130 instead of 30.
  lines = CursorReadouts(alt, 1, k);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[2].y, 130);
  EXPECT_EQ(lines[3].y, 150);
  EXPECT_EQ(lines[5].y, 100 + 70);
}

TEST(MemoryWaveCursors, ClampingKeepsThemTwoPixelsInsideAndStays) {
  MemoryWaveItem item = Item(true, true, false, true);
  MemoryWaveCursors k;
  k.CursorX1 = -40, k.CursorX2 = 900, k.CursorX1Lower = 3;
  k.CursorY1 = 400, k.CursorY2 = 0, k.CursorY1Lower = 30, k.CursorY2Lower = 1000;
  QImage picture(MemoryWavePictureSize(1), QImage::Format_RGB32);
  picture.fill(Qt::black);
  // Drawing writes the clamped places back into k. At zoom 1 the graticule spans 25 to 325 across
  // and 25 to 225 down, so two pixels inside is 27 and 323 for X; the split at row 125 makes 123
  // the upper pair's limit and 127 the lower pair's.
  DrawCursors(picture, item, 1, k);
  // Hidden X cursors are clamped all the same; the rest only while shown.
  EXPECT_EQ(k.CursorX1, 27);
  EXPECT_EQ(k.CursorX2, 323);
  EXPECT_EQ(k.CursorX1Lower, 3);
  EXPECT_EQ(k.CursorY1, 400);
  k.CursorXOn = k.CursorYOn = true;
  DrawCursors(picture, item, 1, k);
  EXPECT_EQ(k.CursorX1Lower, 27);
  EXPECT_EQ(k.CursorY1, 123);  // the upper pair stays in the upper half
  EXPECT_EQ(k.CursorY2, 27);
  EXPECT_EQ(k.CursorY1Lower, 127);  // and the lower pair in the lower half
  EXPECT_EQ(k.CursorY2Lower, 223);
  // The lines are on the picture in the cursor colour.
  EXPECT_EQ(picture.pixel(27, 25), qRgb(230, 200, 150));
}

TEST(MemoryWaveCursors, RescaleKeepsTheirPlaceOnTheGraticule) {
  MemoryWaveCursors k;
  k.CursorX1 = 175, k.CursorY1 = 125, k.CursorY2Lower = 125;
  // The 25-pixel margin does not grow with the zoom; only the distance from it does: 25 + (175 -
  // 25) * 2 = 325, not 350, and 25 + 100 * 2 = 225.
  RescaleCursors(k, 350, 250, 700, 500);
  EXPECT_EQ(k.CursorX1, 325);
  EXPECT_EQ(k.CursorY1, 225);
  EXPECT_EQ(k.CursorY2Lower, 225);
  // No size recorded: nothing moves.
  RescaleCursors(k, 0, 0, 350, 250);
  EXPECT_EQ(k.CursorX1, 325);
  MemoryWaveCursors d;
  d.CursorX1 = d.CursorY1 = 1;
  d.SetDefaults();
  EXPECT_EQ(d.CursorX1, 50);
  EXPECT_EQ(d.CursorX2, 295);
  EXPECT_EQ(d.CursorY1, 55);
  EXPECT_EQ(d.CursorY2, 239);
  EXPECT_EQ(d.CursorX1Lower, 74);
  EXPECT_EQ(d.CursorX2Lower, 270);
  EXPECT_EQ(d.CursorY1Lower, 162.5);
  EXPECT_EQ(d.CursorY2Lower, 254);
}

// ---- Mouse ---------------------------------------------------------------------------------------

TEST(MemoryWaveMouse, TraceDragMovesDelayAndOffsetFromThePress) {
  struct Case {
    const char* name;
    bool alt, ch1;
    double zoom;
    float dx, dy;
    double delay;   // change of the dragged time base's delay, in divisions
    double offset;  // change of the offset, in volts/div
    int recompute;
  };
  // Dragging right by one division takes one division off the delay: 2 ms becomes 1 ms. Dragging
  // down lowers the offset: at zoom 2, 50 pixels are one division, so 0.25 V becomes -0.25 V.
  // Under ALTERNATION the divisions are half as high, so the same 50 pixels are two and give -0.75
  // V. The last column is 3 on a plain screen and, under ALTERNATION, 0 for CH1 and 1 for CH2.
  const Case cases[] = {
      {"CH1 right, zoom 1", false, true, 1, 25, 0, -1, 0, 3},
      {"CH1 right, zoom 2", false, true, 2, 50, 0, -1, 0, 3},
      {"CH1 down", false, true, 2, 0, 50, 0, -1, 3},
      {"CH2 down, ALTERNATION", true, false, 2, 0, 50, 0, -2, 1},
      {"CH1 right, ALTERNATION", true, true, 1, 25, 0, -1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryWaveItem item = Item(true, true, false, c.alt);
    item.Ch1Offset = item.Ch2Offset = 0.25f;
    item.Delay = item.AltCh1Delay = item.AltCh2Delay = 0.002;
    MemoryWaveCursors k;
    MemoryWaveDrag d;
    HitState hit;
    (c.ch1 ? hit.HitCh1 : hit.HitCh2) = true;
    const float x0 = 100, y0 = c.ch1 ? 40 : static_cast<float>(40 + 100 * c.zoom);
    EXPECT_EQ(MemoryWaveMouseDown(item, k, d, hit, c.zoom, x0, y0).pointer, MemoryWavePointer::Dragging);
    const MouseOutcome out = MemoryWaveMouseMove(item, k, d, hit, c.zoom, x0 + c.dx, y0 + c.dy);
    EXPECT_TRUE(out.modified);
    EXPECT_EQ(out.recompute, c.recompute);
    const double delay = c.alt ? (c.ch1 ? item.AltCh1Delay : item.AltCh2Delay) : item.Delay;
    EXPECT_NEAR(delay, 0.002 + c.delay * 0.001, 1e-12);
    EXPECT_NEAR(c.ch1 ? item.Ch1Offset : item.Ch2Offset, 0.25 + c.offset * 0.5, 1e-6);
    // Back at the press point: as it was.
    MemoryWaveMouseMove(item, k, d, hit, c.zoom, x0, y0);
    // A move is reckoned from the values held at the press, not from the last move, so returning
    // leaves no remainder.
    EXPECT_NEAR(c.ch1 ? item.Ch1Offset : item.Ch2Offset, 0.25, 1e-6);
    MemoryWaveMouseUp(d, hit);
    EXPECT_FALSE(d.Dragging());
    EXPECT_FALSE(hit.HitCh1 || hit.HitCh2);
  }
}

TEST(MemoryWaveMouse, LogicRowLandsOnItsSlot) {
  struct Case {
    float row;
    std::int16_t slot;
  };
  // Slots are 12 rows apart, from 222 at the bottom up to 222 - 15 * 12 = 42, and the pointer's
  // row goes to the nearest. A tie goes to the even slot number: (222 - 216) / 12 = 0.5 is slot 0,
  // row 222, while (222 - 204) / 12 = 1.5 is slot 2, row 198. Rows beyond either end are held at
  // 42 and 222.
  const Case cases[] = {{216, 222}, {204, 198}, {210, 210}, {10, 42}, {240, 222}};
  for (double zoom : {1.0, 2.0})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "row " << c.row << " zoom " << zoom);
      MemoryWaveItem item = Item(false, false, true);
      MemoryWaveCursors k;
      MemoryWaveDrag d;
      HitState hit;
      hit.HitLa = true;
      hit.HitLaChannel = 3;
      MemoryWaveMouseDown(item, k, d, hit, zoom, 100, 100);
      // Turns the zoom 1 row into a mouse place, with the margin of 25 unscaled: row 216 at zoom 2
      // is 191 * 2 + 25 = 407. The press stays at 100 in these cases, so the slot comes from where
      // the pointer is, not from how far it moved.
      const float y = static_cast<float>((c.row - 25) * zoom + 25);
      EXPECT_EQ(MemoryWaveMouseMove(item, k, d, hit, zoom, 100, y).recompute, 3);
      const SystemData sd = DecodeSystemData(item.SystemData);
      EXPECT_EQ(sd.LaRows[3], c.slot);
      EXPECT_EQ(sd.LaSelected, 3);
    }
  // Under split display a press on a logic row starts no drag.
  MemoryWaveItem split = Item(false, false, true, true);
  MemoryWaveCursors k;
  MemoryWaveDrag d;
  HitState hit;
  hit.HitLa = true;
  EXPECT_EQ(MemoryWaveMouseDown(split, k, d, hit, 1, 100, 100).pointer, MemoryWavePointer::Unchanged);
  EXPECT_FALSE(d.DragLa);
}

TEST(MemoryWaveMouse, CursorHoldsAndPointers) {
  MemoryWaveItem item = Item(true, false, false);
  MemoryWaveCursors k;
  k.CursorXOn = k.CursorYOn = true;
  k.CursorX1 = 100, k.CursorX2 = 102, k.CursorY1 = 80;
  MemoryWaveDrag d;
  HitState hit;
  // Within 3 of both X cursors: cursor 1 only.
  MemoryWaveMouseDown(item, k, d, hit, 1, 101, 80);
  EXPECT_TRUE(d.DragCursorX1);
  EXPECT_FALSE(d.DragCursorX2);
  // X and Y are grabbed independently, so one press holds CursorX1 and CursorY1; the move below
  // then serves X first.
  EXPECT_TRUE(d.DragCursorY1);
  MouseOutcome out = MemoryWaveMouseMove(item, k, d, hit, 1, 140.5f, 90);
  EXPECT_EQ(k.CursorX1, 140.5);
  EXPECT_EQ(k.CursorY1, 80);  // one cursor at a time follows
  EXPECT_TRUE(out.refresh);
  EXPECT_EQ(out.recompute, -1);
  EXPECT_EQ(out.pointer, MemoryWavePointer::SizeWE);
  MemoryWaveMouseUp(d, hit);
  // Hovering over a Y cursor inside the graticule.
  EXPECT_EQ(MemoryWaveMouseMove(item, k, d, hit, 1, 200, 81).pointer, MemoryWavePointer::SizeNS);
  EXPECT_EQ(MemoryWaveMouseMove(item, k, d, hit, 1, 140, 150).pointer, MemoryWavePointer::SizeWE);
  // Outside the graticule: the default pointer, the last hit kept.
  hit.HitCh1 = true;
  EXPECT_EQ(MemoryWaveMouseMove(item, k, d, hit, 1, 5, 150).pointer, MemoryWavePointer::Default);
  EXPECT_TRUE(hit.HitCh1);
  // A press that grabs a cursor and hits a trace drags the trace; the cursor stays.
  MemoryWaveMouseDown(item, k, d, hit, 1, 140, 150);
  // HitCh1, set above, is still up, so the press raises both drag flags; the move then serves the
  // trace and leaves CursorX1 at 140.5.
  EXPECT_TRUE(d.DragCh1 && d.DragCursorX1);
  MemoryWaveMouseMove(item, k, d, hit, 1, 160, 150);
  EXPECT_EQ(k.CursorX1, 140.5);
}

int main(int argc, char** argv) {
  // Qt needs its application object before fonts or widgets are used, so it is made before the
  // tests run and outlives them. It takes argc by reference and removes Qt's own options, leaving
  // the rest to GoogleTest.
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
