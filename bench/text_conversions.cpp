// Cost per call of the leading-number reading and the value formatters over a million
// instrument-like texts, against strtod over the same texts as a same-run baseline.
#include <benchmark/benchmark.h>

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "text/NormValue.h"
#include "text/StringFunc.h"

namespace {

constexpr int kTexts = 1000000;

struct Corpus {
  std::vector<std::string> bytes;
  std::vector<QString> texts;
  std::vector<double> values;
};

const Corpus& Texts() {
  static const Corpus corpus = [] {
    Corpus c;
    std::mt19937_64 random(4400);
    std::uniform_real_distribution<double> mantissa(-9.99, 9.99);
    std::uniform_int_distribution<int> decade(-13, 7);
    std::uniform_int_distribution<int> form(0, 3);
    static const char* const kTails[] = {"", "V", "\n", "div"};
    c.bytes.reserve(kTexts);
    c.texts.reserve(kTexts);
    for (int i = 0; i < kTexts; ++i) {
      const double v = mantissa(random) * std::pow(10.0, decade(random));
      char buf[48];
      std::snprintf(buf, sizeof buf, form(random) % 2 ? "%.4e%s" : "%.6g%s", v, kTails[i % 4]);
      c.bytes.emplace_back(buf);
      c.texts.push_back(QString::fromLatin1(buf));
      c.values.push_back(v);
    }
    return c;
  }();
  return corpus;
}

void PerCall(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kTexts);
  // Seconds per call, printed with an SI prefix (126ns).
  state.counters["per_call"] = benchmark::Counter(static_cast<double>(state.iterations()) * kTexts,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Baseline_strtod(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state)
    for (const std::string& s : c.bytes) benchmark::DoNotOptimize(std::strtod(s.c_str(), nullptr));
  PerCall(state);
}

void BM_LeadingNumber(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state)
    for (const QString& s : c.texts) benchmark::DoNotOptimize(tv::LeadingNumber(s));
  PerCall(state);
}

template <QString (*Format)(const QString&)>
void BM_Formatter(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state)
    for (const QString& s : c.texts) benchmark::DoNotOptimize(Format(s));
  PerCall(state);
}

void BM_NormDivision(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state) {
    for (const QString& s : c.texts) {
      QString scale = QStringLiteral("0.2");
      benchmark::DoNotOptimize(tv::NormDivision(s, scale));
    }
  }
  PerCall(state);
}

void BM_Baseline_snprintf(benchmark::State& state) {
  const Corpus& c = Texts();
  char buf[64];
  for (auto _ : state)
    for (double v : c.values) benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.2f", v));
  PerCall(state);
}

void BM_ApplyNumberPattern(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state)
    for (double v : c.values) benchmark::DoNotOptimize(tv::ApplyNumberPattern(v, u"#0.00"));
  PerCall(state);
}

void BM_ParseVoltageReply(benchmark::State& state) {
  const Corpus& c = Texts();
  for (auto _ : state)
    for (const QString& s : c.texts) benchmark::DoNotOptimize(tv::ParseVoltageReply(s));
  PerCall(state);
}

}  // namespace

BENCHMARK(BM_Baseline_strtod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LeadingNumber)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseVoltageReply)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_snprintf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ApplyNumberPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormVolt>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormTime3>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormTime4>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormTime5>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormFrequency>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormDecibel>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Formatter<tv::NormPercent>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NormDivision)->Unit(benchmark::kMillisecond);
