// Whole transfers as the windows run them: each read queued as a job that runs the transfer
// runner, its exchanges on the link thread, on the real clock, against the in-process simulated
// instrument over USB: a measurement read (CH1), a Wave Data read (CH1) and a Y-T waveform read of
// CH1 and CH2. Each read's wall time, from its queueing to the end of its job, is held against the
// pauses the instrument protocol asks for (the runner's 100 ms before its run and 200 ms after
// it, the 100 ms after every command, the read's own pauses) plus its blocks at USB full speed
// (limit 1.05 of that). The measurement read also from the arrival of its last measurement query
// at the instrument to its end, against the runner's 200 ms (nothing else may follow that query).
// And the processor time of the whole program (every thread) during each read as a share of its
// wall time: the waits cost no processor, so what is left is the read's own work, the progress
// window's painting and the Wave Data texts (1.5 to 5 %; a wait that polls costs up to 100 %;
// limit 10 %).
#include "BenchReport.h"

#include <QApplication>
#include <memory>
#include <string>

#include "EmulatorBench.h"
#include "LinkJobBench.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace {

// The pauses of each read (ms), commands over USB under the edge trigger.
constexpr double kRunnerMs = 100 + 200;  // armed 100 ms before the run, 200 ms after it
constexpr double kCommandMs = 100;       // after every command
// Measurement read: 200 ms at its start, ":MEASURE:SOURCE CHANNEL1", 100 ms after each of the
// first 17 of its 18 measurement replies.
constexpr double kMeasurePausesMs = kRunnerMs + 200 + kCommandMs + 17 * 100;
// Wave Data read: ":SYSTEM:DATA?" and ":WAVEFORM:DATA? CHANNEL1".
constexpr double kWaveDataPausesMs = kRunnerMs + 2 * kCommandMs;
// Y-T waveform read of CH1 and CH2: ":SYSTEM:DATA?", then ":WAVEFORM:DATA? CHANNEL1" and "... CHANNEL2".
constexpr double kWaveformPausesMs = kRunnerMs + 3 * kCommandMs;
constexpr int kSystemDataBytes = 116;
constexpr int kChannelBlockBytes = 1024;  // the simulated instrument's channel block, set below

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
    instrument.SetChannelBlockLength(kChannelBlockBytes);
    tv::ConnectScope();
    tv::WaveItem& w = tv::Sheet().WaveItems[0];
    w.FetchCh1 = w.FetchCh2 = true;
  }
  SilentUi ui;
};

Bench& Setup() {
  static Bench b;
  return b;
}

struct Read {
  tv::TransferKind kind;
  double floorMs;
};

// The read as a job on the link thread: wall time from its queueing to the end of its job, the
// time from the last measurement query's arrival to that end, and the process's processor time.
void RunRead(benchmark::State& state, const Read& read) {
  Bench& b = Setup();
  double wallMs = 0, tailMs = 0, cpuMs = 0;
  for (auto _ : state) {
    b.instrument.TakeArrivals();
    bool ok = false;
    double end = 0;
    const double cpu0 = tvbench::ProcessCpuSeconds(), start = tvbench::WallSeconds();
    tvbench::RunJob([&] {
      ok = static_cast<bool>(tv::RunTransfer(read.kind, 0));
      end = tvbench::WallSeconds();
    });
    cpuMs += (tvbench::ProcessCpuSeconds() - cpu0) * 1e3;
    if (!ok) return state.SkipWithError("the read failed");
    wallMs += (end - start) * 1e3;
    double lastMeasure = -1;
    for (const auto& a : b.instrument.TakeArrivals())
      if (a.command.rfind(":MEASURE:", 0) == 0 && a.command.find('?') != std::string::npos) lastMeasure = a.at;
    tailMs += lastMeasure < 0 ? -1e9 : (end - lastMeasure) * 1e3;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["wall_ms"] = wallMs / n;
  state.counters["floor_ms"] = read.floorMs;
  state.counters["of_floor"] = wallMs / n / read.floorMs;
  state.counters["tail_ms"] = tailMs / n;
  state.counters["cpu_pct"] = 100 * cpuMs / wallMs;
}

const Read kMeasure{tv::TransferKind::MeasureCh1, kMeasurePausesMs};
const Read kWaveData{tv::TransferKind::WaveDataCh1,
                     kWaveDataPausesMs + 1e3 * tvbench::FullSpeedSeconds(kSystemDataBytes + kChannelBlockBytes)};
const Read kWaveform{tv::TransferKind::WaveformRead,
                     kWaveformPausesMs + 1e3 * tvbench::FullSpeedSeconds(kSystemDataBytes + 2 * kChannelBlockBytes)};

void BM_MeasurementRead(benchmark::State& state) { RunRead(state, kMeasure); }
void BM_WaveDataRead(benchmark::State& state) { RunRead(state, kWaveData); }
void BM_WaveformRead_Ch1Ch2(benchmark::State& state) { RunRead(state, kWaveform); }

BENCHMARK(BM_MeasurementRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->UseRealTime();
BENCHMARK(BM_WaveDataRead)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(BM_WaveformRead_Ch1Ch2)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

std::string Ms(double ms) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f ms", ms);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  Setup();
  const tvbench::LinkThreadRun link;
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  const struct {
    const char* key;
    const char* name;
    std::string floor;
  } reads[] = {
      {"BM_MeasurementRead", "measurement read, CH1",
       "its specified pauses: runner 100 + 200 ms, 200 ms, 100 ms after :MEASURE:SOURCE, 17 x 100 ms (" +
           Ms(kMeasure.floorMs) + ")"},
      {"BM_WaveDataRead", "Wave Data read, CH1",
       "its specified pauses: runner 100 + 200 ms, 2 commands x 100 ms; + its blocks at USB full speed (" +
           Ms(kWaveData.floorMs) + ")"},
      {"BM_WaveformRead_Ch1Ch2", "Y-T waveform read, CH1 and CH2",
       "its specified pauses: runner 100 + 200 ms, 3 commands x 100 ms; + its blocks at USB full speed (" +
           Ms(kWaveform.floorMs) + ")"}};
  for (const auto& read : reads)
    v.AtMost(std::string(read.name) + ", a job on the link thread", read.floor, 1.05, r.Counter(read.key, "of_floor"));
  std::vector<double> tail;
  for (double ms : r.Counter("BM_MeasurementRead", "tail_ms")) tail.push_back(ms / 200);
  v.AtMost("measurement read, from its last measurement query to its end", "the runner's specified 200 ms", 1.05,
           tail);
  for (const auto& read : reads)
    v.AtMost(std::string(read.name) + ", the program's CPU time, every thread", "the read's wall time (its waits cost none)",
             10, r.Counter(read.key, "cpu_pct"), "%");
  return v.ExitCode();
}
