#pragma once
// One Measure item: the instrument's 18 automatic measurements of one channel with their
// pass/fail limits, kept in the sheet's MeasureItems table (18 slots).

#include <QString>
#include <array>

namespace tv {

struct MeasureValue {
  QString Value;           // as formatted from the reply; "*****" when the instrument gave "*"
  bool LimitTest = false;  // pass/fail test on
  double OverLimit = 0.0;  // base unit: V, Hz, s, or a fraction of 1
  double UnderLimit = 0.0;
  QString PassFail;        // last shown pass/fail text; not filed

  bool operator==(const MeasureValue&) const = default;
};

// Entry order: Vpp, Vmax, Vmin, Vavg, Vtop, Vbase, Vrms, Frequency, Rise Time, Fall Time, Period,
// Pulse Width+, Pulse Width-, Vover, Vpre, Vamp, Duty+, Duty-.
constexpr int kMeasureValueCount = 18;
using MeasureTable = std::array<MeasureValue, kMeasureValueCount>;

struct MeasureItem {
  QString Name;
  bool HasData = false;
  bool AutoRefreshing = false;  // not filed
  MeasureTable Values{};
  QString SettingLine;

  bool operator==(const MeasureItem&) const = default;
};

}  // namespace tv
