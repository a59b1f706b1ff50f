#pragma once
// What the Record window shows of its item, as renderers from the item to an image: one frame on
// the oscilloscope-style plot (border, ticks, dotted grid, logo, channel marker and scale texts,
// trigger marks and time texts, the trace) and the status line (state word and frame counter).
//
// Pixels follow the rules of the one screen canvas (wave/ScreenCanvas.h). A window keeps its empty
// plot in its own grid cache, so a replay frame draws only its texts, markers and trace over a
// copy of it.

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/RecordItem.h"
#include "wave/ScreenCanvas.h"

namespace tv {

// The colours of the two schemes.
QColor RecordBackground(bool colour);
// The trace colour of the item: black in black and white, else the channel's colour.
QColor RecordTraceColour(const RecordItem& item);

// The picture font of the Record window (the system's, 11 pixels).
QFont RecordFont();
// The status line's font: the one the windows' captions use, at which a Chinese glyph reads (the
// picture font is sized for the replica's scale texts, too small for one).
QFont RecordStatusFont();

// A whole frame of the item (its CurrentFrame) at `size`. A current frame the samples do not
// hold draws no trace.
QImage DrawRecordFrame(const RecordItem& item, QSize size);
// The same into a window's `picture` (which keeps its memory), the plot with its scale texts and
// marks from the window's `grid` cache.
void DrawRecordFrameInto(QImage& picture, GridCache& grid, const RecordItem& item, QSize size);
// A frame change in a window: `picture` holds the cached plot under the trace drawn last, whose
// pixels are in `trace`; only those are put back before the current frame's trace is drawn (and
// its pixels kept in `trace`). Returns the area that changed (within bands of columns around the
// last trace and this one): the whole picture when the cache or the picture was made anew.
QRegion DrawRecordFrameOver(QImage& picture, GridCache& grid, const RecordItem& item, QSize size,
                          DrawnPixels& trace);
// The empty plot of an item without frames: background, graticule and logo.
QImage DrawRecordEmptyPlot(const RecordItem& item, QSize size);
void DrawRecordEmptyPlotInto(QImage& picture, GridCache& grid, const RecordItem& item, QSize size);

// The steps of a frame, drawn over `image` (plot area W = width - 50, H = height - 50).
void DrawRecordGraticule(QImage& image, bool colour);
void DrawRecordChannelInfo(QImage& image, const QColor& colour, const QString& channelText,
                           const QString& offsetText, const QString& voltDivText);
void DrawRecordTimeInfo(QImage& image, bool colour, const QString& timeDivText, const QString& delayText);
// With `drawn`, the trace's pixels are noted in it.
void DrawRecordTrace(QImage& image, const QColor& colour, const QList<std::int16_t>& samples, int currentFrame,
                     int pointsAcross, DrawnPixels* drawn = nullptr);

// The status line's word for a replay state (0 replaying, 1 pause, 2 stop) in a language; any
// other state or language gives an empty word.
QString RecordStatusWord(int replayState, int language);
// The status line at its font: `word` in white bold at (30, 8) and, when `counter` is not empty,
// the counter in green at (width - 70, 8), on the status picture's black.
QImage DrawRecordStatus(QSize size, const QString& word, const QString& counter);
// The same into a window's `picture`, the line with its word from the window's `words` cache.
// Returns the area that changed: where the counter is drawn, when the picture held the cached
// line under an earlier counter; else the whole picture.
QRect DrawRecordStatusInto(QImage& picture, QSize size, const QString& word, const QString& counter,
                           GridCache* words = nullptr);
// The counter of the item: "current/last".
QString RecordCounterText(const RecordItem& item);

}  // namespace tv
