#pragma once
// What the benchmarks that drive the whole stack share: one Qt application object, offscreen
// unless the environment names a platform, and the simulated instrument alone on this process's
// USB driver with the program's link set to USB.
#include <QApplication>
#include <QCoreApplication>
#include <memory>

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

struct EmulatorOnUsb {
  EmulatorOnUsb(const char* name, bool widgets) : usb(instrument) {
    EnsureApplication(name, widgets);
    vexalusb::Driver().SetBuses({});
    vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb));
    tv::Link().ScopeIOType = 0;
  }
  tvemu::Instrument instrument;
  tvemu::UsbInstrument usb;
};

}  // namespace tvbench
