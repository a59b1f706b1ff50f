/*
 * Draws lines, dots and texts straight into a 32-bit picture, builds the graticule with them, and
 * caches that graticule so a redraw need not repeat it. Strokes pass through Plot or
 * ThinSegmentInside, which can note the place and old colour of each pixel they cover. GridCache
 * later uses those notes to take the drawing off again, or copies the grid back whole or by
 * rectangle. DrawnPixels also keeps the rows touched per vertical band, from which Region builds
 * the area to repaint.
 */
#include "wave/ScreenCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace tv {
namespace {

// Far enough outside any picture that a coordinate beyond it is clipped rather than walked.
constexpr double kFar = 1 << 20;

// Rounds halves to even in the default rounding mode, so 2.5 gives 2. NaN and values beyond the
// limit end at plus or minus 1048576, which SetPixel and Text drop; clamping first keeps the cast
// within int.
int Nearest(double v) {
  if (!(v == v)) return static_cast<int>(kFar);
  return static_cast<int>(std::nearbyint(std::clamp(v, -kFar, kFar)));
}

constexpr QRgb kBlack = 0xff000000, kWhite = 0xffffffff, kGrey = 0xffc0c0c0, kOrange = 0xffff8000;

}  // namespace

QFont ScreenFont(int pixelSize, const QString& family) {
  QFont font;
  if (!family.isEmpty()) font.setFamily(family);
  font.setPixelSize(pixelSize);
  font.setStyleStrategy(QFont::NoAntialias);  // texts in their exact colour, as the lines are
  return font;
}

namespace {

// Texts drawn 50 pixels apart at zoom 1 keep a gap of two pixels between them.
constexpr int kReplicaRoom = 50 - 2;
constexpr int kReplicaLargest = 12, kReplicaSmallest = 7;

// Tries 12 down to 8 pixels and takes the first size at which all three labels measure at most 48
// pixels; 7 is returned unmeasured when none fits.
int ReplicaSize() {
  // The channel scales are drawn plain, the time base bold.
  const std::pair<QString, bool> widest[] = {
      {QStringLiteral("CH1 500mV"), false}, {QStringLiteral("CH2 5.00V"), false}, {QStringLiteral("500.0us"), true}};
  for (int pixels = kReplicaLargest; pixels > kReplicaSmallest; --pixels) {
    bool fits = true;
    for (const auto& [text, bold] : widest) {
      QFont f = ScreenFont(pixels);
      f.setBold(bold);
      fits = fits && QFontMetrics(f).horizontalAdvance(text) <= kReplicaRoom;
    }
    if (fits) return pixels;
  }
  return kReplicaSmallest;
}

}  // namespace

// The first call measures fonts, so the GUI application must exist by then. The bold font is
// copied from the plain one and thus has the same pixel size, even where the bold label set the
// limit.
QFont ReplicaFont(bool bold) {
  // Made once: a replay frame asks for it several times.
  static const QFont plain = ScreenFont(ReplicaSize()), heavy = [] {
    QFont f = plain;
    f.setBold(true);
    return f;
  }();
  return bold ? heavy : plain;
}

// ---- Canvas ------------------------------------------------------------------------------

ScreenCanvas::ScreenCanvas(QImage& image, const QFont& font, std::vector<DrawnText>* log)
    : image_(image), log_(log), font_(font) {
  // Pixels are written as QRgb, so the image must have 32 bits a pixel. Nothing may detach or
  // replace it while the canvas draws, or bits_ would point at the old pixels.
  bits_ = image_.bits();  // detaches once; every pixel is written through it
  bytesPerLine_ = image_.bytesPerLine();
  w_ = image_.width();
  h_ = image_.height();
  if (font_.styleStrategy() != QFont::NoAntialias) font_.setStyleStrategy(QFont::NoAntialias);
}

ScreenCanvas::~ScreenCanvas() = default;

// The fill is not noted in drawn_, so restoring noted pixels does not bring back what it covered.
void ScreenCanvas::Clear(QRgb background) { image_.fill(background); }

// {6, 2, 1, 2, 1, 2} gives a cycle of 14; an empty pattern gives 0, which Segment takes as solid.
// Lengths below 1 are raised to 1, so a pattern that is not empty has a cycle above 0 to divide
// by. dashPos_ is left alone, so the phase carries on.
void ScreenCanvas::SetDash(std::vector<int> pattern) {
  dash_ = std::move(pattern);
  dashCycle_ = 0;
  for (int& d : dash_) dashCycle_ += (d = std::max(d, 1));
}

void ScreenCanvas::Plot(int x, int y) {
  if (width_ == 1) {
    // A negative coordinate turns into a huge unsigned number, so one comparison covers both ends
    // of the range.
    if (static_cast<unsigned>(x) >= static_cast<unsigned>(w_) || static_cast<unsigned>(y) >= static_cast<unsigned>(h_))
      return;
    QRgb& pixel = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(y) * bytesPerLine_)[x];
    // Noted before the write, because the colour to keep is the one about to be covered. The
    // offset counts pixels from the start of the picture, not bytes.
    if (drawn_) drawn_->Note(x, y, static_cast<std::uint32_t>(y * (bytesPerLine_ / 4) + x), pixel);
    pixel = fg_;
    return;
  }
  // The pen's square ends at (x, y): a wider pen grows up and left.
  for (int py = y - width_ + 1; py <= y; ++py) {
    // With width 2, a point at (25, 25) fills rows 24 and 25 of columns 24 and 25.
    if (py < 0 || py >= h_) continue;
    auto* row = reinterpret_cast<QRgb*>(bits_ + static_cast<qsizetype>(py) * bytesPerLine_);
    for (int px = x - width_ + 1; px <= x; ++px)
      if (px >= 0 && px < w_) {
        if (drawn_) drawn_->Note(px, py, static_cast<std::uint32_t>(py * (bytesPerLine_ / 4) + px), row[px]);
        row[px] = fg_;
      }
  }
}

void ScreenCanvas::SetPixel(double x, double y) {
  const int px = Nearest(x), py = Nearest(y);
  ++strokes_;
  if (std::abs(px) < kFar && std::abs(py) < kFar) Plot(px, py);
}

void ScreenCanvas::MoveTo(double x, double y) {
  curX_ = Nearest(x);
  curY_ = Nearest(y);
}

void ScreenCanvas::Line(double x1, double y1, double x2, double y2) {
  MoveTo(x1, y1);
  LineTo(x2, y2);
}

void ScreenCanvas::LineTo(double x, double y) {
  const int x2 = Nearest(x), y2 = Nearest(y);
  Segment(curX_, curY_, x2, y2);
  // The pen goes to the unclipped end, so the next line of a chain starts at its true corner even
  // when this one was cut at the edge.
  curX_ = x2;
  curY_ = y2;
}

// Takes one of three ways: a solid thin line with both ends inside goes to the unchecked walk, a
// line wholly beyond one side is dropped, and the rest is walked here with Plot checking bounds.
void ScreenCanvas::Segment(int x1, int y1, int x2, int y2) {
  ++strokes_;
  if (width_ == 1 && dashCycle_ == 0 && static_cast<unsigned>(x1) < static_cast<unsigned>(w_) &&
      static_cast<unsigned>(x2) < static_cast<unsigned>(w_) && static_cast<unsigned>(y1) < static_cast<unsigned>(h_) &&
      static_cast<unsigned>(y2) < static_cast<unsigned>(h_)) {
    ThinSegmentInside(x1, y1, x2, y2);
    return;
  }
  // A line wholly beyond one side of the picture (with a margin for the pen) shows nothing.
  const int m = width_;
  if ((x1 < -m && x2 < -m) || (y1 < -m && y2 < -m) || (x1 >= w_ + m && x2 >= w_ + m) ||
      (y1 >= h_ + m && y2 >= h_ + m))
    return;
  // Clip a long line to the picture before walking it, so that a coordinate far outside costs
  // nothing.
  if (std::max({std::abs(x1), std::abs(y1), std::abs(x2), std::abs(y2)}) > 32768) {
    // The clip window reaches 4 pixels beyond the picture, so the cut ends of a thin line fall out
    // of sight.
    const double lo = -4, hiX = w_ + 4.0, hiY = h_ + 4.0;
    const double ax = x1, ay = y1, dx = x2 - ax, dy = y2 - ay;
    double t0 = 0, t1 = 1;
    // One entry each for the left, right, top and bottom side; t0 and t1 close in on the part of
    // the line inside. For a picture 350 wide, a level line from x = -100000 to 100000 gets t0 =
    // 0.49998 and t1 = 0.50177, which cuts it to -4..354.
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - lo, hiX - ax, ay - lo, hiY - ay};
    for (int i = 0; i < 4; ++i) {
      if (p[i] == 0) {
        // The line runs parallel to this side and lies outside it, so no part can show.
        if (q[i] < 0) return;
        continue;
      }
      const double r = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, r);
      else t1 = std::min(t1, r);
    }
    // The line leaves the window before it has entered it, as a slanted one passing a corner does.
    if (t0 > t1) return;
    x1 = static_cast<int>(std::lround(ax + t0 * dx));
    y1 = static_cast<int>(std::lround(ay + t0 * dy));
    x2 = static_cast<int>(std::lround(ax + t1 * dx));
    y2 = static_cast<int>(std::lround(ay + t1 * dy));
  }
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // An integer walk in which err tells whether x, y or both step next. From (0, 0) to (4, 2) it
  // starts at 4 - 2 = 2 and visits (0, 0), (1, 1), (2, 1), (3, 2), (4, 2).
  int err = dx + dy;
  for (;;) {
    bool on = true;
    if (dashCycle_ > 0) {
      // Blank pixels advance the position too. At position 8 of {6, 2, 1, 2, 1, 2}, taking off 6
      // and 2 leaves 0 in entry 2; even entries are drawn.
      int pos = dashPos_++ % dashCycle_;
      std::size_t i = 0;
      for (; pos >= dash_[i]; ++i) pos -= dash_[i];
      on = (i % 2) == 0;
    }
    if (on) Plot(x1, y1);
    // Tested after plotting, so the end pixel is drawn and a line of no length still gives one
    // dot.
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

// The same walk as Segment's for a solid 1-pixel line whose ends (and so all of it) lie inside
// the picture: no pixel needs a bounds check, and the area written is the ends' rectangle.
void ScreenCanvas::ThinSegmentInside(int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Counted in pixels, so that a step down or up is a single addition to the index and one index
  // comparison finds the end.
  const qsizetype stride = bytesPerLine_ / 4;
  const qsizetype stepY = sy * stride;
  auto* const pixels = reinterpret_cast<QRgb*>(bits_);
  qsizetype at = y1 * stride + x1;
  const qsizetype end = y2 * stride + x2;
  const QRgb colour = fg_;
  std::vector<std::uint32_t>* noted = nullptr;
  std::vector<QRgb>* under = nullptr;
  if (drawn_) {
    drawn_->NoteArea(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    noted = &drawn_->offsets;
    under = &drawn_->under;
    // The walk writes max(dx, -dy) + 1 pixels, 5 for (0, 0) to (4, 2). Room is made before the
    // loop, and at least doubled when short, so many short lines do not each cause a reallocation.
    const std::size_t wanted = noted->size() + static_cast<std::size_t>(std::max(dx, -dy)) + 1;
    if (noted->capacity() < wanted) noted->reserve(std::max(wanted, 2 * noted->capacity()));
    if (under->capacity() < wanted) under->reserve(std::max(wanted, 2 * under->capacity()));
  }
  int err = dx + dy;
  for (;;) {
    if (noted) {
      // offsets and under grow together: entry i of one belongs to entry i of the other, and
      // RestoreInto relies on that.
      noted->push_back(static_cast<std::uint32_t>(at));
      under->push_back(pixels[at]);
    }
    pixels[at] = colour;
    if (at == end) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      at += sx;
    }
    if (e2 <= dx) {
      err += dx;
      at += stepY;
    }
  }
}

// Closes the outline back to the first corner; a single corner gives one dot, and none draws
// nothing.
void ScreenCanvas::Polygon(std::initializer_list<QPointF> corners) {
  if (corners.size() == 0) return;
  const QPointF first = *corners.begin();
  MoveTo(first.x(), first.y());
  for (auto it = corners.begin() + 1; it != corners.end(); ++it) LineTo(it->x(), it->y());
  LineTo(first.x(), first.y());
}

void ScreenCanvas::Text(double x, double y, const QString& text) {
  const int px = Nearest(x), py = Nearest(y);
  // Logged before the visibility test, so the log also holds texts that fall outside the picture.
  if (log_) log_->push_back({text, px, py, fg_, bold_});
  // Texts starting left of or above the picture go on, since their far part may still show. Text
  // pixels are not noted in drawn_, so undoing them takes the rectangle form of RestoreInto or a
  // full copy.
  if (px > w_ || py > h_ || std::abs(px) >= kFar || std::abs(py) >= kFar || text.isEmpty()) return;
  if (!painter_) {
    painter_ = std::make_unique<QPainter>(&image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
  }
  if (font_.bold() != bold_) font_.setBold(bold_);
  int& ascent = ascent_[bold_ ? 1 : 0];
  // y is the top of the text while drawText wants the baseline, hence the ascent. It is measured
  // once for plain and once for bold; a negative value means not yet measured.
  if (ascent < 0) ascent = QFontMetrics(font_).ascent();
  painter_->setFont(font_);
  painter_->setPen(QColor::fromRgb(fg_));
  painter_->drawText(QPoint(px, py + ascent), text);
}

// ---- Drawn pixels ------------------------------------------------------------------------

void DrawnPixels::NoteArea(int l, int t, int r, int b) {
  // left > right marks bounds that hold nothing yet, just as top > bottom marks an empty band
  // below.
  if (left > right) {
    left = l, top = t, right = r, bottom = b;
  } else {
    left = std::min(left, l), top = std::min(top, t);
    right = std::max(right, r), bottom = std::max(bottom, b);
  }
  // An area wholly left of the picture reaches no band, though the overall bounds have already
  // grown.
  if (r < 0) return;
  const auto last = static_cast<std::size_t>(r / bandWidth);
  if (bands.size() <= last) bands.resize(last + 1);
  // Each band keeps a single span of rows: 10..20 followed by 40..50 becomes 10..50. A slanted
  // line counts with its whole rectangle, so the result may be larger than what was drawn but not
  // smaller.
  for (auto i = static_cast<std::size_t>(std::max(l, 0) / bandWidth); i <= last; ++i) {
    Rows& rows = bands[i];
    if (rows.top > rows.bottom) {
      rows.top = t, rows.bottom = b;
    } else {
      rows.top = std::min(rows.top, t), rows.bottom = std::max(rows.bottom, b);
    }
  }
}

namespace {

// The region of columns (left to right, not overlapping), built straight in a region's own form:
// bands of rows, each with its rectangles left to right, abutting ones joined, and a band that
// continues the one above with the same rectangles joined to it. (Adding the columns one by one
// would cut the region at every column's ends each time.)
QRegion ColumnsRegion(const std::vector<QRect>& columns) {
  // Cuts the rows at each column's top and just below its bottom. Columns x 0..7, rows 10..19 and
  // x 8..15, rows 10..29 give cuts 10, 20, 30: one rectangle 0..15 for rows 10..19, then 8..15 for
  // rows 20..29.
  std::vector<int> ys;
  ys.reserve(columns.size() * 2);
  for (const QRect& c : columns) ys.push_back(c.top()), ys.push_back(c.bottom() + 1);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<QRect> rects, row;
  std::size_t lastRow = 0, lastRowSize = 0;  // where the band above starts in `rects`, and its size
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const int top = ys[k], height = ys[k + 1] - ys[k];
    row.clear();
    for (const QRect& c : columns) {
      // No column starts or ends inside a band, so testing its top row settles the whole band.
      if (c.top() > top || c.bottom() < top) continue;
      if (!row.empty() && row.back().right() + 1 == c.left()) row.back().setRight(c.right());
      else row.push_back(QRect(c.left(), top, c.width(), height));
    }
    if (row.empty()) {
      lastRowSize = 0;
      continue;
    }
    // The size test must come first: it fails while rects is still empty and so guards the access
    // to rects[lastRow].
    bool same = lastRowSize == row.size() && rects[lastRow].bottom() + 1 == top;
    for (std::size_t i = 0; same && i < row.size(); ++i)
      same = rects[lastRow + i].left() == row[i].left() && rects[lastRow + i].right() == row[i].right();
    if (same) {
      for (std::size_t i = 0; i < row.size(); ++i) rects[lastRow + i].setBottom(row[i].bottom());
      continue;
    }
    lastRow = rects.size();
    lastRowSize = row.size();
    rects.insert(rects.end(), row.begin(), row.end());
  }
  QRegion region;
  // setRects takes the rectangles as they are and expects them sorted by row, then column, without
  // overlap, which the loop above ensures.
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace

// Joins these bands with those of `also`, which must use the same band width. The last column
// spans a full band and may reach past the picture's right edge.
QRegion DrawnPixels::Region(const std::vector<Rows>& also) const {
  const std::size_t n = std::max(bands.size(), also.size());
  std::vector<QRect> columns;
  for (std::size_t i = 0; i < n; ++i) {
    Rows rows = i < bands.size() ? bands[i] : Rows{};
    if (i < also.size() && also[i].top <= also[i].bottom)
      rows = rows.top > rows.bottom ? also[i] : Rows{std::min(rows.top, also[i].top), std::max(rows.bottom, also[i].bottom)};
    if (rows.top > rows.bottom) continue;
    const int x = static_cast<int>(i) * bandWidth;
    // Neighbours spanning the same rows make one column.
    if (!columns.empty() && columns.back().right() + 1 == x && columns.back().top() == rows.top &&
        columns.back().bottom() == rows.bottom)
      columns.back().setRight(x + bandWidth - 1);
    else
      columns.push_back(QRect(x, rows.top, bandWidth, rows.bottom - rows.top + 1));
  }
  return ColumnsRegion(columns);
}

// ---- Graticule ---------------------------------------------------------------------------

namespace {

// Dots along a row at y (x = 25 + i, i = 0, s, 2s … ≤ 300z) or a column at x.
void DotRow(ScreenCanvas& c, double y, double s, double z) {
  for (double i = 0; i <= 300 * z; i += s) c.SetPixel(25 + i, y);
}
void DotColumn(ScreenCanvas& c, double x, double s, double z) {
  for (double i = 0; i <= 200 * z; i += s) c.SetPixel(x, 25 + i);
}

}  // namespace

void DrawScrGrid(ScreenCanvas& c, double z, bool colour, bool grid, bool split) {
  c.Clear(colour ? kBlack : kWhite);
  // A dash or width left from earlier drawing would spoil the frame, so both are set before the
  // first line.
  c.SetDash({});
  c.SetForeground(colour ? kGrey : kBlack);
  c.SetWidth(2);
  c.Line(25, 25, 300 * z + 25, 25);
  c.Line(25, 25, 25, 200 * z + 25);
  // Goes on from the lower end of the left edge, where the line before left the pen.
  c.LineTo(300 * z + 25, 200 * z + 25);
  c.LineTo(300 * z + 25, 25);
  c.SetWidth(1);
  c.Line(25, 100 * z + 25, 300 * z + 25, 100 * z + 25);
  c.Line(150 * z + 25, 25, 150 * z + 25, 200 * z + 25);

  // A split half has divisions 12.5 * z high, with two ticks each; the unsplit picture has
  // divisions of 25 * z, with five.
  const double m = split ? 6.25 * z : 5 * z;
  const double minor = 5 * z, major = 25 * z;
  // Makes the ticks longer as the picture grows: at zoom 1 it runs once, at zoom 2 minor ticks
  // cover offsets 1 to 2 and major ones 2 to 4. A zoom below 1 gives no ticks.
  for (double u = 1; u <= z; u += 0.1) {
    DotRow(c, 25 + u, minor, z);
    DotRow(c, 25 + 2 * u, major, z);
    DotRow(c, 100 * z + 25 - u, minor, z);
    DotRow(c, 100 * z + 25 - 2 * u, major, z);
    DotRow(c, 100 * z + 25 + u, minor, z);
    DotRow(c, 100 * z + 25 + 2 * u, major, z);
    // The bottom and right edges need a larger offset because the 2-pixel pen grows up and left.
    // At zoom 1 the bottom edge fills rows 224 and 225, so the first free row is 223.
    DotRow(c, 200 * z + 25 - 2 * u, minor, z);
    DotRow(c, 200 * z + 25 - 3 * u, major, z);
    DotColumn(c, 25 + u, m, z);
    DotColumn(c, 25 + 2 * u, major, z);
    DotColumn(c, 150 * z + 25 - u, m, z);
    DotColumn(c, 150 * z + 25 - 2 * u, major, z);
    DotColumn(c, 150 * z + 25 + u, m, z);
    DotColumn(c, 150 * z + 25 + 2 * u, major, z);
    DotColumn(c, 300 * z + 25 - 2 * u, m, z);
    DotColumn(c, 300 * z + 25 - 3 * u, major, z);
  }

  if (grid) {
    const double bottom = 200 * z + 25, right = 300 * z + 25;
    if (!split) {
      for (double v = 25; v <= bottom; v += 25 * z) DotRow(c, v, 5 * z, z);
      for (double w = 25; w <= right; w += 25 * z) DotColumn(c, w, 5 * z, z);
    } else {
      // Strengthens the middle line of each half: at zoom 1 these are y = 75 and 175, with the
      // extra dots at 74 and 176.
      for (double u = 1; u <= z; u += 0.1) {
        DotRow(c, 50 * z + 25 - u, 5 * z, z);
        DotRow(c, 150 * z + 25 + u, 5 * z, z);
      }
      for (double v = 25; v <= bottom; v += 12.5 * z) DotRow(c, v, 5 * z, z);
      for (double w = 25; w <= right; w += 25 * z) DotColumn(c, w, 6.25 * z, z);
    }
  }

  c.SetForeground(colour ? kOrange : kBlack);
  c.SetBold(true);
  c.Text(25, 10, QStringLiteral("VEXAL"));
  c.SetBold(false);
}

// ---- Grid cache --------------------------------------------------------------------------

void GridCache::CopyInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw) {
  const QSize size = key.size.expandedTo(QSize(1, 1));
  if (!held_ || !(key == key_) || grid_.size() != size) {
    // The new image's pixels are undefined, so `draw` has to fill all of it, as DrawScrGrid does
    // by clearing first.
    grid_ = QImage(size, QImage::Format_RGB32);
    draw(grid_);
    key_ = key;
    held_ = true;
    ++draws_;
  }
  // A picture of another size or format, or one that shares its pixels, is replaced by a deep
  // copy; otherwise its own memory is reused and no allocation is needed.
  if (picture.size() != size || picture.format() != QImage::Format_RGB32 || !picture.isDetached()) {
    picture = grid_.copy();
    return;
  }
  const auto* from = grid_.constBits();
  std::memcpy(picture.bits(), from, static_cast<std::size_t>(grid_.sizeInBytes()));
}

// Tells whether the picture can be repaired in place. It compares size and format, not content, so
// the caller must pass the picture that was last filled from this grid.
bool GridCache::Holds(const QImage& picture, const GridKey& key) const {
  const QSize size = key.size.expandedTo(QSize(1, 1));
  return held_ && key == key_ && grid_.size() == size && picture.size() == size &&
         picture.format() == QImage::Format_RGB32 && picture.isDetached();
}

bool GridCache::RestoreInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw,
                            const DrawnPixels& drawn) {
  // False tells the caller that the whole picture was renewed, true that no more than the noted
  // pixels changed. `drawn` is not emptied here; the caller has to do that before the next
  // drawing.
  if (!Holds(picture, key)) {
    CopyInto(picture, key, draw);
    return false;
  }
  // The values the drawing covered, last first, so that a pixel written twice ends as it was
  // before the first.
  auto* to = reinterpret_cast<QRgb*>(picture.bits());
  const auto end = static_cast<std::uint32_t>(picture.sizeInBytes() / sizeof(QRgb));
  const std::size_t n = std::min(drawn.offsets.size(), drawn.under.size());
  // If a pixel was black, then grey, then white, its notes read black, grey; going backwards
  // writes grey first and black last.
  for (std::size_t i = n; i-- > 0;)
    if (drawn.offsets[i] < end) to[drawn.offsets[i]] = drawn.under[i];
  return true;
}

bool GridCache::RestoreInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw,
                            QRect area) {
  if (!Holds(picture, key)) {
    CopyInto(picture, key, draw);
    return false;
  }
  // Cut to the grid so that the row copies stay inside both images; an area wholly outside leaves
  // nothing to do and still counts as restored.
  area &= grid_.rect();
  if (area.isEmpty()) return true;
  const auto bytes = static_cast<std::size_t>(area.width()) * sizeof(QRgb);
  const qsizetype line = grid_.bytesPerLine(), at = area.left() * qsizetype{sizeof(QRgb)};
  uchar* to = picture.bits();
  const uchar* from = grid_.constBits();
  // One line length serves both images because Holds has checked that size and format agree.
  for (int y = area.top(); y <= area.bottom(); ++y) std::memcpy(to + y * line + at, from + y * line + at, bytes);
  return true;
}

// Frees the grid's memory; key_ stays, but held_ makes the next CopyInto draw again even for the
// same key.
void GridCache::Clear() {
  grid_ = QImage();
  held_ = false;
}

}  // namespace tv
