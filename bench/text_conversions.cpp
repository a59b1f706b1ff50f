// Cost per call of the leading-number reading and the value formatters over a million
// instrument-like texts, against strtod over the same texts (the readers) and snprintf of the
// same values (the formatters) as same-run baselines. Each limit sits under twice the figure its
// call reaches on a busy machine, so a reader or formatter twice as slow fails.
#include "BenchReport.h"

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

void Repeat(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.1);
}

BENCHMARK(BM_Baseline_strtod)->Apply(Repeat);
BENCHMARK(BM_LeadingNumber)->Apply(Repeat);
BENCHMARK(BM_ParseVoltageReply)->Apply(Repeat);
BENCHMARK(BM_Baseline_snprintf)->Apply(Repeat);
BENCHMARK(BM_ApplyNumberPattern)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormVolt>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormTime3>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormTime4>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormTime5>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormFrequency>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormDecibel>)->Apply(Repeat);
BENCHMARK(BM_Formatter<tv::NormPercent>)->Apply(Repeat);
BENCHMARK(BM_NormDivision)->Apply(Repeat);

int main(int argc, char** argv) {
  Texts();
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const std::string strtod = "strtod over the same texts", snprintf = "snprintf(\"%.2f\") of the same values";
  v.AtMost("LeadingNumber", strtod, 1.0, r.Ratios("BM_LeadingNumber", "BM_Baseline_strtod"));
  v.AtMost("ParseVoltageReply", strtod, 1.35, r.Ratios("BM_ParseVoltageReply", "BM_Baseline_strtod"));
  v.AtMost("ApplyNumberPattern", snprintf, 1.6, r.Ratios("BM_ApplyNumberPattern", "BM_Baseline_snprintf"));
  const struct {
    const char* name;
    double limit;
  } formatters[] = {{"NormVolt", 1.8},      {"NormTime3", 3.1},   {"NormTime4", 3.5}, {"NormTime5", 3},
                    {"NormFrequency", 1.2}, {"NormDecibel", 2.6}, {"NormPercent", 2}};
  for (const auto& f : formatters)
    v.AtMost(f.name, snprintf, f.limit,
             r.Ratios(std::string("BM_Formatter<tv::") + f.name + ">", "BM_Baseline_snprintf"));
  v.AtMost("NormDivision", snprintf, 4.4, r.Ratios("BM_NormDivision", "BM_Baseline_snprintf"));
  return v.ExitCode();
}
