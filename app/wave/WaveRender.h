#pragma once
// The screen replica of a Wave item: graticule (DrawScrGrid), the item's traces, markers and texts
// (DrawOSC) and the cursor overlay with its readouts (DrawCursors), as functions of the item, the
// zoom and the cursors. Nothing is kept between calls.
//
// Drawing rules, the same everywhere: no antialiasing; a line includes both of its end pixels (a
// polyline draws each shared corner once more, which changes nothing); a line of width 2 is the
// width-1 line with each pixel grown one to the right and one down; coordinates are rounded to
// the nearest pixel, halves to the even neighbour. Pixels outside the picture are dropped.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/SystemData.h"
#include "model/WaveItem.h"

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

// What the renderer takes from outside the item: the ON word of the language in force, the
// trace colours, the link's E-model flag (for items that did not record one) and the name of the
// Vrms measurement.
struct WaveDrawContext {
  QString onWord;
  QColor ch1Colour{255, 255, 0}, ch2Colour{0, 255, 255}, mathColour{128, 0, 255};
  QColor laColour{0, 255, 0}, laSelectedColour{255, 0, 0};
  std::uint8_t linkEModel = 0;
  QString vrmsName = QStringLiteral("Vrms");
};
// The context of the program as it stands (language, frame colours, link).
WaveDrawContext CurrentDrawContext();

// The cursor state of one window (never filed). Y2 and Y4 hold whole pixels.
struct WaveCursors {
  double X1 = 52, X2 = 297, X3 = 79, X4 = 270;
  double Y1 = 59;
  std::int16_t Y2 = 259;
  double Y3 = 162.5;
  std::int16_t Y4 = 254;
  bool XOn = false, YOn = false;
};

// The picture's size at zoom z: 350 × 250 times z, rounded.
QSize WavePictureSize(double zoom);

// A drawing surface over an image with the state the renderer relies on: foreground colour, line
// width, bold and the current point.
class WaveCanvas {
 public:
  explicit WaveCanvas(QImage& image, std::vector<DrawnText>* log = nullptr);
  ~WaveCanvas();
  WaveCanvas(const WaveCanvas&) = delete;
  WaveCanvas& operator=(const WaveCanvas&) = delete;

  QImage& Image() { return image_; }
  void Clear(QRgb background);
  void SetForeground(QRgb colour) { fg_ = colour; }
  QRgb Foreground() const { return fg_; }
  void SetWidth(int width) { width_ = width; }
  void SetBold(bool bold) { bold_ = bold; }
  // A dash pattern (pixel counts, on/off alternating from "on") for the next lines; empty: solid.
  void SetDash(std::vector<int> pattern) { dash_ = std::move(pattern); }

  void SetPixel(double x, double y);
  void Line(double x1, double y1, double x2, double y2);  // and moves the current point
  void LineTo(double x, double y);                        // from the current point
  void MoveTo(double x, double y);
  // Text with its top-left corner at (x, y), transparent background.
  void Text(double x, double y, const QString& text);
  // An outline through the corners and back to the first.
  void Polygon(std::initializer_list<QPointF> corners);
  // Lines and dots drawn so far (a dot counts as a line of one pixel).
  std::size_t Strokes() const { return strokes_; }

 private:
  void Plot(int x, int y);
  void Segment(int x1, int y1, int x2, int y2);

  QImage& image_;
  uchar* bits_ = nullptr;
  qsizetype bytesPerLine_ = 0;
  std::vector<DrawnText>* log_;
  std::unique_ptr<QPainter> painter_;
  QFont font_;
  QRgb fg_ = 0xffffffff;
  int width_ = 1;
  bool bold_ = false;
  std::vector<int> dash_;
  int dashPos_ = 0;
  int curX_ = 0, curY_ = 0;
  std::size_t strokes_ = 0;
};

// Clears the picture and draws background, frame, centre lines, ticks, dotted grid and logo.
void DrawScrGrid(WaveCanvas& canvas, const WaveItem& item, double zoom);
// Draws the item over the graticule (nothing while it holds no data).
void DrawOSC(WaveCanvas& canvas, const WaveItem& item, double zoom, const WaveDrawContext& context);
// Clamps the cursors into their areas (the clamps persist) and draws them with the readouts.
void DrawCursors(QImage& picture, const WaveItem& item, double zoom, WaveCursors& cursors,
                 const WaveDrawContext& context, std::vector<DrawnText>* log = nullptr);
// The whole chain into `picture`, which keeps its memory when it already has the zoom's size (a
// drag redraws on every mouse move).
void RenderWaveInto(QImage& picture, const WaveItem& item, double zoom, WaveCursors& cursors,
                    const WaveDrawContext& context, std::vector<DrawnText>* log = nullptr);
// The whole chain into a new picture of the zoom's size.
QImage RenderWave(const WaveItem& item, double zoom, WaveCursors& cursors, const WaveDrawContext& context,
                  std::vector<DrawnText>* log = nullptr);

// The parts of DrawOSC, exposed for the readers that check them one at a time.
void DrawChannelMarker(WaveCanvas& c, double z, bool ch2, const QString& offset, const QString& voltDiv,
                       const QString& triggerMode, bool fftSplit);
void DrawChannelTrace(WaveCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross, bool ch2,
                      const SystemData& sd, const QString& triggerMode, bool fftOn, bool rollMode);
void DrawTriggerMark(WaveCanvas& c, double z, const QString& timeDiv, const QString& delay, bool colour);
void DrawMathMarker(WaveCanvas& c, double z, const SystemData& sd, const QString& triggerMode, bool fftOn);
void DrawMathTrace(WaveCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                   const SystemData& sd, const QString& triggerMode);
void DrawFftTrace(WaveCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                  const SystemData& sd, const QString& triggerMode, std::uint8_t eModel);
void DrawLaLabels(WaveCanvas& c, double z, const SystemData& sd, bool fftSplit, bool colour,
                  const WaveDrawContext& context);
void DrawLaTraces(WaveCanvas& c, double z, const QList<std::int32_t>& laSamples, const SystemData& sd,
                  bool fftSplit, bool colour, const WaveDrawContext& context);

}  // namespace tv
