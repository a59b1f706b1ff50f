// Cost per call of the leading-number reading and the value formatters over a million
// instrument-like texts, against strtod over the same texts (the readers) and snprintf of the
// same values (the formatters), the two in turns over every chunk of ten thousand texts. Each
// limit sits under twice the figure its call reaches, so a reader or formatter twice as slow fails.
#include "BenchReport.h"

#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

constexpr int kChunk = 10000;

// `job` over the corpus a chunk of texts at a time and, in turns with every chunk, `baseline` over
// the same chunk, each timed in processor time: a busy machine's swings from one millisecond to the
// next reach both alike. Gives "ratio" per repetition and the job's time per call.
template <class Job, class Baseline>
void InTurns(benchmark::State& state, Job job, Baseline baseline) {
  int at = 0;
  tvbench::RunPaired(
      state,
      [&] {
        job(at, at + kChunk);
        return true;
      },
      [&] {
        baseline(at, at + kChunk);
        at = (at + kChunk) % kTexts;
        return true;
      },
      1, "");
  state.counters["per_call"] = state.counters["job_s"] / kChunk;
}

void Strtod(int from, int to) {
  const Corpus& c = Texts();
  for (int i = from; i < to; ++i) benchmark::DoNotOptimize(std::strtod(c.bytes[i].c_str(), nullptr));
}

void Snprintf(int from, int to) {
  const Corpus& c = Texts();
  char buf[64];
  for (int i = from; i < to; ++i) benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.2f", c.values[i]));
}

// A reader or formatter of texts, called on each text of a chunk.
template <auto Call>
void EachText(int from, int to) {
  const Corpus& c = Texts();
  for (int i = from; i < to; ++i) benchmark::DoNotOptimize(Call(c.texts[i]));
}

double LeadingNumberOf(const QString& s) { return tv::LeadingNumber(s); }

std::optional<QString> NormDivisionOf(const QString& s) {
  QString scale = QStringLiteral("0.2");
  return tv::NormDivision(s, scale);
}

void ApplyPattern(int from, int to) {
  const Corpus& c = Texts();
  for (int i = from; i < to; ++i) benchmark::DoNotOptimize(tv::ApplyNumberPattern(c.values[i], u"#0.00"));
}

void BM_LeadingNumber(benchmark::State& state) { InTurns(state, EachText<LeadingNumberOf>, Strtod); }
void BM_ParseVoltageReply(benchmark::State& state) { InTurns(state, EachText<tv::ParseVoltageReply>, Strtod); }
void BM_ApplyNumberPattern(benchmark::State& state) { InTurns(state, ApplyPattern, Snprintf); }
template <QString (*Format)(const QString&)>
void BM_Formatter(benchmark::State& state) {
  InTurns(state, EachText<Format>, Snprintf);
}
void BM_NormDivision(benchmark::State& state) { InTurns(state, EachText<NormDivisionOf>, Snprintf); }

}  // namespace

void Repeat(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Repetitions(3)->MinTime(0.1);
}

BENCHMARK(BM_LeadingNumber)->Apply(Repeat);
BENCHMARK(BM_ParseVoltageReply)->Apply(Repeat);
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
  v.AtMost("LeadingNumber", strtod, 1.0, r.Counter("BM_LeadingNumber", "ratio"));
  v.AtMost("ParseVoltageReply", strtod, 1.2, r.Counter("BM_ParseVoltageReply", "ratio"));
  v.AtMost("ApplyNumberPattern", snprintf, 1.6, r.Counter("BM_ApplyNumberPattern", "ratio"));
  const struct {
    const char* name;
    double limit;
  } formatters[] = {{"NormVolt", 1.8},      {"NormTime3", 2.8},   {"NormTime4", 3.0}, {"NormTime5", 3},
                    {"NormFrequency", 1.2}, {"NormDecibel", 1.8}, {"NormPercent", 2}};
  for (const auto& f : formatters)
    v.AtMost(f.name, snprintf, f.limit,
             r.Counter(std::string("BM_Formatter<tv::") + f.name + ">", "ratio"));
  v.AtMost("NormDivision", snprintf, 4.0, r.Counter("BM_NormDivision", "ratio"));
  return v.ExitCode();
}
