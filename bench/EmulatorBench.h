#pragma once
// What the benchmarks that drive the whole stack share: one Qt application object, offscreen
// unless the environment names a platform, and the simulated instrument alone on this process's
// USB driver with the program's link set to USB. The instrument notes when each command reached
// it, for the figures that time the program up to the instrument.
#include <QApplication>
#include <QCoreApplication>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "BenchReport.h"

#include "Instrument.h"
#include "UsbInProcess.h"
#include "UsbInstrument.h"
#include "Vexalusb.h"
#include "link/VQ4400Cmd.h"

namespace tvbench {

// `widgets` for benchmarks that build windows or paint text.
inline void EnsureApplication(const char* name, bool widgets) {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char* argv[] = {const_cast<char*>(name), nullptr};
  if (widgets) new QApplication(argc, argv);
  else new QCoreApplication(argc, argv);
}

// The simulated instrument, noting the wall time (WallSeconds) at which each command reaches it,
// on whichever thread brings it.
class TimedInstrument final : public tvemu::Instrument {
 public:
  struct Arrival {
    std::string command;
    double at = 0;
  };
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    {
      std::lock_guard lock(mutex_);
      arrivals_.push_back({command, WallSeconds()});
    }
    return Instrument::Execute(command);
  }
  // The commands that arrived since the last call, in order.
  std::vector<Arrival> TakeArrivals() {
    std::lock_guard lock(mutex_);
    return std::exchange(arrivals_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<Arrival> arrivals_;
};

struct EmulatorOnUsb {
  EmulatorOnUsb(const char* name, bool widgets) : usb(instrument) {
    EnsureApplication(name, widgets);
    vexalusb::Driver().SetBuses({});
    vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb));
    tv::Link().ScopeIOType = 0;
  }
  TimedInstrument instrument;
  tvemu::UsbInstrument usb;
};

}  // namespace tvbench
