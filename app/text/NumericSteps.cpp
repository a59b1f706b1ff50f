// Screen points, picosecond times of file headers and the knob steps of volts/div and time/div.
#include <array>
#include <cmath>
#include <limits>

#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace tv {

namespace {
constexpr double kPointsPerDivision = 25;
}

float PointsToValue(std::int16_t points, float scale) {
  return static_cast<float>(points / kPointsPerDivision * scale);
}

std::optional<std::int16_t> ValueToPoints(float value, float scale) {
  if (scale == 0) return std::nullopt;
  const double points = std::nearbyint(static_cast<double>(value) / scale * kPointsPerDivision);
  if (!(points >= -32768 && points <= 32767)) return std::nullopt;
  return static_cast<std::int16_t>(points);
}

double HexTextToNumber(const QString& text) {
  double sum = 0, weight = 1;
  // The last eight characters, from the right; a shorter text gives what it has.
  for (qsizetype i = text.size() - 1; i >= 0 && i >= text.size() - 8; --i, weight *= 16) {
    const char16_t c = text[i].unicode();
    double digit;
    if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
    else digit = LeadingNumber(QStringView(&text.constData()[i], 1));
    sum += digit * weight;
  }
  return sum;
}

double PicosecondsToSeconds(const PicoTime& t) {
  const auto signedLow = static_cast<std::int32_t>(t.low);
  const double low = signedLow >= 0 ? signedLow
                                    : HexTextToNumber(QString::number(t.low, 16).rightJustified(8, u'0'));
  return low / 1e12 + t.high * 0.004294967296;
}

namespace {

constexpr std::array<std::int32_t, 12> kVoltGrid = {2000,   5000,   10000,   20000,   50000,   100000,
                                                   200000, 500000, 1000000, 2000000, 5000000, 10000000};

// Whole microvolts of a single-precision volts value, halves to even; nothing beyond 32 bits.
std::optional<std::int32_t> Microvolts(float volts) {
  const double u = std::nearbyint(static_cast<double>(volts) * 1000000);
  if (!(u >= std::numeric_limits<std::int32_t>::min() && u <= std::numeric_limits<std::int32_t>::max()))
    return std::nullopt;
  return static_cast<std::int32_t>(u);
}

std::int32_t CoarseStep(std::int32_t u, bool up) {
  if (up) {
    for (std::size_t k = 1; k < kVoltGrid.size(); ++k)
      if (u < kVoltGrid[k]) return kVoltGrid[k];
  } else {
    for (std::size_t k = 1; k < kVoltGrid.size(); ++k)
      if (u <= kVoltGrid[k]) return kVoltGrid[k - 1];
  }
  return u;
}

std::int32_t FineStep(std::int32_t u, bool up) {
  // Band k runs from grid value k to grid value k + 1 and steps by a fortieth to a hundredth.
  static constexpr std::array<std::int32_t, 11> kSteps = {50,    100,   200,   500,   1000,  2000,
                                                          5000,  10000, 20000, 50000, 100000};
  for (std::size_t k = 0; k < kSteps.size(); ++k) {
    if (up && u >= kVoltGrid[k] && u < kVoltGrid[k + 1]) return u + kSteps[k];
    if (!up && u > kVoltGrid[k] && u <= kVoltGrid[k + 1]) return u - kSteps[k];
  }
  return u;
}

std::optional<float> StepVolts(float volts, std::int16_t clicks, std::int32_t (*step)(std::int32_t, bool)) {
  auto u = Microvolts(volts);
  if (!u) return std::nullopt;
  for (int i = 0; i < std::abs(static_cast<int>(clicks)); ++i) *u = step(*u, clicks > 0);
  return static_cast<float>(*u / 1000000.0);
}

}  // namespace

std::optional<float> StepVoltsPerDiv(float voltsPerDiv, std::int16_t clicks) {
  return StepVolts(voltsPerDiv, clicks, CoarseStep);
}

std::optional<float> StepVoltsPerDivFine(float voltsPerDiv, std::int16_t clicks) {
  return StepVolts(voltsPerDiv, clicks, FineStep);
}

double StepTimebase(double secondsPerDiv, std::int16_t direction) {
  // 1 ps, 2 ps, 5 ps, 10 ps ... 50 s, in picoseconds.
  static const std::array<double, 42> grid = [] {
    std::array<double, 42> g{};
    double decade = 1;
    for (int k = 0; k < 42; k += 3, decade *= 10) {
      g[k] = decade;
      g[k + 1] = 2 * decade;
      g[k + 2] = 5 * decade;
    }
    return g;
  }();
  const double p = secondsPerDiv * 1e12;
  if (p > grid[41]) return secondsPerDiv;
  const bool up = direction >= 1;
  if (p <= grid[0]) return (up ? grid[1] : grid[0]) / 1e12;
  for (int k = 1; k < 42; ++k) {
    // Going up, the band of 2000 ps reaches to 2001 ps.
    const double upper = (up && grid[k] == 2000) ? 2001 : grid[k];
    if (p <= upper) return (up ? grid[std::min(k + 1, 41)] : grid[k - 1]) / 1e12;
  }
  return secondsPerDiv;
}

}  // namespace tv
