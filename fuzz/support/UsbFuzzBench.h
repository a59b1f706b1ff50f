#pragma once
// The USB link's fuzz targets share this: a simulated instrument answering through `Target`,
// alone on this process's USB driver, on virtual time with scripted message boxes; each input
// starts from a fresh USB link.
#include <QCoreApplication>
#include <memory>

#include "UsbInProcess.h"
#include "UsbInstrument.h"
#include "Vexalusb.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "Check.h"

namespace tvfuzz {

template <class Target>
struct UsbFuzzBench {
  UsbFuzzBench() {
    vexalusb::Driver().SetBuses({});
    Check(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb)).has_value());
    tv::SetClock(&clock);
    tv::SetUi(&ui);
  }
  // Nothing of the last input stays: no log, no boxes, the link up over USB and idle.
  void Fresh() {
    usb.ClearLog();
    ui.messages.clear();
    tv::Link() = tv::LinkState{};
    tv::Link().Connected = true;
    tv::Link().ScopeIOType = 0;
  }
  int argc = 1;
  char arg0[8] = "fuzz";
  char* argv[2] = {arg0, nullptr};
  QCoreApplication app{argc, argv};
  Target target;
  tvemu::UsbInstrument usb{target};
  tv::VirtualClock clock{0};
  tv::ScriptedUi ui;
};

}  // namespace tvfuzz
