#pragma once
// The screen image through the access library alone: the simulated instrument's ":LCD:DATA?"
// reply put on the driver as one bulk-in message and read back with one ReadUSB. What a read
// through the whole stack (link client, access library, driver) is set beside.
#include <cstdint>
#include <string>
#include <vector>

#include "EmulatorBench.h"
#include "Vexalusb4400_UI.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"

namespace tvbench {

class AccessLibraryLcdRead {
 public:
  explicit AccessLibraryLcdRead(EmulatorOnUsb& bench) : bench_(bench), image_(tv::kLcdImageSize) {
    const std::string screen = bench.instrument.Execute(":LCD:DATA?")->bytes;
    message_.assign(12, '\0');
    message_[0] = 2;
    message_[2] = static_cast<char>(0xFF);
    for (int i = 0; i < 4; ++i) message_[4 + i] = static_cast<char>((screen.size() >> (8 * i)) & 0xFF);
    message_[8] = 1;
    message_ += screen;
  }
  // One read of the image; false when the library refused it.
  bool operator()() {
    // The driver's log of transfers and the instrument's of commands, kept short: grown without
    // end, their reallocations would land on whichever read came next, the job's or this one's.
    bench_.usb.ClearLog();
    bench_.instrument.TakeArrivals();
    bench_.usb.InjectBulkIn(message_);
    std::uint32_t size = static_cast<std::uint32_t>(image_.size());
    const bool ok = ReadUSB(0, &size, image_.data());
    benchmark::DoNotOptimize(image_.data());
    return ok;
  }

 private:
  EmulatorOnUsb& bench_;
  std::string message_;
  std::vector<std::uint8_t> image_;
};

// The image read through the whole stack and through the access library alone in turns, fourteen
// reads of the library to one of the stack (about as long); the counter "ratio" is the stack's
// time over the library's. The link must be up over USB with its pauses costing nothing.
inline void WholeStackAgainstAccessLibrary(benchmark::State& state, EmulatorOnUsb& bench) {
  AccessLibraryLcdRead library(bench);
  QByteArray image(tv::kLcdImageSize, '\0');
  RunPaired(
      state, [&] { return tv::ReadLcdImage(image).ok; }, library, 14, "the screen image did not read");
}

}  // namespace tvbench
