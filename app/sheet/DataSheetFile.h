#pragma once
// The Data Sheet file (".tvs"): text, one value per line, CR LF, UTF-8 when written; read as
// UTF-8, or as GB18030 when a text of the file is not valid UTF-8 (files written on Windows).
// The first line is the quoted magic text, then the sheet name, the five item counts and every
// item record field by field with the sample blocks of the items that hold data.
//
// WriteSheet / ReadSheet are the format itself, over any device; WriteDataSheetFile /
// ReadDataSheetFile are the program's operations on the open sheet, with their message boxes.

#include <QString>
#include <memory>

#include "core/FrameState.h"
#include "sheet/SheetState.h"

class QIODevice;

namespace tv {

// The file's first line, built from the maker and model texts (kMakerName, kModelSeries).
QString DataSheetMagic();  // "Vexal Technologies,Inc. VQ4400E Data Sheet"

// True when `word` is the ON word of either language: a sheet saved under one language keeps its
// FFT block apart from its Math block when read under the other.
bool IsOnWord(const QString& word);

enum class SheetReadStatus {
  Ok,
  NotASheet,        // the first line is not the magic text (or there is none)
  Truncated,        // the file ends before its last value
  CountTooLarge,    // an item count above the most items of its kind
  RowsOutOfRange,   // a Wave Data item with Rows above 17000
  BadSampleCount,   // a Memory Wave point count below 0 or beyond what a waveform file holds
  BadFrameCount,    // a Record item with a negative frame count or more frames than a record holds
};

// Writes `t` to `out`; line 26 of every Wave item carries `laPresent`. A replaying Record item
// that holds frames is written as paused. False when the device refused a write.
bool WriteSheet(const SheetTables& t, bool laPresent, QIODevice& out);

// Reads a sheet from `in` into `t`, value by value. Fields the file does not hold keep what `t`
// held; a value that does not convert leaves its field as it was. On any status but Ok, `t` is
// partly overwritten and must be dropped.
SheetReadStatus ReadSheet(QIODevice& in, SheetTables& t);

// The largest Memory Wave point count a waveform file can deliver (its reader's buffer).
constexpr std::int32_t kMemoryWavePointsMax = 2100001;

// Writes the open sheet to `path`, replacing the file atomically. A replaying Record item is
// paused first (through its window's RecordReplayPause when it has one). On failure the system's
// description and the path are shown (error icon), the old file stays whole, and false is returned.
bool WriteDataSheetFile(const QString& path);

// Reads `path` into a copy of the open sheet's tables whose counts start at 0. On failure shows
// the system's description with the path (for a file that cannot be opened) and the invalid-file
// message, and returns null: nothing of the open sheet changes. The caller swaps the result in.
std::unique_ptr<SheetTables> ReadDataSheetFile(const QString& path);

}  // namespace tv
