#pragma once
// The request and progress fields of the transfer in progress: what the runner was asked for and
// whether a run is on. Every layer that must refuse a command during a transfer reads them.

#include <cstdint>

namespace tv {

// Request and progress fields of the run in progress.
struct TransferState {
  std::int32_t TransferOp = 0;
  std::int32_t TransferItemIndex = 0;  // the Wave item a waveform read fills
  bool TransferDone = false;
  bool TransferRunning = false;        // a runner window exists and its run has not finished
  std::int16_t ProgressStep = 0;
  double ProgressCeiling = 0;
  std::int16_t WaveProgress = 0;
};

TransferState& Transfer();

}  // namespace tv
