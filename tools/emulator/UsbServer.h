#pragma once
// The USB side of the emulator program: serves a CommandTarget on a local socket that the USB
// driver's emulator backend connects to.

#include <memory>
#include <string>

#include "CommandTarget.h"

namespace tvemu {

class UsbServer {
 public:
  virtual ~UsbServer() = default;
  virtual std::string SocketPath() const = 0;
};

// Starts serving `target` on `socketPath`; nullptr when the USB side is not available.
std::unique_ptr<UsbServer> StartUsbServer(CommandTarget& target, const std::string& socketPath);

}  // namespace tvemu
