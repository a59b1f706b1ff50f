// The plotting library's exports against the documented cases, with buffers of exactly the
// documented sizes: 540 x 660 grade cells, bitmaps of 540 rows, frame rings of 17 slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include "Trovick.h"
#include "libs/ExactBuffer.h"
#include "libs/TrovickZoom.h"

namespace {

using U16 = std::vector<uint16_t>;
constexpr uint32_t kBlank = 0xDEADBEEF;

// The caller's bitmap: exactly `rows` rows of `stride` bytes.
class Bitmap {
 public:
  explicit Bitmap(int32_t stride = 4 * TROVICK_COLS, int rows = TROVICK_ROWS)
      : stride_(stride), rows_(rows), bytes_(0, int64_t{stride} * rows - 1) {
    for (int64_t i = 0; i + 4 <= bytes_.size(); i += 4) std::memcpy(bytes_.data() + i, &kBlank, 4);
  }
  uint32_t* bits() { return reinterpret_cast<uint32_t*>(bytes_.data()); }
  int32_t stride() const { return stride_; }
  uint32_t At(int r, int c) {
    uint32_t v;
    std::memcpy(&v, bytes_.data() + int64_t{r} * stride_ + 4 * c, 4);
    return v;
  }
  // Every pixel that is no longer blank, as (row, column) -> colour.
  std::map<std::pair<int, int>, uint32_t> Drawn() {
    std::map<std::pair<int, int>, uint32_t> m;
    for (int r = 0; r < rows_; ++r) {
      for (int c = 0; 4 * c + 4 <= stride_; ++c) {
        if (At(r, c) != kBlank) m[{r, c}] = At(r, c);
      }
    }
    return m;
  }

 private:
  int32_t stride_;
  int rows_;
  ExactBuffer<uint8_t> bytes_;
};

struct Grade {
  ExactBuffer<uint32_t> cells{0, TROVICK_ROWS * TROVICK_COLS - 1, 0};
  uint32_t* data() { return cells.data(); }
  uint32_t& At(int r, int c) { return cells[int64_t{r} * TROVICK_COLS + c]; }
  uint64_t Sum() {
    uint64_t s = 0;
    for (int64_t i = 0; i < cells.size(); ++i) s += cells.data()[i];
    return s;
  }
};

// A colour table whose entry i is i, so a pixel shows the index it was drawn with.
ExactBuffer<uint32_t> IndexTable() {
  ExactBuffer<uint32_t> t(0, 127);
  for (int i = 0; i < 128; ++i) t[i] = uint32_t(i);
  return t;
}

// IntensityStep is the index of the colour PlotStop draws a few dots with.
int ObservedIntensityStep() {
  ExactBuffer<uint16_t> samples(U16{100});
  ExactBuffer<uint32_t> table = IndexTable();
  Bitmap bmp;
  const PlotWindow w{0, 0, 3, 3, 3, 3};
  PlotStop(samples.data(), bmp.bits(), table.data(), bmp.stride(), &w, 1);
  return int(bmp.At(100, 3));
}

TEST(WaveZoomV, RescalesToTheShownScale) {
  struct Case {
    const char* what;
    int32_t height;
    uint8_t invert;
    float viewScale, viewOffset, acqScale, acqOffset;
    std::vector<std::pair<uint8_t, uint16_t>> samples;  // sample -> value
  };
  const Case cases[] = {
      {"same scale", 200, 0, 0.5f, 0.2f, 0.5f, 0.2f, {{25, 25}, {125, 125}, {224, 224}, {0, 0}}},
      {"inverted", 200, 1, 1.0f, 0, 1.0f, 0, {{25, 225}, {125, 125}, {200, 50}, {0, 250}}},
      {"acquired 0.5 V shown at 1 V", 200, 0, 1.0f, 0, 0.5f, 0, {{225, 175}, {25, 75}}},
      {"acquired 1 V shown at 0.5 V: limited", 200, 0, 0.5f, 0, 1.0f, 0, {{255, 255}, {0, 0}}},
      {"acquired 10 mV shown at 20 mV", 200, 0, 0.02f, 0, 0.01f, 0, {{225, 175}}},
      {"shown one division up", 200, 0, 1.0f, 1.0f, 1.0f, 0, {{125, 100}}},
      {"height 100", 100, 0, 1.0f, 0, 1.0f, 0, {{125, 62}, {255, 127}, {0, 0}}},
      {"5 mV rounds to 5", 200, 0, 0.005f, 0, 0.005f, 0, {{160, 160}}},
      // Mended: a value this far off the screen overflowed on its way to the limits.
      {"acquired at 1000 kV/div far up: limited", 200, 0, 0.001f, 0, 1e6f, 1e13f, {{125, 255}}},
      {"acquired at 1000 kV/div far down: limited", 200, 0, 0.001f, 0, 1e6f, -1e13f, {{125, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> in;
    for (auto [s, v] : c.samples) in.push_back(s);
    ExactBuffer<uint8_t> src(in);
    ExactBuffer<uint16_t> dst(0, int64_t(in.size()) - 1, 0xBEEF);
    WaveZoomV(src.data(), dst.data(), c.invert, c.height, int32_t(in.size()), c.viewScale,
              c.viewOffset, c.acqScale, c.acqOffset);
    for (size_t i = 0; i < in.size(); ++i) {
      EXPECT_EQ(dst[i], c.samples[i].second) << c.what << ", sample " << int(in[i]);
    }
  }
}

TEST(WaveZoomV, NothingIsWrittenWithoutSamplesOrAScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    int32_t count;
    float viewScale, acqScale;
  };
  const Case cases[] = {
      {"count 0", 0, 1, 1},
      // The count is signed, as the program passes it: a negative one is no samples.
      {"negative count", -3, 1, 1},
      // Mended: a shown scale that rounds to 0 mV, or scales that are no number, divided by zero.
      {"shown scale 0", 2, 0, 1},
      {"shown scale below 0.5 mV", 2, 0.0004f, 1},
      {"acquired scale 0", 2, 1, 0},
      {"shown scale not a number", 2, nan, 1},
  };
  for (const Case& c : cases) {
    ExactBuffer<uint8_t> src(std::vector<uint8_t>{100, 150});
    ExactBuffer<uint16_t> dst(0, 1, 0xBEEF);
    WaveZoomV(src.data(), dst.data(), 0, 200, c.count, c.viewScale, 0, c.acqScale, 0);
    EXPECT_EQ(dst.values(), U16(2, 0xBEEF)) << c.what;
  }
}

TEST(SetColorTable, RampsFromTheBrightnessToFullColour) {
  ExactBuffer<uint32_t> table(0, 127);
  SetColorTable(table.data(), 0xFFFF00, 0.5f);
  EXPECT_EQ(ObservedIntensityStep(), 64);
  EXPECT_EQ(table[0], (127u << 16) | (127u << 8));
  EXPECT_EQ(table[1], (129u << 16) | (129u << 8));
  for (int i = 64; i < 128; ++i) EXPECT_EQ(table[i], 0xFFFF00u) << i;

  SetColorTable(table.data(), 0xFFFF00, 0.05f);  // below 0.1: 0.1
  EXPECT_EQ(ObservedIntensityStep(), 12);
  EXPECT_EQ(table[0], (25u << 16) | (25u << 8));

  SetColorTable(table.data(), 0x7F123456, 2.0f);  // above 1: 1, and the top byte is dropped
  EXPECT_EQ(ObservedIntensityStep(), 127);
  for (int i = 0; i < 128; ++i) EXPECT_EQ(table[i], 0x123456u) << i;

  SetColorTable(table.data(), 0xFFFFFF, std::numeric_limits<float>::quiet_NaN());  // mended: 0.1
  EXPECT_EQ(ObservedIntensityStep(), 12);
}

TEST(PlotGrade, CountsSamplesIntoColumns) {
  struct Case {
    const char* what;
    int samples, firstCol, lastCol;
    std::map<int, int> perColumn;  // column -> hits (columns not listed: none)
  };
  std::map<int, int> twoEach, twoEachLastToo;
  for (int c = 0; c < 300; ++c) twoEach[c] = 2;
  const Case cases[] = {
      {"two samples a column", 600, 0, 299, twoEach},
      {"601 samples count 600: the spare would go after the last column", 601, 0, 299, twoEach},
      {"three samples on six columns", 3, 10, 15, {{10, 1}, {12, 1}, {14, 1}}},
      {"columns read as unsigned 16-bit", 4, 0x10000 + 1, 0x10000 + 2, {{1, 2}, {2, 2}}},
  };
  for (const Case& c : cases) {
    ClrGrade(nullptr);
    Grade grade;
    ExactBuffer<uint16_t> samples(5, 5 + c.samples - 1, 0);
    for (int i = 0; i < c.samples; ++i) samples[5 + i] = uint16_t(100 + i % 7);
    const PlotWindow w{5, uint32_t(5 + c.samples - 1), c.firstCol, c.lastCol, 0, 0};
    PlotGrade(samples.at0(), grade.data(), &w, 0);
    std::map<int, int> got;
    for (int r = 0; r < TROVICK_ROWS; ++r) {
      for (int col = 0; col < TROVICK_COLS; ++col) {
        if (grade.At(r, col)) got[col] += int(grade.At(r, col));
      }
    }
    EXPECT_EQ(got, c.perColumn) << c.what;
  }
}

TEST(PlotGrade, CellsOutsideTheGradeBufferAreLeftOut) {
  // Mended: rows from 540 and columns from 660 fell outside the buffer.
  Grade grade;
  ExactBuffer<uint16_t> samples(U16{539, 540, 60000, 7});
  const PlotWindow inside{0, 3, 658, 659, 0, 0};
  PlotGrade(samples.data(), grade.data(), &inside, 0);
  EXPECT_EQ(grade.At(539, 658), 1u);
  EXPECT_EQ(grade.At(7, 659), 1u);
  EXPECT_EQ(grade.Sum(), 2u);
  const PlotWindow beyond{0, 3, 700, 701, 0, 0};
  PlotGrade(samples.data(), grade.data(), &beyond, 0);
  EXPECT_EQ(grade.Sum(), 2u);
  const PlotWindow reversed{3, 0, 0, 1, 0, 0};
  PlotGrade(samples.data(), grade.data(), &reversed, 0);
  EXPECT_EQ(grade.Sum(), 2u);
}

TEST(CopyGrade, ColoursCellsByTheirShareOfTheMaximum) {
  struct Case {
    uint32_t maxCount, cell, colour;
  };
  const Case cases[] = {
      {640, 0, 0x00FF00},  {640, 10, 0x00FF00}, {640, 11, 0xFF0000},  {640, 20, 0xFF0000},
      {640, 21, 0xFF00FF}, {640, 80, 0x0000FF}, {640, 160, 0x4080FF}, {640, 320, 0x00FFFF},
      {640, 640, 0xFFFFFF}, {640, 641, kBlank}, {0, 0, 0x00FF00},     {0, 1, kBlank},
  };
  for (const Case& c : cases) {
    Grade grade;
    grade.At(539, 659) = c.cell;
    Bitmap bmp;
    CopyGrade(grade.data(), bmp.bits(), bmp.stride(), c.maxCount);
    EXPECT_EQ(bmp.At(539, 659), c.colour) << c.maxCount << "/" << c.cell;
    EXPECT_EQ(bmp.At(0, 0), 0x00FF00u);
  }
  // Mended: a bitmap narrower than 660 pixels keeps its columns; nothing lands past a row.
  Grade grade;
  Bitmap narrow(4 * 300);
  CopyGrade(grade.data(), narrow.bits(), narrow.stride(), 10);
  EXPECT_EQ(narrow.Drawn().size(), size_t(TROVICK_ROWS) * 300);
}

TEST(PlotVect, DrawsColumnsAndTheirJoins) {
  ExactBuffer<int16_t> pairs(std::vector<int16_t>{10, 20, 40, 30});
  Bitmap bmp;
  PlotVect(pairs.data(), bmp.bits(), 5, bmp.stride(), 3, 4);
  std::map<std::pair<int, int>, uint32_t> expect;
  for (int r = 10; r <= 30; ++r) expect[{r, 3}] = 5;  // the column, then half of the join
  for (int r = 30; r <= 40; ++r) expect[{r, 4}] = 5;  // the other half, then the column
  EXPECT_EQ(bmp.Drawn(), expect);

  Bitmap none;
  ExactBuffer<int16_t> wide(0, 2 * 662 - 1, 10);
  PlotVect(wide.data(), none.bits(), 5, none.stride(), 0, 661);
  PlotVect(wide.data(), none.bits(), 5, none.stride(), 5, 4);
  EXPECT_TRUE(none.Drawn().empty());
}

TEST(PlotVect, RowsAndColumnsOutsideTheSurfaceAreLeftOut) {
  // Mended: nothing limited the rows and columns to the bitmap.
  ExactBuffer<int16_t> pairs(std::vector<int16_t>{-5, 2, 600, 538, 539, 32000});
  Bitmap bmp;
  PlotVect(pairs.data(), bmp.bits(), 1, bmp.stride(), 658, 660);
  const auto drawn = bmp.Drawn();
  EXPECT_EQ(drawn.count({0, 658}), 1u);
  EXPECT_EQ(drawn.count({539, 659}), 1u);
  for (const auto& [pos, colour] : drawn) {
    EXPECT_LT(pos.second, TROVICK_COLS);
    EXPECT_LT(pos.first, TROVICK_ROWS);
  }
}

TEST(PlotXY, CentresASquareAcrossTheWidth) {
  const std::vector<int16_t> xs{0, -200, 600, 10, 10};
  const std::vector<int16_t> ys{0, 1, 2, -5, 500};
  ExactBuffer<int16_t> x(xs), y(ys);
  Bitmap bmp(4 * 600, 400);
  PlotXY(x.data(), y.data(), int32_t(xs.size()), bmp.bits(), bmp.stride(), 600, 400, 9);
  const std::map<std::pair<int, int>, uint32_t> expect{
      {{0, 100}, 9}, {{1, 50}, 9}, {{2, 550}, 9}, {{0, 110}, 9}, {{399, 110}, 9}};
  EXPECT_EQ(bmp.Drawn(), expect);
  Bitmap empty(4 * 600, 400);
  PlotXY(x.data(), y.data(), int32_t(xs.size()), empty.bits(), empty.stride(), 600, 0, 9);
  PlotXY(x.data(), y.data(), 0, empty.bits(), empty.stride(), 600, 400, 9);
  EXPECT_TRUE(empty.Drawn().empty());
}

// A ring of 17 frames of `length` values.
struct Ring {
  explicit Ring(int length) : length(length), values(0, 17 * length - 1, 0) {}
  void Set(int slot, const U16& frame) {
    for (size_t i = 0; i < frame.size(); ++i) values[slot * length + int64_t(i)] = frame[i];
  }
  int length;
  ExactBuffer<uint16_t> values;
};

struct Dxo {
  Ring ring{8};
  Grade grade;
  Bitmap bmp;
  ExactBuffer<uint32_t> table = IndexTable();
  void Plot(int index, int count, int c0, int c1, bool dots) {
    const PlotWindow w{0, 0, 0, 0, c0, c1};
    PlotDXO(ring.values.data(), bmp.bits(), table.data(), bmp.stride(), grade.data(), 0, index,
            count, ring.length, &w, dots ? 1 : 0);
  }
};

TEST(PlotDXO, VectorColumnsAddTheirIntensities) {
  ExactBuffer<uint32_t> colours(0, 127);
  SetColorTable(colours.data(), 0xFFFFFF, 0.5f);  // IntensityStep 64
  struct Case {
    const char* what;
    U16 frame;
    std::map<int, uint32_t> column1;  // row -> cell of column 1
  };
  std::map<int, uint32_t> ones;
  for (int r = 110; r <= 150; ++r) ones[r] = 1;
  std::map<int, uint32_t> sevens;
  for (int r = 110; r <= 120; ++r) sevens[r] = 64 / 9;
  const Case cases[] = {
      {"overlapping: brightest in the middle", {100, 110, 102, 108},
       {{102, 32}, {103, 64}, {104, 96}, {105, 128}, {106, 128}, {107, 96}, {108, 64}}},
      {"above and far: a thin join", {100, 110, 140, 150}, ones},
      {"above and near: IntensityStep spread over the column", {100, 110, 112, 120}, sevens},
  };
  for (const Case& c : cases) {
    Dxo d;
    d.ring.Set(0, c.frame);
    d.Plot(0, 1, 0, 1, false);
    std::map<int, uint32_t> got;
    for (int r = 0; r < TROVICK_ROWS; ++r) {
      if (d.grade.At(r, 1)) got[r] = d.grade.At(r, 1);
    }
    EXPECT_EQ(got, c.column1) << c.what;
  }
  // Each touched pixel shows its cell divided by the frame count: 128 is table entry 127 again.
  Dxo d;
  d.ring.Set(0, {100, 110, 102, 108});
  d.Plot(0, 1, 0, 1, false);
  EXPECT_EQ(d.bmp.At(105, 1), 127u);
  EXPECT_EQ(d.bmp.At(104, 1), 96u);
}

TEST(PlotDXO, TheOldestFrameLeavesTheGradeButNotTheBitmap) {
  Dxo d;
  d.ring.Set(0, {0, 0, 0, 0, 200, 201});  // dots at column 2, rows 200 and 201
  d.Plot(0, 1, 2, 2, true);
  EXPECT_EQ(d.grade.At(200, 2), 8u);
  EXPECT_EQ(d.bmp.At(200, 2), 8u);
  d.ring.Set(16, {0, 0, 0, 0, 300, 300});
  d.Plot(16, 17, 2, 2, true);  // removes slot 0, adds slot 16
  EXPECT_EQ(d.grade.At(200, 2), 0u);
  EXPECT_EQ(d.bmp.At(200, 2), 8u);  // the pixel keeps its colour
  EXPECT_EQ(d.grade.At(300, 2), 16u);
  EXPECT_EQ(d.bmp.At(300, 2), 16u);

  d.ring.Set(4, {0, 0, 0, 0, 300, 301});
  d.ring.Set(3, {0, 0, 0, 0, 400, 400});
  d.Plot(3, 40, 2, 2, true);  // removes slot 4
  EXPECT_EQ(d.grade.At(300, 2), 8u);
  EXPECT_EQ(d.grade.At(301, 2), uint32_t(-8));  // never added: the count wraps like the cell
  EXPECT_EQ(d.grade.At(400, 2), 16u);
}

TEST(PlotDXO, DrawsNothingForAnEmptyOrTooWideWindow) {
  struct Case {
    const char* what;
    int index, count, c0, c1;
  };
  const Case cases[] = {
      {"no frame yet", 0, 0, 0, 1},
      {"661 columns apart", 0, 1, 0, 661},
      {"last column before the first", 0, 1, 5, 4},
      // Mended: a slot outside the ring of 17.
      {"slot 17", 17, 1, 0, 1},
      {"negative slot", -1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    Dxo d;
    d.ring.Set(0, {100, 110, 102, 108});
    d.ring.Set(16, {100, 110, 102, 108});
    d.Plot(c.index, c.count, c.c0, c.c1, false);
    EXPECT_EQ(d.grade.Sum(), 0u) << c.what;
    EXPECT_TRUE(d.bmp.Drawn().empty()) << c.what;
  }
}

TEST(PlotDXO, FramesAreReadOnlyInsideTheirSlots) {
  // Mended: a window wider than a frame read on into the next slot (past the ring for slot 16);
  // rows past the grade buffer were written outside it.
  Dxo d;
  d.ring.Set(16, {100, 110, 600, 610, 100, 110, 102, 108});
  d.Plot(16, 1, 0, 600, false);
  d.Plot(16, 1, 0, 600, true);
  EXPECT_GT(d.grade.Sum(), 0u);
}

TEST(PlotStop, FewSamplesAreSpreadAsDots) {
  ExactBuffer<uint16_t> samples(0, 9, 50);
  ExactBuffer<uint32_t> table = IndexTable();
  Bitmap bmp;
  const PlotWindow w{0, 9, 0, 19, 0, 19};
  PlotStop(samples.data(), bmp.bits(), table.data(), bmp.stride(), &w, 1);
  std::vector<int> columns;
  for (const auto& [pos, colour] : bmp.Drawn()) columns.push_back(pos.second);
  EXPECT_EQ(columns, (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18}));
}

TEST(PlotStop, ManySamplesGiveIntensityDots) {
  ExactBuffer<uint16_t> samples(U16{10, 10, 10, 20});
  ExactBuffer<uint32_t> table = IndexTable();
  Bitmap bmp;
  const PlotWindow w{0, 3, 5, 5, 5, 5};
  PlotStop(samples.data(), bmp.bits(), table.data(), bmp.stride(), &w, 1);
  const std::map<std::pair<int, int>, uint32_t> expect{{{10, 5}, 96}, {{20, 5}, 32}};
  EXPECT_EQ(bmp.Drawn(), expect);
}

TEST(PlotStop, ManySamplesGiveIntensityVectors) {
  ExactBuffer<uint16_t> samples(U16{10, 12, 10, 20, 20, 22});
  ExactBuffer<uint32_t> table = IndexTable();
  Bitmap bmp;
  const PlotWindow w{0, 5, 0, 1, 0, 1};
  PlotStop(samples.data(), bmp.bits(), table.data(), bmp.stride(), &w, 0);
  // Hits of two in three samples show 2 * 128 / 3 = 85, one in three 42.
  const std::map<std::pair<int, int>, uint32_t> expect{
      {{10, 0}, 85}, {{11, 0}, 42}, {{12, 0}, 42}, {{13, 0}, 85}, {{14, 0}, 85}, {{15, 0}, 85},
      {{15, 1}, 85}, {{16, 1}, 85}, {{17, 1}, 85}, {{18, 1}, 85}, {{19, 1}, 85}, {{20, 1}, 85},
      {{21, 1}, 42}, {{22, 1}, 42}};
  EXPECT_EQ(bmp.Drawn(), expect);
}

TEST(PlotStop, FewSamplesGiveATrace) {
  ExactBuffer<uint16_t> samples(U16{100, 200, 100, 0});  // the element after the window
  ExactBuffer<uint32_t> table = IndexTable();
  const PlotWindow w{0, 2, 0, 1, 0, 1};
  // Zoomed to (100, 150) and (200, 150): column 0 rows 100..150 and half of the join to 200,
  // column 1 the other half and rows 150..200.
  std::map<std::pair<int, int>, uint32_t> expect;
  for (int r = 100; r <= 175; ++r) expect[{r, 0}] = 12;
  for (int r = 150; r <= 200; ++r) expect[{r, 1}] = 12;
  ExactBuffer<uint32_t> colours(0, 127);
  SetColorTable(colours.data(), 0xFFFFFF, 0.1f);  // the trace's colour: table[12]
  Bitmap again;
  PlotStop(samples.data(), again.bits(), table.data(), again.stride(), &w, 0);
  EXPECT_EQ(again.Drawn(), expect);
  // Mended: a window whose last index comes before its first counted 2^32 samples.
  Bitmap none;
  const PlotWindow reversed{2, 0, 0, 1, 0, 1};
  PlotStop(samples.data(), none.bits(), table.data(), none.stride(), &reversed, 0);
  PlotStop(samples.data(), none.bits(), table.data(), none.stride(), &reversed, 1);
  EXPECT_TRUE(none.Drawn().empty());
}

TEST(TrovickWaveZoom, OneAndTwoSampleWindowsDifferFromTheZoomLibrary) {
  const TrovickWaveZoomFn zoom = TrovickOwnWaveZoom();
  ASSERT_NE(zoom, nullptr);
  struct Case {
    const char* what;
    U16 src;
    int32_t start, end, firstCol, lastCol, totalCols;
    U16 expect;  // the whole of dst, 0xBEEF where nothing is written
  };
  const uint16_t X = 0xBEEF;
  const Case cases[] = {
      {"one sample, equal neighbour", {70, 70}, 0, 0, 0, 2, 3, {70, 70, 70, 70, 70, 70, X}},
      {"one sample, toward the next", {100, 200}, 0, 0, 0, 1, 2, {200, 300, 400, 500, X}},
      {"one sample falling", {200, 100}, 0, 0, 0, 2, 3, {150, 100, 50, 0, 65486, 65436, X}},
      // Mended: a one-column window divided its step by zero; it steps as over two columns.
      {"one sample, one column", {100, 200}, 0, 0, 3, 3, 4, {200, 300, X, X, X, X, X, X, X}},
      {"two samples are not expanded", {80, 90}, 0, 1, 0, 2, 3, {80, 80, 80, 80, 80, 80, X}},
      {"two samples on one column are copied", {80, 90}, 0, 1, 0, 0, 1, {80, 90, X}},
      {"expanded as the zoom library does", {100, 200, 100}, 0, 2, 0, 1, 2,
       {100, 150, 200, 150, 100}},
  };
  for (const Case& c : cases) {
    ExactBuffer<uint16_t> src(c.src);
    ExactBuffer<uint16_t> dst(0, 2 * c.totalCols, X);
    zoom(src.data(), dst.data(), c.start, c.end, c.firstCol, c.lastCol, c.totalCols);
    EXPECT_EQ(dst.values(), c.expect) << c.what;
  }
}

}  // namespace
