#pragma once
// The screen replica of a Wave item: graticule (the one DrawScrGrid), the item's traces, markers and texts
// (DrawOSC) and the cursor overlay with its readouts (DrawCursors), as functions of the item, the
// zoom and the cursors. Nothing is kept between calls.
//
// Pixels follow the rules of the one screen canvas (wave/ScreenCanvas.h).

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "link/SystemData.h"
#include "model/WaveItem.h"
#include "wave/ScreenCanvas.h"

namespace tv {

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

// The picture's font (bold is switched by the drawing).
QFont WaveFont();

// The empty screen of the item's display options at the zoom (the one graticule).
void DrawWaveGrid(ScreenCanvas& canvas, const WaveItem& item, double zoom);
// Draws the item over the graticule (nothing while it holds no data).
void DrawOSC(ScreenCanvas& canvas, const WaveItem& item, double zoom, const WaveDrawContext& context);
// Clamps the cursors into their areas (the clamps persist) and draws them with the readouts.
void DrawCursors(QImage& picture, const WaveItem& item, double zoom, WaveCursors& cursors,
                 const WaveDrawContext& context, std::vector<DrawnText>* log = nullptr);
// The whole chain into `picture`, which keeps its memory when it already has the zoom's size (a
// drag redraws on every mouse move); with a window's `grid` cache the empty screen is copied from
// it rather than drawn.
void RenderWaveInto(QImage& picture, const WaveItem& item, double zoom, WaveCursors& cursors,
                    const WaveDrawContext& context, std::vector<DrawnText>* log = nullptr,
                    GridCache* grid = nullptr);
// The whole chain into a new picture of the zoom's size.
QImage RenderWave(const WaveItem& item, double zoom, WaveCursors& cursors, const WaveDrawContext& context,
                  std::vector<DrawnText>* log = nullptr);

// The parts of DrawOSC, exposed for the readers that check them one at a time.
void DrawChannelMarker(ScreenCanvas& c, double z, bool ch2, const QString& offset, const QString& voltDiv,
                       const QString& triggerMode, bool fftSplit);
void DrawChannelTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross, bool ch2,
                      const SystemData& sd, const QString& triggerMode, bool fftOn, bool rollMode);
void DrawTriggerMark(ScreenCanvas& c, double z, const QString& timeDiv, const QString& delay, bool colour);
void DrawMathMarker(ScreenCanvas& c, double z, const SystemData& sd, const QString& triggerMode, bool fftOn);
void DrawMathTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                   const SystemData& sd, const QString& triggerMode);
void DrawFftTrace(ScreenCanvas& c, double z, const QList<std::int32_t>& samples, int pointsAcross,
                  const SystemData& sd, const QString& triggerMode, std::uint8_t eModel);
void DrawLaLabels(ScreenCanvas& c, double z, const SystemData& sd, bool fftSplit, bool colour,
                  const WaveDrawContext& context);
void DrawLaTraces(ScreenCanvas& c, double z, const QList<std::int32_t>& laSamples, const SystemData& sd,
                  bool fftSplit, bool colour, const WaveDrawContext& context);

}  // namespace tv
