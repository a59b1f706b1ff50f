#pragma once
// One Wave item: a captured instrument screen kept in the open Data Sheet. The record lives in
// the sheet's WaveItems table (18 slots); the Wave window of the same slot finds it by its tag.

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "model/TransferBuffers.h"

namespace tv {

// A copy of the instrument's 116-byte display-state block, kept as the raw little-endian bytes.
using SystemDataBlock = std::array<std::uint8_t, kSystemDataSize>;

// Sizes of the trace arrays as a waveform read leaves them (positions 0..2048, logic 0..6200).
constexpr int kWaveTraceSize = 2049;
constexpr int kWaveLaSize = 6201;
// Size of every sample array that a Data Sheet file read makes (positions 0..65536).
constexpr int kWaveFileArraySize = 65537;

struct WaveItem {
  QString Name;
  bool HasData = false;
  bool AutoRefreshing = false;  // not filed
  QString TriggerMode;          // "ALTERNATION" (exact) means two time bases
  QList<std::int32_t> Ch1Samples;  // screen rows 0..199, sample i at index i from 1
  QList<std::int32_t> Ch2Samples;
  std::int32_t PointsAcross = 0;
  bool ReservedFlag = false;
  bool YtMode = false;
  bool RollMode = false;
  std::int16_t ReservedValue1 = 0;
  std::int16_t ReservedValue2 = 0;
  QString Ch1Offset;
  QString Ch2Offset;
  QString Ch1VoltDiv;
  QString Ch2VoltDiv;
  QString TimeDiv;
  QString TimeOffset;
  QString AltCh1TimeDiv;
  QString AltCh2TimeDiv;
  QString AltCh1TimeOffset;
  QString AltCh2TimeOffset;
  QString Date;
  std::int32_t ChannelSet = 0;
  bool ColourDisplay = false;
  bool GridOn = false;
  bool SplitDisplay = false;
  bool BestFit = false;
  QList<std::int32_t> FftSamples;
  bool LaModel = false;  // the logic-analyser flag as the sheet file carried it
  QList<std::int32_t> MathSamples;
  QList<std::int32_t> LaSamples;  // bytes of 16-bit logic words, low byte first
  bool FetchCh1 = false;
  bool FetchCh2 = false;
  bool FetchMath = false;
  bool FetchLa = false;
  bool HasCh1 = false;
  bool HasCh2 = false;
  bool HasMath = false;
  bool HasLa = false;
  SystemDataBlock SystemData{};
  bool XyMode = false;
  QString MathDisplay;
  QString FftDisplay;
  // The link's E-model flag when a live read filled the item; -1 for an item from a file, which
  // then follows the link's flag of the moment. Not filed.
  std::int16_t ReadEModel = -1;

  bool operator==(const WaveItem&) const = default;
};

}  // namespace tv
