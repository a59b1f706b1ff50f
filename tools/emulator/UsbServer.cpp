// Placeholder: the emulator has no USB side yet.
#include "UsbServer.h"

namespace tvemu {

std::unique_ptr<UsbServer> StartUsbServer(CommandTarget&, const std::string&) { return nullptr; }

}  // namespace tvemu
