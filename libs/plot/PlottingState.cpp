/*
 * Keeps the single drawing state, including the colour table that intensity lookups read.
 */
#include "PlottingState.h"

namespace tvlib {

PlottingState& Plotting() {
  static PlottingState state{};
  return state;
}

void TakeColourTable(const uint32_t* table) {
  PlottingState& s = Plotting();
  std::memcpy(s.ColourTable, table, 128 * sizeof(uint32_t));
  // A row holding all n samples of its column gives n * 128 / n = 128.
  s.ColourTable[128] = s.ColourTable[127];
}

}  // namespace tvlib
