/*
 * Holds one long-record waveform as plain data: the sample lists, the settings that place them on
 * a screen, and the part now visible. MemoryWaveItem carries the settings in force, while its
 * LoadedSettings member carries a second set under the same field names for Reset to go back to. A
 * view setting added to one struct therefore needs its twin in the other, or Reset will leave it
 * changed.
 */
#pragma once
// One Memory Wave item: a long-record waveform file with its view settings, kept in the sheet's
// MemoryWaveItems table (4 slots).

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

#include "model/WaveItem.h"

namespace tv {

constexpr int kMemoryWaveScreenSize = 601;        // screen buffers 0..600
// At two bytes a word, a list of this length takes 1,048,576 bytes.
constexpr std::int32_t kMemoryWaveLaWords = 524288;  // 0x80000

// The as-loaded copy of the view settings that Reset restores.
struct MemoryWaveSettings {
  float Ch1Offset = 0;
  float Ch2Offset = 0;
  float Ch1VoltDiv = 0;
  float Ch2VoltDiv = 0;
  float Ch1AcqVoltDiv = 0;
  float Ch2AcqVoltDiv = 0;
  std::int16_t Ch1AcqPosition = 0;
  std::int16_t Ch2AcqPosition = 0;
  double LaRateSelectTime = 0;
  double MiddleTime = 0;
  double AltCh1MiddleTime = 0;
  double AltCh2MiddleTime = 0;
  double TimeDiv = 0;
  double Delay = 0;
  double AltCh1TimeDiv = 0;
  double AltCh2TimeDiv = 0;
  double AltCh1Delay = 0;
  double AltCh2Delay = 0;
  // LaRows and LaSelected have no field of the same name in MemoryWaveItem, so restoring them is
  // not a plain field-by-field copy like the rest.
  std::array<std::int16_t, 16> LaRows{};
  std::uint8_t LaSelected = 0;

  bool operator==(const MemoryWaveSettings&) const = default;
};

struct MemoryWaveItem {
  QString Name;
  QString FilePath;
  bool FileLoaded = false;
  QString TriggerMode;      // "ALTERNATION" or "EDGE"
  // The three sample lists are QLists, so copying an item shares their data until one copy is
  // changed.
  QList<std::int16_t> Ch1Samples;
  QList<std::int16_t> Ch2Samples;
  QList<std::int16_t> LaSamples;
  // The screen buffers are stored inside the item, so each copy of it carries all three: 3 x 601 x
  // 2 = 3606 bytes.
  std::array<std::int16_t, kMemoryWaveScreenSize> Ch1ScreenData{};  // not filed
  std::array<std::int16_t, kMemoryWaveScreenSize> Ch2ScreenData{};  // not filed
  std::array<std::int16_t, kMemoryWaveScreenSize> LaScreenData{};   // not filed
  std::int32_t PointsAcross = 0;
  bool YtMode = false;
  float Ch1Offset = 0;
  float Ch2Offset = 0;
  float Ch1VoltDiv = 0;
  float Ch2VoltDiv = 0;
  float Ch1AcqVoltDiv = 0;
  float Ch2AcqVoltDiv = 0;
  std::int16_t Ch1AcqPosition = 0;
  std::int16_t Ch2AcqPosition = 0;
  float SampleRate = 0;
  float AltCh1SampleRate = 0;
  float AltCh2SampleRate = 0;
  double LaRateSelectTime = 0;
  double MiddleTime = 0;
  double AltCh1MiddleTime = 0;
  double AltCh2MiddleTime = 0;
  double TimeDiv = 0;
  double Delay = 0;
  double AltCh1TimeDiv = 0;
  double AltCh2TimeDiv = 0;
  double AltCh1Delay = 0;
  double AltCh2Delay = 0;
  bool ColourDisplay = false;
  bool GridOn = false;
  bool SplitDisplay = false;
  bool SpareFlag1 = false;
  bool HasCh1 = false;
  bool HasCh2 = false;
  bool HasMath = false;
  bool HasLa = false;
  bool SpareFlag2 = false;
  bool SpareFlag3 = false;
  bool SpareFlag4 = false;
  bool SpareFlag5 = false;
  bool XyMode = false;
  SystemDataBlock SystemData{};
  std::int32_t PointCount = 0;
  std::int32_t AltCh1PointCount = 0;
  std::int32_t AltCh2PointCount = 0;
  QString MathDisplay;
  QString FftDisplay;
  // The visible window (recomputed by the viewer; not filed).
  std::int32_t WindowFirst = 0;
  std::int32_t WindowLast = 0;
  std::int32_t AltCh2WindowFirst = 0;
  std::int32_t AltCh2WindowLast = 0;
  std::int16_t WindowLeftFrac = 0;
  std::int16_t WindowRightFrac = 0;
  std::int16_t AltCh2WindowLeftFrac = 0;
  std::int16_t AltCh2WindowRightFrac = 0;
  MemoryWaveSettings LoadedSettings{};
  std::int32_t LaWindowFirst = 0;
  std::int32_t LaWindowLast = 0;
  std::int16_t LaWindowLeftFrac = 0;
  std::int16_t LaWindowRightFrac = 0;

  // Compares every member, including those marked as not filed. An item read back from a file can
  // therefore differ from the one that was written until its screen data and window are computed
  // again.
  bool operator==(const MemoryWaveItem&) const = default;
};

}  // namespace tv
