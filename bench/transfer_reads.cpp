// Whole transfers through the runner against the in-process simulated instrument over USB, on the
// real clock: a measurement read, a Wave Data read and a Y-T waveform read of CH1 and CH2. Each
// prints its wall time beside its baseline, the sum of the pauses the same read takes on the
// virtual clock (what the instrument protocol asks the program to wait), and the process CPU time
// as a share of the wall time (the waits must cost no processor).
#include <benchmark/benchmark.h>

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

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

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
}

void BM_MeasurementRead(benchmark::State& state) { RunRead(state, tv::TransferKind::MeasureCh1); }
void BM_WaveDataRead(benchmark::State& state) { RunRead(state, tv::TransferKind::WaveDataCh1); }
void BM_WaveformRead_Ch1Ch2(benchmark::State& state) { RunRead(state, tv::TransferKind::WaveformRead); }

BENCHMARK(BM_MeasurementRead)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_WaveDataRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WaveformRead_Ch1Ch2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
