#pragma once
// What the Record window shows of its item, as renderers from the item to an image: one frame on
// the oscilloscope-style plot (border, ticks, dotted grid, logo, channel marker and scale texts,
// trigger marks and time texts, the trace) and the status line (state word and frame counter).
//
// Pixels: coordinates are worked out in floating point and become whole pixels at the nearest
// integer, halves to the even neighbour; a line covers both its end pixels; a 2-pixel pen adds
// the neighbour to the right of a steep line and below a flat one. Texts are drawn with their
// top left corner at the given point, on a transparent background.

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <cstdint>

#include "model/RecordItem.h"

namespace tv {

// The colours of the two schemes.
QColor RecordBackground(bool colour);
// The trace colour of the item: black in black and white, else the channel's colour.
QColor RecordTraceColour(const RecordItem& item);

// A whole frame of the item (its CurrentFrame) at `size`. A current frame the samples do not
// hold draws no trace.
QImage DrawRecordFrame(const RecordItem& item, QSize size);
// The empty plot of an item without frames: background, graticule and logo.
QImage DrawRecordEmptyPlot(const RecordItem& item, QSize size);

// The steps of a frame, drawn over `image` (plot area W = width - 50, H = height - 50).
void DrawRecordGraticule(QImage& image, bool colour);
void DrawRecordChannelInfo(QImage& image, const QColor& colour, const QString& channelText,
                           const QString& offsetText, const QString& voltDivText);
void DrawRecordTimeInfo(QImage& image, bool colour, const QString& timeDivText, const QString& delayText);
void DrawRecordTrace(QImage& image, const QColor& colour, const QList<std::int16_t>& samples, int currentFrame,
                     int pointsAcross);

// The status line's word for a replay state (0 replaying, 1 pause, 2 stop) in a language; any
// other state or language gives an empty word.
QString RecordStatusWord(int replayState, int language);
// The status line: `word` in white bold at (30, 8) and, when `counter` is not empty, the counter
// in green at (width - 70, 8), on the status picture's black.
QImage DrawRecordStatus(QSize size, const QString& word, const QString& counter);
// The counter of the item: "current/last".
QString RecordCounterText(const RecordItem& item);

}  // namespace tv
