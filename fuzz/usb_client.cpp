// ctest-labels: usb link
// fuzz-max-len: 74894 (a screen block one byte past 74,880 after the picking byte; the 6,401-byte waveform buffer on the way)
// The USB link's readers (text, waveform, system state, screen block) over the driver and an
// in-process instrument that answers every command with the input's bytes. Nothing may be read or
// written outside the readers' buffers, a count never exceeds what arrived, and every read ends.
//
// Input: byte 0 picks the reader (bits 0-1) and the instrument's fault (bits 2-4); the rest is
// the reply the instrument sends.
#include <QByteArray>
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "CommandTarget.h"
#include "Vexalusb.h"
#include "model/TransferBuffers.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "support/UsbFuzzBench.h"

namespace {

struct Echo : tvemu::CommandTarget {
  std::string reply;
  std::optional<tvemu::Reply> Execute(const std::string&) override { return tvemu::Reply{reply, false}; }
  void Clear() { std::string().swap(reply); }
};

using tvfuzz::Check;
using Bench = tvfuzz::UsbFuzzBench<Echo>;

// Faults that end a read at once; the ones that only wait out a time-out add nothing here.
constexpr tvemu::UsbFault kFaults[] = {tvemu::UsbFault::None, tvemu::UsbFault::WrongMessageId,
                                       tvemu::UsbFault::ZeroTransferSize, tvemu::UsbFault::BulkInFails,
                                       tvemu::UsbFault::None, tvemu::UsbFault::None,
                                       tvemu::UsbFault::None, tvemu::UsbFault::None};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bench& b = tvfuzz::TheBench<Bench>();
  const auto input = b.Fresh();
  b.usb.SetFault(kFaults[(data[0] >> 2) & 7]);
  b.target.reply.assign(reinterpret_cast<const char*>(data) + 1, size - 1);

  switch (data[0] & 3) {
    case 0: {
      tv::UsbWrite(QStringLiteral("*IDN?"));
      const QString text = tv::UsbReadText();
      Check(text.size() <= tv::kUsbTextBufferSize && static_cast<size_t>(text.size()) <= size - 1);
      break;
    }
    case 1:
    case 2: {
      tv::UsbWrite((data[0] & 3) == 1 ? QStringLiteral(":WAVEFORM:DATA? CHANNEL1") : QStringLiteral(":SYSTEM:DATA?"));
      QByteArray block;
      if (tv::UsbReadReply(block)) Check(block.size() <= tv::kUsbWaveformBufferSize && static_cast<size_t>(block.size()) <= size - 1);
      break;
    }
    default: {
      tv::UsbWrite(QStringLiteral(":LCD:DATA?"));
      QByteArray image(tv::kLcdImageSize, '\0');
      const tv::UsbBlockRead read = tv::UsbReadBlock(image);
      if (read.ok) Check(read.count >= 0 && read.count <= image.size() && static_cast<size_t>(read.count) <= size - 1);
      Check(image.size() == tv::kLcdImageSize);
      break;
    }
  }
  Check(vexalusb::Driver().OpenHandleCount() == 0);
  return 0;
}
