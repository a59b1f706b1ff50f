#pragma once
// The record the Memory Wave benchmarks draw, drag and export: a noisy sine on both channels and
// 16 logic channels toggling at their own rates, zoomed out so that the record spans 10 of the 12
// divisions.
#include <QtGlobal>
#include <cmath>
#include <cstdint>
#include <malloc.h>

#include "link/SystemData.h"
#include "model/MemoryWaveItem.h"

inline tv::MemoryWaveItem MakeBenchItem(std::int32_t n) {
  using namespace tv;
  MemoryWaveItem item;
  item.FileLoaded = item.YtMode = item.ColourDisplay = item.GridOn = true;
  item.HasCh1 = item.HasCh2 = item.HasLa = true;
  item.TriggerMode = QStringLiteral("EDGE");
  item.FftDisplay = QStringLiteral("OFF");
  item.PointsAcross = 600;
  item.PointCount = n;
  item.SampleRate = 1e8f;
  item.LaRateSelectTime = 1e-6;
  item.TimeDiv = n * 1e-8 / 10;
  item.Ch1VoltDiv = item.Ch1AcqVoltDiv = item.Ch2VoltDiv = item.Ch2AcqVoltDiv = 0.5f;
  item.Ch1Samples = QList<std::int16_t>(n + 1, std::int16_t(0));
  item.Ch2Samples = QList<std::int16_t>(n + 1, std::int16_t(0));
  for (std::int32_t i = 0; i < n; ++i) {
    const double t = double(i) / n;
    item.Ch1Samples[i] = static_cast<std::int16_t>(125 + 80 * std::sin(t * 40) + (std::int64_t{i} * 7919) % 9 - 4);
    item.Ch2Samples[i] = static_cast<std::int16_t>(125 + 60 * std::cos(t * 25) + (std::int64_t{i} * 104729) % 7 - 3);
  }
  const qsizetype laElements = (n > kMemoryWaveLaWords ? n : 2 * qsizetype(n)) + 1;
  const std::int32_t words = n > kMemoryWaveLaWords ? n / 2 : n;
  item.LaSamples = QList<std::int16_t>(laElements, std::int16_t(0));
  for (std::int32_t i = 0; i < words; ++i) {
    const std::int64_t k = std::int64_t(i) * 300 / words * 64;  // the same pattern on screen at any length
    item.LaSamples[i] = static_cast<std::int16_t>(k ^ (k >> 3) ^ (k >> 7));
  }
  SystemData sd;
  sd.Ch1Shown = sd.Ch2Shown = sd.LaShown = 1;
  sd.LaMask = 0xFFFF;
  sd.LaSelected = 5;
  for (int k = 0; k < 16; ++k) sd.LaRows[k] = static_cast<std::int16_t>(222 - 12 * k);
  item.SystemData = EncodeSystemData(sd);
  return item;
}


// Before the application starts: freed blocks stay with the process, for the baselines as for the
// measured code (the figures compare the work, not how often the system hands the same pages
// back), and the windows draw offscreen unless a platform is named.
inline void PrepareMemoryWaveBench() {
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}
