#pragma once
// A small scripted instrument for the USB tests, attached to the process's USB driver in-process.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandTarget.h"
#include "UsbInProcess.h"
#include "UsbInstrument.h"
#include "Vexalusb.h"

namespace tvtest {

// Answers the queries it was given; any other command has no reply.
class ScriptTarget : public tvemu::CommandTarget {
 public:
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    received.push_back(command);
    auto it = replies.find(command);
    if (it == replies.end()) return std::nullopt;
    return tvemu::Reply{it->second, false};
  }
  std::map<std::string, std::string> replies;
  std::vector<std::string> received;
};

// One instrument plugged into the driver for the lifetime of the object.
class PluggedInstrument {
 public:
  explicit PluggedInstrument(vexalusb::Activation activation = vexalusb::Activation::Ok)
      : usb(target), unit(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb, activation))) {}
  explicit PluggedInstrument(tvemu::CommandTarget& other)
      : usb(other), unit(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb))) {}
  ~PluggedInstrument() { Unplug(); }
  PluggedInstrument(const PluggedInstrument&) = delete;
  PluggedInstrument& operator=(const PluggedInstrument&) = delete;
  void Unplug() {
    if (unit) vexalusb::Driver().Unplug(*unit);
  }
  // Transfer sizes of the log entries of one kind.
  std::vector<std::uint32_t> Lengths(tvemu::UsbInstrument::Transfer::Kind kind) const {
    std::vector<std::uint32_t> v;
    for (const auto& t : usb.Log())
      if (t.kind == kind) v.push_back(t.length);
    return v;
  }

  ScriptTarget target;
  tvemu::UsbInstrument usb;
  std::optional<std::uint32_t> unit;
};

// The driver with no bus scanned: only the instruments a test plugs in exist.
inline void UseOnlyTestInstruments() { vexalusb::Driver().SetBuses({}); }

}  // namespace tvtest
