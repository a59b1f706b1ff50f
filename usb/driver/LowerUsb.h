#pragma once
// The driver's lower edge: what it needs of the USB stack for one instrument, and of a bus that
// reports instruments arriving and leaving. Backends: libusb-1.0, and the simulated instrument
// (in the same process, or the emulator program over a local socket).

#include <cstdint>
#include <string>

namespace vexalusb {

class DriverObject;

enum class UsbStatus { Success, Timeout, Stall, NoDevice, Overflow, Error };

struct SetupPacket {
  std::uint8_t bmRequestType = 0;
  std::uint8_t bRequest = 0;
  std::uint16_t wValue = 0;
  std::uint16_t wIndex = 0;
  std::uint16_t wLength = 0;
};

// bmRequestType bits.
constexpr std::uint8_t kDirIn = 0x80;
constexpr std::uint8_t kTypeClass = 0x20;
constexpr std::uint8_t kTypeVendor = 0x40;
constexpr std::uint8_t kRecipientInterface = 0x01;
constexpr std::uint8_t kRecipientEndpoint = 0x02;

// Results of activating configuration 1 (interface 0, alternate setting 0, the two bulk pipes).
enum class Activation {
  Ok,
  InterfaceNotFound,
  NoConfigurationDescriptor,
  ConfigurationRefused,
  InterfaceInitFailed,
  NoDeviceDescriptor,
  PipeOpenFailed,
  Other,
};

class LowerDevice {
 public:
  virtual ~LowerDevice() = default;
  // Where the instrument sits ("usb 1-4", "emulator /tmp/x.sock"), for the trace.
  virtual std::string Location() const = 0;
  virtual Activation ActivateConfiguration(std::uint32_t descriptorBufferSize) = 0;
  virtual void DeactivateConfiguration() = 0;
  // Largest transfer the pipe of `endpoint` takes at once; 0 when the pipe is not configured.
  virtual std::uint32_t MaxTransferSize(std::uint8_t endpoint) const = 0;
  // One bulk transfer; `transferred` receives the bytes moved (also on a time-out).
  virtual UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length,
                         std::uint32_t& transferred, std::uint32_t timeoutMs) = 0;
  // One control transfer on the default pipe; `data` holds setup.wLength bytes.
  virtual UsbStatus Control(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& transferred,
                            std::uint32_t timeoutMs) = 0;
  // Gives back what the instrument holds (interface claim, handle) when it is removed.
  virtual void Release() {}
  // A device that answers every transfer at once, on the caller's thread (a simulated instrument
  // in the same process, which may call back into its caller): its bulk transfers skip the
  // driver's worker thread.
  virtual bool AnswersAtOnce() const { return false; }
};

// A source of instruments. Refresh brings the driver's device objects up to date: it plugs in
// instruments that arrived and unplugs those that left.
class Bus {
 public:
  virtual ~Bus() = default;
  virtual void Refresh(DriverObject& driver) = 0;
};

}  // namespace vexalusb
