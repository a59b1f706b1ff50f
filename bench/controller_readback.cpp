// The read-backs of the DSO Controller's edits against the simulated instrument over USB in
// process: on virtual time, the chains of queries beside the same queries sent bare in the same
// run (what a read-back adds to its exchanges is the ratio).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "Instrument.h"
#include "UsbInProcess.h"
#include "Vexalusb.h"
#include "controller/ControllerSettings.h"
#include "controller/TriggerReadBack.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace {

struct Bench {
  Bench() : usb(instrument) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_controller_readback";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
    vexalusb::Driver().SetBuses({});
    vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb));
    tv::SetClock(&clock);
    tv::Language() = 1;
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tv::LoadTreeLabels(1);
    tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
    tv::Link().ScopeIOType = 0;
    tv::Link().Connected = true;
    tv::SetControllerDefaults(tv::ControllerSettings());
  }
  tvemu::Instrument instrument;
  tvemu::UsbInstrument usb;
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

void BM_GetTriggerMethod_Slope(benchmark::State& state) {
  SlopeMethod();
  for (auto _ : state)
    if (!tv::GetTriggerMethod()) state.SkipWithError("read-back stopped");
}
BENCHMARK(BM_GetTriggerMethod_Slope)->Unit(benchmark::kMicrosecond);

// Baseline: the same queries sent bare.
void BM_Bare_SlopeExchanges(benchmark::State& state) {
  SlopeMethod();
  static const std::vector<std::string> exchanges = Sent([] { tv::GetTriggerMethod(); });
  for (auto _ : state) SendBare(exchanges);
  state.counters["exchanges"] = static_cast<double>(exchanges.size());
}
BENCHMARK(BM_Bare_SlopeExchanges)->Unit(benchmark::kMicrosecond);

}  // namespace
