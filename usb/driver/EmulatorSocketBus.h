#pragma once
// The emulator backend reaching the emulator program through its local socket: while the socket
// accepts, one simulated instrument is attached; when the connection drops it is unplugged.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "LowerUsb.h"

namespace vexalusb {

class EmulatorSocketBus : public Bus {
 public:
  explicit EmulatorSocketBus(std::string socketPath);
  ~EmulatorSocketBus() override;
  void Refresh(DriverObject& driver) override;

  struct Connection;

 private:
  std::string path_;
  std::shared_ptr<Connection> conn_;
  std::optional<std::uint32_t> unit_;
};

}  // namespace vexalusb
