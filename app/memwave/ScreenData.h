#pragma once
// The visible window of a Memory Wave item and its screen buffers: which stretch of the long
// record the current time/div and delay put on the 300 screen columns, reduced to two values a
// column (CH1, CH2) and two logic words a column, plus the hit test of the traces under the
// pointer. The sample work goes through the zoom and re-scale libraries; a pyramid of block
// minima/maxima and AND/OR words, built once per record, answers the reducing zoom of long
// windows with exactly the libraries' values at the cost of a short one.

#include <QList>
#include <cstdint>
#include <vector>

#include "model/MemoryWaveItem.h"

namespace tv {

// Block summaries of one sample array at sizes 32, 64, 128, ...: for the analogue samples the
// minimum and maximum with the index of their first occurrence, for logic words the AND and OR.
class SamplePyramid {
 public:
  void Build(const QList<std::int16_t>& samples, bool logic);
  void Clear();
  // True while built from exactly this array (same storage and size).
  bool Matches(const QList<std::int16_t>& samples) const;
  // min/max pairs per column, as WaveZoom's reducing path writes them (count > 2 * cols).
  bool ZoomOut(std::int32_t start, std::int32_t end, int cols, std::uint16_t* dst) const;
  // AND/OR pairs per group, as LaWaveZoomOut writes them (srcCount > groups).
  bool LaZoomOut(std::int32_t start, std::int32_t srcCount, int groups, std::uint16_t* dst) const;

 private:
  struct Extremes {
    std::uint16_t min, max;
    std::int32_t minAt, maxAt;
  };
  struct Words {
    std::uint16_t all, any;
  };
  Extremes Range(std::int32_t a, std::int32_t b) const;  // [a, b)
  Words WordRange(std::int32_t a, std::int32_t b) const;

  QList<std::int16_t> held_;  // shares the array, so its storage can never be another's
  bool built_ = false;
  bool logic_ = false;
  const std::uint16_t* data_ = nullptr;
  std::vector<std::vector<Extremes>> extremes_;  // level k: blocks of 32 << k samples
  std::vector<std::vector<Words>> words_;
};

struct ScreenPyramids {
  SamplePyramid Ch1, Ch2, La;
  // Builds the pyramids of the item's present arrays (the others are cleared).
  void Build(const MemoryWaveItem& item);
};

// Channel 0: CH1, 1: CH2, 3: every present source, other values only the windows. With pyramids
// that match the item's arrays the long reducing zooms use them; otherwise the libraries do all.
void ComputeScreenData(MemoryWaveItem& item, std::uint8_t channel, const ScreenPyramids* pyramids = nullptr);
void GetStopScreenWindow(MemoryWaveItem& item);
void GetLaScreenWindow(MemoryWaveItem& item);
// 1 when the buffer was filled, 0 when it was left as it was.
int ZoomChannelData(MemoryWaveItem& item, std::uint8_t channel, const SamplePyramid* pyramid = nullptr);
void ZoomLaData(MemoryWaveItem& item, const SamplePyramid* pyramid = nullptr);

struct HitState {
  bool HitCh1 = false, HitCh2 = false, HitLa = false;
  std::uint8_t HitLaChannel = 0;
};
// The trace under the pointer at (x, y), pixels of the picture at `zoom`.
void HitTestChannels(const MemoryWaveItem& item, double zoom, float x, float y, HitState& hit);
// kind 0 CH1, 1 CH2, 2 logic; row and column in grid units. On a logic hit *laChannel takes the
// channel.
bool HitTestTrace(const MemoryWaveItem& item, std::uint8_t kind, int row,
                  const std::array<std::int16_t, kMemoryWaveScreenSize>& screen, int column, int first, int last,
                  std::uint8_t* laChannel = nullptr);
bool IsBetween(int value, int a, int b);

// Halves to the even neighbour, as every screen position of the viewer.
long RoundEven(double v);

}  // namespace tv
