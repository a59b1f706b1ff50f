#pragma once
// What every benchmark program shares: the run of its Google Benchmark functions with their
// times kept per repetition, and its verdict. Each figure is printed as one line that
// scripts/bench.sh gathers into the table (job, baseline, limit, figure with its range over the
// repetitions, verdict), and the program exits non-zero when a figure is past its limit or was
// not measured.
//
// TV_BENCH_LIMIT_SCALE (default 1) multiplies every limit, and divides a limit that a figure
// must reach: 0.01 makes every benchmark fail, which shows that each can.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

namespace tvbench {

inline double LimitScale() {
  static const double scale = [] {
    const char* text = std::getenv("TV_BENCH_LIMIT_SCALE");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    if (*end || !(v > 0) || !std::isfinite(v)) {
      std::fprintf(stderr, "TV_BENCH_LIMIT_SCALE must be a positive number, not '%s'\n", text);
      std::exit(2);
    }
    return v;
  }();
  return scale;
}

enum class Better { Lower, Higher };

class Verdicts {
 public:
  // A figure that must stay at or under `limit`; `values` holds one figure per repetition (none:
  // not measured). The verdict takes their median.
  void AtMost(const std::string& job, const std::string& baseline, double limit, std::vector<double> values,
              const char* unit = "x") {
    Add(job, baseline, limit * LimitScale(), Better::Lower, std::move(values), unit);
  }
  // A figure that must reach `limit`.
  void AtLeast(const std::string& job, const std::string& baseline, double limit, std::vector<double> values,
               const char* unit = "x") {
    Add(job, baseline, limit / LimitScale(), Better::Higher, std::move(values), unit);
  }
  // A figure that must lie within [low, high]: both bounds scaled, so a scale far from 1 empties
  // the range.
  void Within(const std::string& job, const std::string& baseline, double low, double high,
              std::vector<double> values, const char* unit = "x") {
    const double lo = low / LimitScale(), hi = high * LimitScale();
    const bool measured = Measured(values);
    const double m = measured ? Median(values) : 0;
    const bool pass = measured && m >= lo && m <= hi;
    char limit[64];
    std::snprintf(limit, sizeof limit, "%s..%s%s", Number(lo).c_str(), Number(hi).c_str(), Unit(unit).c_str());
    Print(job, baseline, limit, Figure(values, unit), measured ? (pass ? "pass" : "FAIL") : "not measured");
    failed_ = failed_ || !pass;
  }
  // A figure the run could not take: always a failure.
  void NotMeasured(const std::string& job, const std::string& baseline, const std::string& why) {
    Print(job, baseline, "-", why, "not measured");
    failed_ = true;
  }
  bool Failed() const { return failed_; }
  int ExitCode() const { return failed_ ? 1 : 0; }

  static double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }

 private:
  static bool Measured(const std::vector<double>& v) {
    return !v.empty() && std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x) && x >= 0; });
  }
  static std::string Number(double x) {
    char b[32];
    const double a = std::fabs(x);
    std::snprintf(b, sizeof b, a >= 100 ? "%.0f" : a >= 10 ? "%.1f" : a >= 0.1 || a == 0 ? "%.2f" : "%.3g", x);
    return b;
  }
  static std::string Unit(const char* unit) {
    if (!*unit) return {};
    return std::string(unit[0] == 'x' || unit[0] == '%' ? "" : " ") + unit;
  }
  static std::string Figure(const std::vector<double>& v, const char* unit) {
    if (!Measured(v)) return "-";
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    std::string s = Number(Median(v)) + Unit(unit);
    if (v.size() > 1) s += " (" + Number(*lo) + ".." + Number(*hi) + ", n=" + std::to_string(v.size()) + ")";
    return s;
  }
  void Add(const std::string& job, const std::string& baseline, double limit, Better better, std::vector<double> v,
           const char* unit) {
    const bool measured = Measured(v);
    const double m = measured ? Median(v) : 0;
    const bool pass = measured && (better == Better::Lower ? m <= limit : m >= limit);
    Print(job, baseline, (better == Better::Lower ? "<= " : ">= ") + Number(limit) + Unit(unit), Figure(v, unit),
          measured ? (pass ? "pass" : "FAIL") : "not measured");
    failed_ = failed_ || !pass;
  }
  static void Print(const std::string& job, const std::string& baseline, const std::string& limit,
                    const std::string& figure, const char* verdict) {
    // One line a figure, tab-separated after the marker; scripts/bench.sh reads these.
    std::printf("@figure\t%s\t%s\t%s\t%s\t%s\n", job.c_str(), baseline.c_str(), limit.c_str(), figure.c_str(), verdict);
    std::fflush(stdout);
  }
  bool failed_ = false;
};

inline Verdicts& Verdict() {
  static Verdicts v;
  return v;
}

// Collects the times of every benchmark of a run, each repetition on its own, so that a program
// can give its figures as ratios to a baseline measured in the same run. Keyed "BM_Name/arg".
class TimesReporter : public benchmark::ConsoleReporter {
 public:
  TimesReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    std::vector<Run> shown;
    for (const Run& run : runs) {
      std::string key = run.run_name.function_name;
      if (!run.run_name.args.empty()) key += "/" + run.run_name.args;
      if (run.error_occurred) failed.push_back(key);
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        const double unit = benchmark::GetTimeUnitMultiplier(run.time_unit);
        seconds[key].push_back(run.GetAdjustedRealTime() / unit);
        cpu[key].push_back(run.GetAdjustedCPUTime() / unit);
        for (const auto& [name, counter] : run.counters) counters[key + ":" + name].push_back(counter.value);
        if (run.repetitions > 1) continue;  // the aggregates stand for them on the console
      }
      shown.push_back(run);
    }
    if (!shown.empty()) ConsoleReporter::ReportRuns(shown);
  }
  // Real time and processor time per iteration of each repetition. Processor time holds better on
  // a busy machine: waiting for a core is not in it.
  std::map<std::string, std::vector<double>> seconds, cpu;
  // "BM_Name/arg:counter", one value a repetition.
  std::map<std::string, std::vector<double>> counters;
  // The benchmarks that reported an error: none of their figures counts.
  std::vector<std::string> failed;
  bool Failed(const std::string& key) const { return std::find(failed.begin(), failed.end(), key) != failed.end(); }

  std::vector<double> Seconds(const std::string& key, bool real = false) const {
    const auto& times = real ? seconds : cpu;
    const auto it = times.find(key);
    if (Failed(key)) return {};
    return it == times.end() ? std::vector<double>{} : it->second;
  }
  std::vector<double> Counter(const std::string& key, const std::string& name) const {
    const auto it = counters.find(key + ":" + name);
    if (Failed(key)) return {};
    return it == counters.end() ? std::vector<double>{} : it->second;
  }
  // a / b in processor time (or real time), repetition by repetition (the repetitions of a run
  // are interleaved, so the two of a pair ran close together); empty when either did not run.
  std::vector<double> Ratios(const std::string& a, const std::string& b, bool real = false) const {
    const std::vector<double> x = Seconds(a, real), y = Seconds(b, real);
    std::vector<double> r;
    for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) r.push_back(y[i] > 0 ? x[i] / y[i] : -1);
    return r;
  }
  // The best repetition of a over the best of b in processor time: for a job whose memory traffic
  // a busy machine slows unevenly from one repetition to the next, while it only ever adds.
  std::vector<double> BestRatio(const std::string& a, const std::string& b) const {
    const std::vector<double> x = Seconds(a), y = Seconds(b);
    if (x.empty() || y.empty()) return {};
    const double least = *std::min_element(y.begin(), y.end());
    return {least > 0 ? *std::min_element(x.begin(), x.end()) / least : -1};
  }
};

// Runs the benchmarks selected on the command line, their repetitions interleaved at random so
// that a figure and its baseline see the same load on a busy machine.
inline TimesReporter RunBenchmarks(int argc, char** argv) {
  std::vector<char*> args(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int n = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  TimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter;
}

// A figure that is one benchmark's time over another's, at most `limit`.
struct RatioFigure {
  std::string job, baseline;
  double limit;
  std::string measured, base;  // benchmark keys, "BM_Name/arg"
  bool realTime = false;       // wall time instead of processor time (a job that waits on purpose)
};

// Runs the benchmarks and gives each figure; the program's exit status.
inline int RunRatioFigures(int argc, char** argv, const std::vector<RatioFigure>& figures) {
  const TimesReporter r = RunBenchmarks(argc, argv);
  for (const RatioFigure& f : figures)
    Verdict().AtMost(f.job, f.baseline, f.limit, r.Ratios(f.measured, f.base, f.realTime));
  return Verdict().ExitCode();
}

// Before anything is allocated: every block, however large, comes from the heap and stays with the
// process when freed, for the baselines as for the measured code. A figure then compares the work,
// not how often the system hands the same pages back: on a busy virtual machine a page fault costs
// many times what it costs on an idle one, and more in one run than in the next.
inline void KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
}

// Processor time of the calling thread: waiting for a core on a busy machine is not in it.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// A job and its baseline in turns within every iteration, `baselineRuns` runs of the baseline to
// one of the job (so that both take about as long), each timed in this thread's processor time:
// the two see the same load however it changes during the run. Each returns false when it failed,
// which ends the benchmark with `failure`. The counter "ratio" of a repetition is the job's time
// over the baseline's (per run); "job_s" and "baseline_s" are their times a run.
template <class Job, class Baseline>
void RunPaired(benchmark::State& state, Job&& job, Baseline&& baseline, int baselineRuns, const char* failure) {
  double jobSeconds = 0, baselineSeconds = 0;
  for (auto _ : state) {
    const double t0 = ThreadCpuSeconds();
    const bool jobOk = job();
    const double t1 = ThreadCpuSeconds();
    bool baselineOk = true;
    for (int i = 0; i < baselineRuns && baselineOk; ++i) baselineOk = baseline();
    const double t2 = ThreadCpuSeconds();
    if (!jobOk || !baselineOk) {
      state.SkipWithError(failure);
      return;
    }
    jobSeconds += t1 - t0;
    baselineSeconds += t2 - t1;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["job_s"] = jobSeconds / n;
  state.counters["baseline_s"] = baselineSeconds / n / baselineRuns;
  state.counters["ratio"] = jobSeconds / baselineSeconds * baselineRuns;
}

// Process CPU time and wall time, for the figures of CPU over wall time.
inline double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}
inline double WallSeconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace tvbench
