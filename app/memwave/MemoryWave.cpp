/*
 * Works out place, visibility and text of the settings strip for one item, without touching a
 * widget. A strip starts from the design table; LayoutMemoryWaveInfo then sizes the frames, moves
 * the rows and ends in FillMemoryWaveInfo, which writes the texts. New places are derived from
 * control widths that are never altered, so the same strip can be laid out again for another item.
 */
#include "memwave/MemoryWave.h"

#include "memwave/ScreenData.h"
#include "text/NormValue.h"

namespace tv {

namespace {

// The table is indexed by StripControl, so its entries must stay in the order of that enum. parent
// is the index of the enclosing frame, or -1 for the window.
struct Design {
  const char* name;
  int parent;
  TwipRect place;
};

// Places and sizes as the strip is drawn.
constexpr Design kDesign[kStripControls] = {
    {"framRefresh", -1, {1290, 90, 10815, 795}},
    {"framVoltDiv", framRefresh, {90, 120, 4785, 555}},
    {"lblCH1", framVoltDiv, {150, 240, 705, 255}},
    {"txtCH1Div", framVoltDiv, {540, 180, 1035, 285}},
    {"abtnCH1DivDec", framVoltDiv, {1620, 180, 285, 300}},
    {"abtnCH1DivInc", framVoltDiv, {1950, 180, 285, 300}},
    {"lblCH2", framVoltDiv, {2490, 240, 705, 255}},
    {"txtCH2Div", framVoltDiv, {2880, 180, 1035, 285}},
    {"abtnCH2DivDec", framVoltDiv, {3960, 180, 285, 300}},
    {"abtnCH2DivInc", framVoltDiv, {4290, 180, 285, 300}},
    {"framTimeDiv", framRefresh, {4920, 120, 2895, 555}},
    {"Label4", framTimeDiv, {120, 240, 705, 255}},
    {"txtTimeDiv", framTimeDiv, {930, 180, 1125, 285}},
    {"abtnTimeDivDec", framTimeDiv, {2100, 180, 285, 315}},
    {"abtnTimeDivInc", framTimeDiv, {2430, 180, 285, 300}},
    {"Reset", framRefresh, {9780, 240, 675, 375}},
    {"framAltTimeDiv", -1, {6210, 210, 4815, 555}},
    {"Label5", framAltTimeDiv, {120, 240, 705, 255}},
    {"txtCH1TimeDiv", framAltTimeDiv, {510, 180, 1125, 285}},
    {"abtnCH1TimeDivDec", framAltTimeDiv, {1680, 180, 285, 315}},
    {"abtnCH1TimeDivInc", framAltTimeDiv, {2010, 180, 285, 300}},
    {"Label3", framAltTimeDiv, {2460, 240, 705, 255}},
    {"txtCH2TimeDiv", framAltTimeDiv, {2850, 180, 1125, 285}},
    {"abtnCH2TimeDivDec", framAltTimeDiv, {4020, 180, 285, 315}},
    {"abtnCH2TimeDivInc", framAltTimeDiv, {4350, 180, 285, 300}},
};

// PlaceRow relies on this order: label, box, Dec button, Inc button.
constexpr int kCh1Row[4] = {lblCH1, txtCH1Div, abtnCH1DivDec, abtnCH1DivInc};
constexpr int kCh2Row[4] = {lblCH2, txtCH2Div, abtnCH2DivDec, abtnCH2DivInc};
constexpr int kTimeRow[4] = {Label4, txtTimeDiv, abtnTimeDivDec, abtnTimeDivInc};

// Both callers pass a width built as twice a sum, so the half is exact.
int Half(int twips) { return static_cast<int>(RoundEven(twips / 2.0)); }

// A row from its label's left: box 450 further, the buttons behind the box.
void PlaceRow(MemoryWaveStrip& s, const int (&row)[4], int labelLeft) {
  // Each left builds on the one before, so the order matters. With the design widths and a label
  // at 140, the box goes to 590, the Dec button to 1685 and the Inc button to 2010.
  auto& p = s.place;
  p[row[0]].left = labelLeft;
  p[row[1]].left = p[row[0]].left + 450;
  p[row[2]].left = p[row[1]].width + p[row[1]].left + 60;
  p[row[3]].left = p[row[2]].width + p[row[2]].left + 40;
}

// Needs the final framVoltDiv width. With 2635 for one row, framRefresh becomes 6805 wide,
// framTimeDiv starts at 2925 and Reset at 5940.
void Tail(MemoryWaveStrip& s) {
  auto& p = s.place;
  p[framRefresh].width = p[framTimeDiv].width + p[framVoltDiv].width + 600 + p[Reset].width;
  p[framTimeDiv].left = p[framVoltDiv].width + p[framVoltDiv].left + 200;
  p[Reset].left = p[framTimeDiv].width + p[framTimeDiv].left + 120;
}

void ShowRow(MemoryWaveStrip& s, const int (&row)[4], bool on) {
  for (int c : row) s.visible[static_cast<std::size_t>(c)] = on;
}

QString General(double v) { return GeneralNumberText(v, false); }

}  // namespace

MemoryWaveStrip::MemoryWaveStrip() {
  for (int i = 0; i < kStripControls; ++i) {
    place[static_cast<std::size_t>(i)] = kDesign[i].place;
    visible[static_cast<std::size_t>(i)] = true;
  }
  ShowRow(*this, kCh1Row, false);
  ShowRow(*this, kCh2Row, false);
  ShowRow(*this, kTimeRow, false);
  // The controls inside this frame keep their flag true; only the frame's own flag is switched.
  visible[framAltTimeDiv] = false;
}

const char* StripControlName(int control) {
  return control >= 0 && control < kStripControls ? kDesign[control].name : "";
}

// An unknown control also gives -1, the same answer as for a frame that lies directly in the
// window.
int StripControlParent(int control) { return control >= 0 && control < kStripControls ? kDesign[control].parent : -1; }

void LayoutMemoryWaveInfo(const MemoryWaveItem& item, MemoryWaveStrip& s) {
  auto& p = s.place;
  const int left = p[framVoltDiv].left;
  if (item.TriggerMode != QLatin1String("ALTERNATION")) {
    s.visible[framAltTimeDiv] = false;
    s.visible[framTimeDiv] = true;
    // Built from the CH1 widths but used for CH2 too, whose design widths are equal: 705 + 50 +
    // 450 + 1035 + 60 + 285 + 50 = 2635.
    const int oneRow = p[lblCH1].width + 50 + 450 + p[txtCH1Div].width + 60 + p[abtnCH1DivDec].width + 50;
    if (item.HasCh1 && !item.HasCh2) {
      PlaceRow(s, kCh1Row, left + 50);
      p[framVoltDiv].width = oneRow;
      Tail(s);
    } else if (!item.HasCh1 && item.HasCh2) {
      // CH2 alone takes the place at the left that CH1 would have.
      PlaceRow(s, kCh2Row, left + 50);
      p[framVoltDiv].width = oneRow;
      Tail(s);
    } else if (item.HasCh1 && item.HasCh2) {
      // Two halves of 2535 make 5070, so the CH1 label lands at 140 and the CH2 label at 2625.
      // With neither channel, no branch applies and the places stay as they were.
      p[framVoltDiv].width = 2 * (p[abtnCH1DivDec].width + p[lblCH1].width + 450 + p[txtCH1Div].width + 60);
      PlaceRow(s, kCh1Row, left + 50);
      PlaceRow(s, kCh2Row, Half(p[framVoltDiv].width) + left);
      Tail(s);
    }
  } else {
    s.visible[framAltTimeDiv] = true;
    s.visible[framTimeDiv] = false;
    p[framVoltDiv].width = 2 * (p[abtnCH1DivDec].width + p[lblCH1].width + 420 + p[txtCH1Div].width);
    // Both rows are placed whether or not their channel has data; FillMemoryWaveInfo hides the one
    // that has none.
    PlaceRow(s, kCh1Row, left + 50);
    PlaceRow(s, kCh2Row, Half(p[framVoltDiv].width) + left - 50);
    p[framRefresh].width = p[framAltTimeDiv].width + p[framVoltDiv].width + 600 + p[Reset].width;
    // framAltTimeDiv counts from the window, not from framRefresh, which starts at 1290; the 1500
    // covers that offset and a gap. With a volts frame of 4890 it lands at 6480.
    p[framAltTimeDiv].left = p[framVoltDiv].width + p[framVoltDiv].left + 1500;
    // Reset lies inside framRefresh, so the 1500 comes off again: 4815 + 6480 - 1500 + 300 =
    // 10095.
    p[Reset].left = p[framAltTimeDiv].width + p[framAltTimeDiv].left - 1500 + 300;
  }
  FillMemoryWaveInfo(item, s);
}

// Moves nothing, so it can be called alone when only the values have changed. A channel the item
// lacks gets a null text and a hidden row.
void FillMemoryWaveInfo(const MemoryWaveItem& item, MemoryWaveStrip& s) {
  s.text[txtCH1Div] = item.HasCh1 ? NormVolt(General(item.Ch1VoltDiv)) : QString();
  ShowRow(s, kCh1Row, item.HasCh1);
  s.text[txtCH2Div] = item.HasCh2 ? NormVolt(General(item.Ch2VoltDiv)) : QString();
  ShowRow(s, kCh2Row, item.HasCh2);
  if (item.TriggerMode == QLatin1String("ALTERNATION")) {
    s.text[txtCH1TimeDiv] = NormTime4(General(item.AltCh1TimeDiv));
    s.text[txtCH2TimeDiv] = NormTime4(General(item.AltCh2TimeDiv));
    // The single time row is left as it was, because the layout hides its frame in this mode.
    return;
  }
  // LA has no volts row here, but its data alone is enough to show the time base.
  const bool any = item.HasCh1 || item.HasCh2 || item.HasLa;
  s.text[txtTimeDiv] = any ? NormTime4(General(item.TimeDiv)) : QString();
  ShowRow(s, kTimeRow, any);
}

}  // namespace tv
