#pragma once
// The USB side of the emulator program: serves a CommandTarget on a local socket that the USB
// driver's emulator backend connects to (protocol in UsbWire.h). The instrument's USB interface
// runs on a thread of its own; the target must be safe to call from it.

#include <memory>
#include <string>

#include "CommandTarget.h"
#include "UsbInstrument.h"

namespace tvemu {

class UsbServer {
 public:
  virtual ~UsbServer() = default;
  virtual std::string SocketPath() const = 0;
  // USB faults on demand. An instrument unplugged (by UnplugMidTransfer) stays away until Replug.
  virtual void SetFault(UsbFault fault) = 0;
  virtual void Replug() = 0;
};

// Starts serving `target` on `socketPath`; nullptr when the USB side is not available.
std::unique_ptr<UsbServer> StartUsbServer(CommandTarget& target, const std::string& socketPath);

}  // namespace tvemu
