#pragma once
// The memory-wave file ("wfm") the instrument saves: a 272-byte header (magic A5 A5) or the older
// 252-byte one (A1 A5), 4 unread bytes, then the CH1, CH2 and logic blocks whose "on" byte is 1.
// ParseWaveformFile reads the bytes into a record or refuses them; nothing is taken into an item
// until a file has parsed completely, so a bad file never costs the record on show.

#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

class QIODevice;

#include "model/MemoryWaveItem.h"

namespace tv {

// The reader sees at most this many bytes of a file; bytes past them are never read, and every
// block must end inside them.
constexpr qint64 kWaveformBufferSize = 2100001;
// What the older form adds to every analogue sample byte.
constexpr int kOlderFormAddend = 25;

enum class WaveformRefusal {
  None,
  WrongMagic,
  NegativePointCount,
  BlockPastBuffer,
  BadSampleRate,      // not above 0, or not finite
  BadTimeDiv,         // not above 0
  BadVoltDiv,         // a present channel's volts/div (shown or acquired) below 1 mV
  BadLaSelected,      // above 15 while the file holds logic
  Unreadable,         // the file could not be read
};

// Everything one file gives, in the item's units (volts, seconds, samples per second).
struct WaveformFileRecord {
  bool OlderForm = false;
  bool Alternation = false;
  float Ch1Offset = 0, Ch2Offset = 0, Ch1VoltDiv = 0, Ch2VoltDiv = 0, Ch1AcqVoltDiv = 0, Ch2AcqVoltDiv = 0;
  std::int16_t Ch1AcqPosition = 0, Ch2AcqPosition = 0;
  // The time base of a plain file; CH1's under ALTERNATION.
  std::int32_t PointCount = 0;
  float SampleRate = 0;
  double TimeDiv = 0, Delay = 0, MiddleTime = 0, LaRateSelectTime = 0;
  // CH2's time base under ALTERNATION.
  std::int32_t AltCh2PointCount = 0;
  float AltCh2SampleRate = 0;
  double AltCh2TimeDiv = 0, AltCh2Delay = 0, AltCh2MiddleTime = 0;
  bool HasCh1 = false, HasCh2 = false, HasLa = false;
  QList<std::int16_t> Ch1Samples, Ch2Samples, LaSamples;  // only those present
  std::uint8_t LaSelected = 0, LaHeightHigh = 0, LaHeightLow = 0;
  std::uint16_t LaMask = 0;
  std::array<std::int16_t, 16> LaRows{};
  // Block bytes past the end of the file; their samples read as MissingSample().
  qint64 MissingBytes = 0;
  // The older form's analogue samples are raised by 25, so a missing byte reads as 25 there.
  int MissingSample() const { return OlderForm ? kOlderFormAddend : 0; }

  bool operator==(const WaveformFileRecord&) const = default;
};

struct WaveformParse {
  std::optional<WaveformFileRecord> record;
  WaveformRefusal refusal = WaveformRefusal::None;
};

// Bytes of a file (only the first kWaveformBufferSize count) into a record, or the refusal.
WaveformParse ParseWaveformFile(std::span<const std::uint8_t> bytes);
// The same from an open file, its blocks read straight into the arrays.
WaveformParse ReadWaveformFile(QIODevice& file);

// Takes a parsed file into the item: the fields of the file's mode, the blocks present (a channel
// that is off keeps its samples), the shown bytes and logic settings, `PointsAcross` 600,
// `YtMode` true, `FftDisplay` "OFF", `FileLoaded` when a block was found (then `FilePath` too),
// and the as-loaded settings. The split state is set too; the caller moves its Y cursors first.
void TakeOverWaveformFile(MemoryWaveItem& item, WaveformFileRecord record, const QString& path);

void SaveLoadedSettings(MemoryWaveItem& item);
void RestoreLoadedSettings(MemoryWaveItem& item);

// Keeps the Y cursors on the same screen place when a file switches between the full-height and
// the split screen (only while they are shown).
void RescaleCursorY(bool newSplit, bool oldSplit, bool cursorYOn, double& cursorY1, double& cursorY2);

}  // namespace tv
