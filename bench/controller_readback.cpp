// The read-backs and apply rows of the DSO Controller's edits against the simulated instrument
// over USB in process. On virtual time, a chain of queries (or a whole row) beside the same
// exchanges sent bare in the same run, in processor time: what the read-back adds to its exchanges is the ratio; the
// slope read-back also beside the queries its table lists, sent bare, which do not come from the
// program. On the real clock, a row beside its pauses and its exchanges alone.
#include "BenchReport.h"

#include <QApplication>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorBench.h"
#include "controller/ApplyControllerItem.h"
#include "model/ControllerSettings.h"
#include "controller/TriggerReadBack.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

struct Bench : tvbench::EmulatorOnUsb {
  Bench() : EmulatorOnUsb("bench_controller_readback", true) {
    tv::SetClock(&clock);
    tv::Language() = 1;
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::Link().Connected = true;
    tv::SetControllerDefaults(tv::ControllerSettings());
  }
  tv::VirtualClock clock{0};
};

Bench& Setup() {
  static Bench b;
  return b;
}

// The queries (and commands) that `run` sends, as the instrument logged them.
template <typename F>
std::vector<std::string> Sent(F run) {
  Bench& b = Setup();
  const tv::ControllerSettingsRecord keep = tv::ControllerSettings();
  b.instrument.ClearLog();
  run();
  tv::ControllerSettings() = keep;
  return b.instrument.Commands();
}

void SendBare(const std::vector<std::string>& exchanges) {
  for (const std::string& c : exchanges) {
    if (!c.empty() && c.back() == '?') benchmark::DoNotOptimize(tv::QueryCommand(QString::fromStdString(c)));
    else tv::SendCommand(QString::fromStdString(c));
  }
}

void SlopeMethod() {
  Setup();
  tv::ControllerSettings().TriggerMethod = tv::Strings().StateWords[tv::SlopeWord];
}

void SlopeReadBack() {
  if (!tv::GetTriggerMethod()) std::abort();
}

// The Method row choosing the alternation trigger: the mode command, both channels read back, the
// tree rebuilt (no pane: the node table only).
void MethodRowAlternative() {
  const tv::CtrlApplyRow* row = tv::FindApplyRow(QStringLiteral("TriggerMethod"));
  tv::CtrlApplyInput in;
  in.text = tv::Strings().StateWords[tv::AlternativeWord];
  tv::ControllerSettings().TimeFormat = QStringLiteral("Y-T");
  row->apply(in);
}

// The slope table's queries as the read-back's own description lists them, for the source the
// instrument holds (its scale and offset convert the levels), then the holdoff.
std::vector<std::string> SlopeTableQueries() {
  Bench& b = Setup();
  std::string source = b.instrument.Execute(":TRIGGER:SLOPE:SOURCE?")->bytes;
  while (!source.empty() && (source.back() == '\n' || source.back() == '\r')) source.pop_back();
  std::vector<std::string> q = {":TRIGGER:SLOPE:SOURCE?"};
  if (source == "CH1" || source == "CH2")
    for (const char* c : {":SCALE?", ":OFFSET?"}) q.push_back(":CHANNEL" + source.substr(2) + c);
  for (const char* c : {":TRIGGER:SLOPE:COUPLING?", ":TRIGGER:SLOPE:SWEEP?", ":TRIGGER:SLOPE:MODE?",
                        ":TRIGGER:SLOPE:TIME?", ":TRIGGER:SLOPE:LEVELA?", ":TRIGGER:SLOPE:LEVELB?",
                        ":TRIGGER:SLOPE:SENSITIVITY?", ":TRIGGER:HOLDOFF?"})
    q.emplace_back(c);
  return q;
}

// `work` and `exchanges` sent bare (by default the ones `work` sends), taken in turns so that both
// see the same load; the time reported is `work`'s, "bare" the baseline's and "ratio" the one
// over the other, each the median of its turns in the process's processor time (this thread and
// the USB driver's worker): a wait for a core on a busy machine is in neither, and a turn slowed
// by what the machine shares moves neither median.
void InTurns(benchmark::State& state, void (*prepare)(), void (*work)(), std::vector<std::string> exchanges = {}) {
  prepare();
  if (exchanges.empty()) exchanges = Sent(work);
  prepare();
  std::vector<double> worked, bare;
  for (auto _ : state) {
    const double t0 = tvbench::ProcessCpuSeconds();
    work();
    const double t1 = tvbench::ProcessCpuSeconds();
    SendBare(exchanges);
    const double t2 = tvbench::ProcessCpuSeconds();
    worked.push_back(t1 - t0);
    bare.push_back(t2 - t1);
    state.SetIterationTime(worked.back());
  }
  const double w = tvbench::Verdicts::Median(worked), b = tvbench::Verdicts::Median(bare);
  state.counters["exchanges"] = static_cast<double>(exchanges.size());
  state.counters["bare_us"] = b * 1e6;
  state.counters["ratio"] = w / b;
}

void BM_GetTriggerMethod_Slope_VsBare(benchmark::State& state) { InTurns(state, SlopeMethod, SlopeReadBack); }
BENCHMARK(BM_GetTriggerMethod_Slope_VsBare)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(3);

void BM_GetTriggerMethod_Slope_VsTable(benchmark::State& state) {
  InTurns(state, SlopeMethod, SlopeReadBack, SlopeTableQueries());
}
BENCHMARK(BM_GetTriggerMethod_Slope_VsTable)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(3);

void BM_MethodRow_Alternative_VsBare(benchmark::State& state) {
  InTurns(state, [] { Setup(); }, MethodRowAlternative);
}
BENCHMARK(BM_MethodRow_Alternative_VsBare)->Unit(benchmark::kMicrosecond)->UseManualTime()->Repetitions(3);

// On the real clock: CH2 Pulse width, the channel selected, the width sent and read back, with
// the row's two 50 ms pauses besides the commands' own.
void PulseWidthRow() {
  const tv::CtrlApplyRow* row = tv::FindApplyRow(QStringLiteral("TriggerCH2Pulse width"));
  tv::CtrlApplyInput in;
  in.number = 0.0005;
  row->apply(in);
}

void BM_RealClock_PulseWidthRow(benchmark::State& state) {
  Setup();
  tv::SetClock(nullptr);
  for (auto _ : state) PulseWidthRow();
  tv::SetClock(&Setup().clock);
}
BENCHMARK(BM_RealClock_PulseWidthRow)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

// Baseline: the same exchanges bare (each command with its own 100 ms) and the row's pauses.
void BM_RealClock_PulseWidthPausesAndExchanges(benchmark::State& state) {
  Setup();
  static const std::vector<std::string> exchanges = Sent(PulseWidthRow);
  tv::SetClock(nullptr);
  for (auto _ : state) {
    SendBare(exchanges);
    tv::Clock().Sleep(50);
    tv::Clock().Sleep(50);
  }
  tv::SetClock(&Setup().clock);
  state.counters["exchanges"] = static_cast<double>(exchanges.size());
}
BENCHMARK(BM_RealClock_PulseWidthPausesAndExchanges)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(3)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  tvbench::Verdicts& v = tvbench::Verdict();
  v.AtMost("slope read-back (self-relative)", "its own exchanges sent bare", 1.3,
           r.Counter("BM_GetTriggerMethod_Slope_VsBare", "ratio"));
  v.AtMost("slope read-back", "the queries of its table sent bare", 1.3,
           r.Counter("BM_GetTriggerMethod_Slope_VsTable", "ratio"));
  v.AtMost("Method row, alternation trigger (self-relative)", "its own exchanges sent bare", 1.5,
           r.Counter("BM_MethodRow_Alternative_VsBare", "ratio"));
  v.AtMost("CH2 Pulse width row, real clock (self-relative)", "its two 50 ms pauses + its exchanges bare", 1.05,
           r.Ratios("BM_RealClock_PulseWidthRow",
                    "BM_RealClock_PulseWidthPausesAndExchanges", true));
  return v.ExitCode();
}
