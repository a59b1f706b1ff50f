// ctest-labels: usb
// fuzz-max-len: 6415 (the 12-byte header and one byte past the 6,401-byte waveform buffer)
// Arbitrary bulk-in messages read by ReadUSB through the driver from an in-process instrument.
// The first input byte picks the caller's buffer (none, the system-state block, a text reply, a
// waveform block); the rest is what the instrument sends on its bulk-in pipe.
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "CommandTarget.h"
#include "UsbInProcess.h"
#include "UsbInstrument.h"
#include "Vexalusb.h"
#include "Vexalusb4400_UI.h"

namespace {

struct Silent : tvemu::CommandTarget {
  std::optional<tvemu::Reply> Execute(const std::string&) override { return std::nullopt; }
};

void NoBox(const char*, const char*) {}

tvemu::UsbInstrument& Instrument() {
  static Silent target;
  static tvemu::UsbInstrument usb(target);
  static const bool plugged = [] {
    vexalusb::Driver().SetBuses({});
    RegisterMessageBoxCallback(&NoBox);
    return vexalusb::Driver().PlugIn(std::make_unique<tvemu::InProcessUsb>(usb)).has_value();
  }();
  if (!plugged) __builtin_trap();
  return usb;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const uint32_t kCapacities[] = {0, 116, 257, 6401};
  tvemu::UsbInstrument& usb = Instrument();
  usb.ClearLog();  // each input costs what its own bytes cost
  const uint32_t capacity = size ? kCapacities[data[0] % 4] : 257;
  const std::string raw = size ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1) : std::string();
  usb.InjectBulkIn(raw);

  // Exactly the capacity, so that a write past it is seen.
  std::unique_ptr<uint8_t[]> buffer(capacity ? new uint8_t[capacity] : nullptr);
  uint32_t announced = capacity;
  const uint8_t ok = ReadUSB(0, &announced, buffer.get());
  if (ok) {
    // A message taken whole: its payload is what followed the header.
    if (announced == 0 || announced > capacity || raw.size() < 12 + static_cast<size_t>(announced)) __builtin_trap();
    if (std::memcmp(buffer.get(), raw.data() + 12, announced) != 0) __builtin_trap();
  }
  if (vexalusb::Driver().OpenHandleCount() != 0) __builtin_trap();
  return 0;
}
