#pragma once
// A small scripted instrument for the USB tests, attached to the process's USB driver in-process.

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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

// The in-process instrument behind a lower device of the driver's that passes everything on:
// a stand-in overrides what it does otherwise.
class ForwardingUsb : public vexalusb::LowerDevice {
 public:
  explicit ForwardingUsb(tvemu::UsbInstrument& usb) : in_(usb) {}
  std::string Location() const override { return in_.Location(); }
  vexalusb::Activation ActivateConfiguration(std::uint32_t size) override { return in_.ActivateConfiguration(size); }
  void DeactivateConfiguration() override { in_.DeactivateConfiguration(); }
  std::uint32_t MaxTransferSize(std::uint8_t endpoint) const override { return in_.MaxTransferSize(endpoint); }
  vexalusb::UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length, std::uint32_t& transferred,
                           std::uint32_t timeoutMs) override {
    return in_.Bulk(endpoint, data, length, transferred, timeoutMs);
  }
  vexalusb::UsbStatus Control(const vexalusb::SetupPacket& s, std::uint8_t* data, std::uint32_t& transferred,
                              std::uint32_t timeoutMs) override {
    return in_.Control(s, data, transferred, timeoutMs);
  }

 private:
  tvemu::InProcessUsb in_;
};

// The in-process instrument as a bus instrument is: its bulk transfers run on the driver's worker
// thread while the caller waits.
class OffThreadUsb final : public ForwardingUsb {
 public:
  using ForwardingUsb::ForwardingUsb;
  vexalusb::UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length, std::uint32_t& transferred,
                           std::uint32_t timeoutMs) override {
    const vexalusb::UsbStatus status = ForwardingUsb::Bulk(endpoint, data, length, transferred, timeoutMs);
    // A bus reports a transfer that never completes only once its time is up (here at most
    // kTimeoutCostMs of it): a window thread blocked on the transfer meanwhile shows.
    if (status == vexalusb::UsbStatus::Timeout)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min<std::uint32_t>(timeoutMs, kTimeoutCostMs)));
    return status;
  }
  static constexpr std::uint32_t kTimeoutCostMs = 2000;
};

// The instrument whose bulk-out pipe fails from its `failFrom`-th write on.
class BulkOutFailsFrom final : public ForwardingUsb {
 public:
  BulkOutFailsFrom(tvemu::UsbInstrument& usb, int failFrom) : ForwardingUsb(usb), failFrom_(failFrom) {}
  vexalusb::UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length, std::uint32_t& transferred,
                           std::uint32_t timeoutMs) override {
    if (endpoint == vexalusb::kBulkOutEndpoint && ++writes_ >= failFrom_) {
      transferred = 0;
      return vexalusb::UsbStatus::Stall;
    }
    return ForwardingUsb::Bulk(endpoint, data, length, transferred, timeoutMs);
  }

 private:
  int failFrom_;
  int writes_ = 0;
};

// One instrument plugged into the driver for the lifetime of the object.
class PluggedInstrument {
 public:
  explicit PluggedInstrument(vexalusb::Activation activation = vexalusb::Activation::Ok)
      : usb(target), unit(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb, activation))) {}
  explicit PluggedInstrument(tvemu::CommandTarget& other)
      : usb(other), unit(vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb))) {}
  // `offThread`: transfers on the driver's worker thread, as a bus instrument's.
  PluggedInstrument(tvemu::CommandTarget& other, bool offThread)
      : usb(other),
        unit(offThread ? vexalusb::Driver().PlugIn(std::make_unique<OffThreadUsb>(usb))
                       : vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb))) {}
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
