#pragma once
// The libusb-1.0 backend: instruments are devices whose interface 0 is of the USB
// test-and-measurement class (0xFE, subclass 0x03) with bulk endpoints 0x01 and 0x82. Arrivals
// and departures come from hot-plug events where libusb has them, otherwise from a fresh device
// list at every refresh. Without a usable USB system (no bus, no permission) it finds nothing.

#include <memory>

#include "LowerUsb.h"

namespace vexalusb {

std::unique_ptr<Bus> MakeLibusbBus();

}  // namespace vexalusb
