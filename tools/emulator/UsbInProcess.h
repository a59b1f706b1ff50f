#pragma once
// The simulated instrument attached to the USB driver in the same process: a lower device of the
// driver over a UsbInstrument. Header-only, so the emulator library needs nothing of the driver;
// users (tests, benchmarks, fuzz targets) link the driver themselves.
//
//   tvemu::UsbInstrument usb(target);
//   auto unit = vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb));

#include <memory>
#include <string>

#include "LowerUsb.h"
#include "UsbInstrument.h"
#include "VexalusbTypes.h"

namespace tvemu {

class InProcessUsb final : public vexalusb::LowerDevice {
 public:
  explicit InProcessUsb(UsbInstrument& instrument, vexalusb::Activation activation = vexalusb::Activation::Ok)
      : usb_(instrument), activation_(activation) {}

  std::string Location() const override { return "emulator in-process"; }
  vexalusb::Activation ActivateConfiguration(std::uint32_t) override {
    // A pipe that failed to open stays unconfigured; the start goes on.
    configured_ = activation_ == vexalusb::Activation::Ok;
    return activation_;
  }
  void DeactivateConfiguration() override { configured_ = false; }
  std::uint32_t MaxTransferSize(std::uint8_t) const override {
    return configured_ ? UsbInstrument::kMaxTransferSize : 0;
  }
  vexalusb::UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length,
                           std::uint32_t& transferred, std::uint32_t timeoutMs) override {
    if (endpoint == vexalusb::kBulkInEndpoint) return Map(usb_.BulkIn(data, length, transferred, timeoutMs));
    if (endpoint == vexalusb::kBulkOutEndpoint) return Map(usb_.BulkOut(data, length, transferred, timeoutMs));
    transferred = 0;
    return vexalusb::UsbStatus::Stall;
  }
  // Its time-outs end at once, and its command target may call back into the test.
  bool AnswersAtOnce() const override { return true; }
  vexalusb::UsbStatus Control(const vexalusb::SetupPacket& s, std::uint8_t* data, std::uint32_t& transferred,
                              std::uint32_t timeoutMs) override {
    return Map(usb_.Control(s.bmRequestType, s.bRequest, s.wValue, s.wIndex, s.wLength, data, transferred, timeoutMs));
  }

 private:
  static vexalusb::UsbStatus Map(UsbInstrument::Result r) {
    switch (r) {
      case UsbInstrument::Result::Ok: return vexalusb::UsbStatus::Success;
      case UsbInstrument::Result::Timeout: return vexalusb::UsbStatus::Timeout;
      case UsbInstrument::Result::Stall: return vexalusb::UsbStatus::Stall;
      case UsbInstrument::Result::NoDevice: return vexalusb::UsbStatus::NoDevice;
    }
    return vexalusb::UsbStatus::Stall;
  }

  UsbInstrument& usb_;
  vexalusb::Activation activation_;
  bool configured_ = false;
};

}  // namespace tvemu
