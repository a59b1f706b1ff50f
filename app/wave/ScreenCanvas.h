#pragma once
// The one drawing surface of the screen-replica pictures (Wave, Memory Wave and Record), their
// one graticule cache, and the drawing state the renderers rely on: foreground colour, pen
// width, bold and the current point.
//
// Pixel rules, the same for every picture drawn here:
// - Coordinates are worked out in floating point and become whole pixels at the nearest integer,
//   halves to the even neighbour.
// - A line covers both of its end pixels (a polyline draws each shared corner once more, which
//   changes nothing).
// - A pen of width w paints, for every pixel (x, y) of the 1-pixel line or point, the w × w square
//   whose bottom-right pixel is (x, y): a thicker pen grows up and to the left. So the 2-pixel
//   frame of a graticule lies on and just outside its top and left edges and on and just inside
//   its bottom and right edges, and the tick marks, which sit one pixel inside the top and left
//   edges and two inside the bottom and right ones, touch the frame on all four sides.
// - Pixels outside the picture are dropped.
// - Texts have their top-left corner at the given point, a transparent background, no
//   antialiasing, and the picture's font with only the bold attribute switched.

#include <QFont>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QPainter;

namespace tv {

// A text as the renderer placed it (top-left corner), for the readers that check placement.
struct DrawnText {
  QString text;
  int x = 0;
  int y = 0;
  QRgb colour = 0;
  bool bold = false;
};

// The pixels a drawing wrote over a cached screen (offsets into the picture's pixels), the
// rectangle around them and, for every band of `bandWidth` columns, the rows they span, so that
// the screen can be put back there alone and only the parts that changed shown again.
struct DrawnPixels {
  struct Rows {
    int top = 1, bottom = 0;  // none while top > bottom
  };
  std::vector<std::uint32_t> offsets;
  std::vector<QRgb> under;  // what each of them held before
  std::vector<Rows> bands;  // by band of columns, as far as any was written
  int bandWidth = 32;       // set before drawing; bands to compare must have the same width
  int left = 1, top = 0, right = 0, bottom = 0;  // none while left > right
  void Note(int x, int y, std::uint32_t offset, QRgb covered) {
    offsets.push_back(offset);
    under.push_back(covered);
    NoteArea(x, y, x, y);
  }
  // Pixels written somewhere within the columns l..r and rows t..b (their offsets noted apart).
  void NoteArea(int l, int t, int r, int b);
  QRect Box() const { return left > right ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom)); }
  // The bands' rectangles, of these pixels and of `also`'s (bands of the same width).
  QRegion Region(const std::vector<Rows>& also = {}) const;
  void Clear() {
    offsets.clear();
    under.clear();
    bands.clear();
    left = 1, right = 0;
  }
};

// A picture font of `pixelSize` pixels without antialiasing (`family` empty: the system's).
QFont ScreenFont(int pixelSize, const QString& family = QStringLiteral("Sans Serif"));

// The one font of the screen replicas (Wave, Memory Wave and Record pictures and their cursor
// readouts): compact, at the largest size at which the screen's widest texts fit the room between
// the places they are drawn at zoom 1 (a channel's "CH1 500mV" before the next channel's, a time
// base "500.0us" before "Delay:"). The size is chosen once per run.
QFont ReplicaFont(bool bold = false);

class ScreenCanvas {
 public:
  ScreenCanvas(QImage& image, const QFont& font, std::vector<DrawnText>* log = nullptr);
  ~ScreenCanvas();
  ScreenCanvas(const ScreenCanvas&) = delete;
  ScreenCanvas& operator=(const ScreenCanvas&) = delete;

  QImage& Image() { return image_; }
  void Clear(QRgb background);
  void SetForeground(QRgb colour) { fg_ = colour; }
  QRgb Foreground() const { return fg_; }
  void SetWidth(int width) { width_ = width < 1 ? 1 : width; }
  void SetBold(bool bold) { bold_ = bold; }
  // A dash pattern (pixel counts, on/off alternating from "on") for the next lines; empty: solid.
  void SetDash(std::vector<int> pattern);

  void SetPixel(double x, double y);
  void Line(double x1, double y1, double x2, double y2);  // and moves the current point
  void LineTo(double x, double y);                        // from the current point
  void MoveTo(double x, double y);
  // Text with its top-left corner at (x, y).
  void Text(double x, double y, const QString& text);
  // An outline through the corners and back to the first.
  void Polygon(std::initializer_list<QPointF> corners);
  // Lines and dots drawn so far (a dot counts as a line of one pixel).
  std::size_t Strokes() const { return strokes_; }
  // Notes, from now on, every pixel the lines and dots write (texts are not noted).
  void TrackDrawn(DrawnPixels* drawn) { drawn_ = drawn; }

 private:
  void Plot(int x, int y);
  void Segment(int x1, int y1, int x2, int y2);
  void ThinSegmentInside(int x1, int y1, int x2, int y2);

  QImage& image_;
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  int w_ = 0, h_ = 0;
  std::vector<DrawnText>* log_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  int ascent_[2] = {-1, -1};  // plain, bold
  QRgb fg_ = 0xffffffff;
  int width_ = 1;
  bool bold_ = false;
  std::vector<int> dash_;
  int dashCycle_ = 0;
  int dashPos_ = 0;
  int curX_ = 0, curY_ = 0;
  std::size_t strokes_ = 0;
  DrawnPixels* drawn_ = nullptr;
};

// The empty screen of a Wave or Memory Wave picture at zoom z, over the whole image: background,
// the 2-pixel frame of the 300z × 200z graticule at (25, 25), centre lines, tick marks (one pass
// per tenth of zoom from 1 on), the optional dotted grid (of the split screen when `split`) and
// the logo.
void DrawScrGrid(ScreenCanvas& canvas, double z, bool colour, bool grid, bool split);

// What an empty screen depends on; a window draws its grid again only when this changes.
struct GridKey {
  QSize size;
  double zoom = 0;
  bool colour = false, grid = false, split = false;
  QFont font;
  QString more;  // whatever else a window draws into its cached screen
  bool operator==(const GridKey& other) const = default;
};

// One window's copy of its empty screen (never shared between windows).
class GridCache {
 public:
  // Makes `picture` a private copy of the grid for `key` (of key.size, RGB32), drawn again by
  // `draw` only when the key differs from the last one. `picture` keeps its memory when it
  // already has the size.
  void CopyInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw);
  // The same for a `picture` that held the grid of this key under the pixels `drawn` over it
  // since: only those are put back, to the values they covered. False when the whole picture was
  // copied (a new key, size or picture).
  bool RestoreInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw,
                   const DrawnPixels& drawn);
  // The same for a `picture` that held the grid of this key with pixels changed over it within
  // `area` alone: only that area is copied back.
  bool RestoreInto(QImage& picture, const GridKey& key, const std::function<void(QImage&)>& draw, QRect area);
  const QImage& Grid() const { return grid_; }
  void Clear();
  // Grids drawn so far (a changed key draws one).
  int Draws() const { return draws_; }

 private:
  // Whether `picture` is a private RGB32 picture of the grid held for `key`.
  bool Holds(const QImage& picture, const GridKey& key) const;

  QImage grid_;
  GridKey key_;
  bool held_ = false;
  int draws_ = 0;
};

}  // namespace tv
