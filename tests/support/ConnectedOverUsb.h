#pragma once
// The simulated instrument plugged in over USB, and the main window connected to it by its own
// Tools > Connect, with CH1 shown on the instrument's screen. Only test instruments are found.
#include "Instrument.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "model/ControllerSettings.h"
#include "support/UsbStandIn.h"
#include "text/StringRES.h"

namespace tvtest {

class ConnectedOverUsb {
 public:
  explicit ConnectedOverUsb(tv::frmMain& main) {
    tv::Link().ScopeIOType = 0;
    main.mnuToolsConnect->trigger();
    tv::ControllerSettings().Ch1Display = tv::Strings().StateWords[tv::OnWord];
  }

 private:
  bool onlyTestInstruments_ = (UseOnlyTestInstruments(), true);
  tvemu::Instrument instrument_;
  PluggedInstrument usb_{instrument_};
};

}  // namespace tvtest
