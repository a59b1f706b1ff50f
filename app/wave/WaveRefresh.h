#pragma once
// The process-wide flags of the automatic refresh. Only one item kind refreshes automatically at
// a time: a Wave window's Refresh does nothing while a Wave Data or Measure window refreshes
// automatically, and theirs do nothing while a Wave window does.

#include <cstdint>

namespace tv {

struct AutoRefreshState {
  bool WaveAutoRefresh = false;       // a Wave window's automatic refresh runs
  bool DataAutoRefresh = false;       // a Wave Data window's
  bool MeasureAutoRefresh = false;    // a Measure window's
  bool WaveLoading = false;           // a Refresh click's load runs (Wave windows refuse to close)
  std::int16_t WaveRefreshSlot = 0;   // the slot whose Refresh last started a refresh
  bool WaveRefreshOwnerOpen = false;  // no Wave window closed since the last Refresh click
};

AutoRefreshState& AutoRefresh();

// The pause between two automatic loads: the refresh interval, 1000 ms when it is not positive.
int AutoRefreshPauseMs(int refreshInterval);

}  // namespace tv
