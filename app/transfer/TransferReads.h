#pragma once
// The instrument reads of the transfer runner: the system-state block, the waveform blocks with
// their conversion into screen rows, the waveform read into a Wave item, the 18 measurements of a
// channel and the Wave Data columns of one source. Each read works on copies and commits them
// (item, controller words, result buffers) only when every step succeeded.

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>

#include "model/TransferBuffers.h"
#include "transfer/TransferRun.h"

namespace tv {

using RawSampleArray = std::array<std::int32_t, kRawSampleMax + 1>;

// ---- Conversion of a waveform block ------------------------------------------------------------
enum class BlockSource { Ch1, Ch2, Math, Fft, La, Xy };

constexpr int kTracePositions = 2049;  // a converted trace: positions 0..2048
constexpr int kXyScratchPositions = 4097;

// Converts the first min(bytes, 6200) bytes of a block. Analogue traces become a fresh array of
// positions 0..2048 (sample i at position i); channel and Math bytes are clamped to 25..224 and,
// when `inverted` (inversion ON while running), mirrored about row 100; FFT rows are less 25 (less
// 12.5 rounded to even with `split`) and clamped to 0..199; X-Y rows less 25 unclamped into the
// scratch array (positions 0..4096); logic bytes are taken as they are (positions 0..6200, only
// this block's bytes). `raw` receives each converted value at its position.
void ConvertChannelBlock(std::span<const std::uint8_t> bytes, BlockSource source, bool inverted, bool split,
                         QList<std::int32_t>& target, RawSampleArray& raw);

// The two traces of an X-Y block of `count` bytes converted into `scratch`: CH1 from positions
// 1..1024, CH2 from position i + count / 2 rounded to even; positions past the scratch read 0.
void SplitXyBlock(const QList<std::int32_t>& scratch, int count, QList<std::int32_t>& ch1,
                  QList<std::int32_t>& ch2);

// ---- Wave Data table ---------------------------------------------------------------------------
// A number of the time and voltage columns: "0.00E+00" from 1 up, "0.00E-00" below.
QString WaveDataNumberText(double value);

struct WaveDataInput {
  bool channel = true;        // CH1 or CH2; false: LA
  bool inverted = false;      // inversion "ON" while running
  float scale = 0;            // volts per division
  std::int16_t offsetPoints = 0;
  std::int16_t first = 0;     // column window
  std::int16_t last = 0;
  std::int32_t rows = 0;      // voltage rows (0 when the channel is not shown)
  float timePerDiv = 0;
  double timeOffset = 0;
};

// The columns of a window over `raw` (positions as the block read leaves them). False when the
// window is outside 0 <= first <= last <= 299 or the block (`count` bytes) does not reach its last
// point; the columns are then untouched. Entry 0 of both columns stays empty.
bool BuildWaveDataColumns(const WaveDataInput& in, const RawSampleArray& raw, int count, QStringList& times,
                          QStringList& voltages);

// ---- Operations ----------------------------------------------------------------------------------
// Each ends with the first step that failed (what failed, whether the link told the user, the text
// for the user) and then leaves its targets as they were; Done when every step succeeded.
TransferResult ReadWaveform();
TransferResult ReadMeasurements(const QString& channel);
TransferResult ReadWaveData(const QString& source);

// The read standing for a kind (1..6), or an empty operation.
TransferOperation BuiltInRead(std::int32_t kind);

}  // namespace tv
