#pragma once
// The Memory Wave screen as plain functions of (item, look) into an image: the empty screen
// (DrawScrGrid), the traces, logic rows, markers and trigger marks or the X-Y view (DrawOSC).
// Graticule point (x, y) lies at pixel (25 + x * zoom, 25 + y * zoom); positions that become
// whole pixels are rounded halves-to-even. Lines are drawn with both end pixels; a width-2 line
// also covers the row above (or the column left of) each of its pixels.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

#include "model/MemoryWaveItem.h"

namespace tv {

// What the drawing takes besides the item: the window's zoom and the program's colours and words.
struct MemoryWaveLook {
  double Zoom = 1.0;  // taken within 0.01..10
  QColor Ch1Colour{255, 255, 0}, Ch2Colour{0, 255, 255}, LaColour{0, 255, 0}, LaSelectedColour{255, 0, 0};
  QString OnWord = QStringLiteral("ON");
  QString ControllerFftDisplay;  // the instrument setup's FFT display word
  QString Ch1Label = QStringLiteral("CH1"), Ch2Label = QStringLiteral("CH2");
  QFont Font;  // the picture's font; bold is switched on and off by the drawing
  MemoryWaveLook();
};

// The look from the program's colours, words and controller settings at `zoom`.
MemoryWaveLook CurrentMemoryWaveLook(double zoom);

// A text as drawn: its top-left corner, colour and weight (the tests check places by these).
struct TextMark {
  QString text;
  QPoint at;
  QRgb colour;
  bool bold;
};

double ClampZoom(double zoom);
// 350 x 250 graticule points at the zoom.
QSize MemoryWavePictureSize(double zoom);

// The empty screen over the whole image: background, frame, centre lines, ticks, dotted grid, logo.
void DrawScrGrid(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look,
                 std::vector<TextMark>* texts = nullptr);
// Everything on top of the empty screen (nothing while no file is loaded).
void DrawOSC(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look,
             std::vector<TextMark>* texts = nullptr);
// A new picture of the item: DrawScrGrid then DrawOSC.
QImage RenderMemoryWave(const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<TextMark>* texts = nullptr);

// One window's copy of its empty screen, drawn again only when what it shows changes.
class GridCache {
 public:
  const QImage& Grid(const MemoryWaveItem& item, const MemoryWaveLook& look);
  void Clear() { image_ = QImage(); }

 private:
  QImage image_;
  double zoom_ = 0;
  bool colour_ = false, grid_ = false, split_ = false;
  QFont font_;
};

}  // namespace tv
