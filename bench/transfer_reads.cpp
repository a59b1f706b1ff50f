// Whole transfers through the runner against the in-process simulated instrument over USB, on the
// real clock: a measurement read, a Wave Data read and a Y-T waveform read of CH1 and CH2. Each
// prints its wall time beside its baseline, the sum of the pauses the same read takes on the
// virtual clock (what the instrument protocol asks the program to wait), the process CPU time as a
// share of the whole read's wall time, and the window thread's CPU time inside the program's waits
// as a share of the time spent in them: the waits must cost no processor, whatever the read's own
// work costs (limits: 1.05 of the pauses; 3 % of the waits).
#include "BenchReport.h"

#include <QApplication>
#include <ctime>
#include <memory>

#include "EmulatorBench.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferRunner.h"

namespace {

class SilentUi : public tv::UiService {
 public:
  tv::MsgResult Message(const tv::MessageRequest&) override { return tv::MsgResult::Ok; }
  QString FileName(const tv::FileDialogRequest&) override { return {}; }
};

struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_transfer_reads", true) {
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::SetUi(&ui);
    tv::Link().Connected = true;
    tv::WaveItem& w = tv::Sheet().WaveItems[0];
    w.FetchCh1 = w.FetchCh2 = true;
  }
  SilentUi ui;
};

Bench& Setup() {
  static Bench b;
  return b;
}

double CpuMs(clockid_t clock = CLOCK_PROCESS_CPUTIME_ID) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The real clock, counting the wall time the read spends waiting and the window thread's CPU time
// meanwhile (what the events handled during a wait cost included). The waits are the link's
// pauses and reply waits and the runner's own pauses around its run; the run itself is work.
class WaitMeter : public tv::ProgramClock {
 public:
  double waitMs = 0, waitCpuMs = 0;

  qint64 NowMs() override { return Real().NowMs(); }
  void Sleep(int ms) override {
    Meter([&] { Real().Sleep(ms); });
  }
  void WaitEvents(int ms) override {
    Meter([&] { Real().WaitEvents(ms); });
  }
  bool WaitUntil(const std::function<bool()>& done, int ticks) override {
    bool r = false;
    Meter([&] { r = Real().WaitUntil(done, ticks); });
    return r;
  }
  void Notify() override { Real().Notify(); }
  bool PollUntil(const std::function<bool()>& done, int ticks, int intervalMs) override {
    bool r = false;
    Meter([&] { r = Real().PollUntil(done, ticks, intervalMs); });
    return r;
  }
  void RunUntil(const std::function<bool()>& done) override {
    QObject stateWatch;
    if (tv::TransferRunner* runner = tv::TransferRunner::Current())
      QObject::connect(runner, &tv::TransferRunner::stateChanged, &stateWatch, [this](tv::TransferRunner::State s) {
        if (s == tv::TransferRunner::State::Querying) End();
        else if (s == tv::TransferRunner::State::Finishing) Begin();
      });
    Begin();
    Real().RunUntil(done);
    End();
  }

 private:
  static tv::ProgramClock& Real() { return tv::RealClock(); }
  template <typename Wait>
  void Meter(Wait&& wait) {
    const bool outer = !open_;  // a wait inside a wait counts once
    if (outer) Begin();
    wait();
    if (outer) End();
  }
  void Begin() {
    if (open_) return;
    open_ = true;
    startMs_ = Real().NowMs();
    startCpuMs_ = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  }
  void End() {
    if (!open_) return;
    open_ = false;
    waitMs += static_cast<double>(Real().NowMs() - startMs_);
    waitCpuMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - startCpuMs_;
  }
  bool open_ = false;
  qint64 startMs_ = 0;
  double startCpuMs_ = 0;
};

// The pauses the read takes: the same run on the virtual clock, where only they advance time.
double PausesMs(tv::TransferKind kind) {
  tv::VirtualClock clock(0);
  tv::ScopedClock scope(clock);
  if (!tv::RunTransfer(kind, 0)) return -1;
  return static_cast<double>(clock.NowMs());
}

void RunRead(benchmark::State& state, tv::TransferKind kind) {
  Setup();
  const double pauses = PausesMs(kind);
  if (pauses < 0) {
    state.SkipWithError("the read failed");
    return;
  }
  double wall = 0, cpu = 0;
  WaitMeter meter;
  tv::ScopedClock scope(meter);
  for (auto _ : state) {
    const qint64 start = tv::RealClock().NowMs();
    const double cpu0 = CpuMs();
    if (!tv::RunTransfer(kind, 0)) state.SkipWithError("the read failed");
    cpu += CpuMs() - cpu0;
    wall += static_cast<double>(tv::RealClock().NowMs() - start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wall / n;
  state.counters["baseline_pauses_ms"] = pauses;
  state.counters["wall_over_baseline"] = wall / n / pauses;
  state.counters["cpu_pct_of_wall"] = wall > 0 ? 100.0 * cpu / wall : 0;
  state.counters["wait_ms"] = meter.waitMs / n;
  state.counters["wait_cpu_pct"] = meter.waitMs > 0 ? 100.0 * meter.waitCpuMs / meter.waitMs : 0;
}

void BM_MeasurementRead(benchmark::State& state) { RunRead(state, tv::TransferKind::MeasureCh1); }
void BM_WaveDataRead(benchmark::State& state) { RunRead(state, tv::TransferKind::WaveDataCh1); }
void BM_WaveformRead_Ch1Ch2(benchmark::State& state) { RunRead(state, tv::TransferKind::WaveformRead); }

BENCHMARK(BM_MeasurementRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(2)->UseRealTime();
BENCHMARK(BM_WaveDataRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_WaveformRead_Ch1Ch2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const struct {
    const char* key;
    const char* name;
  } reads[] = {{"BM_MeasurementRead", "measurement read"},
               {"BM_WaveDataRead", "Wave Data read"},
               {"BM_WaveformRead_Ch1Ch2", "Y-T waveform read, CH1 and CH2"}};
  for (const auto& read : reads) {
    v.AtMost(std::string(read.name) + ", real clock (self-relative)", "the pauses it takes on the virtual clock", 1.05,
             r.Counter(read.key, "wall_over_baseline"));
    v.AtMost(std::string(read.name) + ", window thread's CPU in its waits", "the waits' wall time", 3,
             r.Counter(read.key, "wait_cpu_pct"), "%");
  }
  return v.ExitCode();
}
