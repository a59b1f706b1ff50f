#pragma once
// The USB link's fuzz targets share this: a simulated instrument answering through `Target`,
// alone on this process's USB driver, on virtual time (AtOnceClock) with scripted message boxes;
// each input starts from a fresh USB link.
#include <functional>
#include <memory>

#include "UsbInProcess.h"
#include "UsbInstrument.h"
#include "Vexalusb.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "Check.h"
#include "CoreApplication.h"

namespace tvfuzz {

// Virtual time for the in-process instrument, which has a reply ready as soon as its command is
// taken or has none (no late reply here): a status poll that finds no reply finds none at any
// later poll of the same wait. So a wait for a reply polls at its start and, unless that found
// one, once more at its end; the outcome is that of polling every few milliseconds, without the
// 2,500 polls of a time-out that made a reply left unanswered cost a quarter of a second.
class AtOnceClock : public tv::VirtualClock {
 public:
  AtOnceClock() : VirtualClock(0) {}
  bool PollUntil(const std::function<bool()>& done, int ticks, int) override {
    if (done()) return true;
    WaitEvents(ticks * tv::kTickMs);
    return done();
  }
};

template <class Target>
struct UsbFuzzBench {
  UsbFuzzBench() {
    vexalusb::Driver().SetBuses({});
    Check(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb)).has_value());
    tv::SetClock(&clock);
    tv::SetUi(&ui);
  }
  // Starts an input: the link up over USB and idle. What the input makes is dropped again when
  // the returned scope ends (the instrument's messages, log and state, the link's texts, the
  // boxes), so an input frees what it allocated: libFuzzer then finds as many frees as
  // allocations and neither re-runs the input for a leak check of the whole heap nor gives up
  // checking for leaks.
  [[nodiscard]] auto Fresh() {
    tv::SetClock(&clock);
    tv::SetUi(&ui);
    tv::Link() = tv::LinkState{};
    tv::Link().Connected = true;
    tv::Link().ScopeIOType = 0;
    return AtEnd{[this] { Clear(); }};
  }
  void Clear() {
    usb.Reset();
    if constexpr (requires { target.Clear(); }) target.Clear();
    ui.messages = {};
    tv::Link() = tv::LinkState{};
  }
  WithApplication app;
  Target target;
  tvemu::UsbInstrument usb{target};
  AtOnceClock clock;
  tv::ScriptedUi ui;
};

}  // namespace tvfuzz
