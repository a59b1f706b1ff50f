#pragma once
// The Memory Wave screen as plain functions of (item, look) into an image: the empty screen
// (DrawScrGrid), the traces, logic rows, markers and trigger marks or the X-Y view (DrawOSC).
// Graticule point (x, y) lies at pixel (25 + x * zoom, 25 + y * zoom); pixels follow the rules of
// the one screen canvas (wave/ScreenCanvas.h).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QString>
#include <vector>

#include "model/MemoryWaveItem.h"
#include "wave/ScreenCanvas.h"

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

double ClampZoom(double zoom);
// 350 x 250 graticule points at the zoom.
QSize MemoryWavePictureSize(double zoom);

// The empty screen over the whole image: background, frame, centre lines, ticks, dotted grid, logo.
void DrawMemoryWaveGrid(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look,
                        std::vector<DrawnText>* texts = nullptr);
// Everything on top of the empty screen (nothing while no file is loaded).
void DrawOSC(QImage& image, const MemoryWaveItem& item, const MemoryWaveLook& look,
             std::vector<DrawnText>* texts = nullptr);
// A new picture of the item: DrawScrGrid then DrawOSC.
QImage RenderMemoryWave(const MemoryWaveItem& item, const MemoryWaveLook& look, std::vector<DrawnText>* texts = nullptr);

// Makes `picture` the item's empty screen from a window's grid cache (drawn only when its look
// changed).
void CopyMemoryWaveGrid(GridCache& cache, QImage& picture, const MemoryWaveItem& item, const MemoryWaveLook& look);

}  // namespace tv
