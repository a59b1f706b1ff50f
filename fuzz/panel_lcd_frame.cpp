// ctest-labels: panel
// fuzz-max-len: 74894 (a raw bulk-in message: its 12-byte header and one byte past the 74,880-byte screen)
// Arbitrary screen-image replies through the link's image exchange, the mirror's frame check and
// its painter. Only a reply of exactly 74,880 bytes may become the held frame; anything else
// leaves it as it was; nothing is read or written outside the buffers, and every read ends.
//
// Input: byte 0 picks the reply's length (bits 0-1: 74,880; 74,881; the input's own length;
// 74,880 less byte 1) and whether the rest is a whole raw bulk-in message instead (bit 2); the
// rest is the reply's bytes, repeated up to that length.
#include <QByteArray>
#include <QCoreApplication>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "CommandTarget.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "panel/LcdMirror.h"
#include "support/UsbFuzzBench.h"

namespace {

struct Screen : tvemu::CommandTarget {
  std::string image;
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    if (command == ":LCD:DATA?") return tvemu::Reply{image, true};
    return std::nullopt;
  }
  void Clear() { std::string().swap(image); }
};

using tvfuzz::Check;

struct Bench : tvfuzz::UsbFuzzBench<Screen> {
  tv::LcdFrame held{};
  QImage picture;
};

std::string Tile(const uint8_t* data, size_t size, size_t length) {
  std::string s(length, '\0');
  for (size_t i = 0; size && i < length; ++i) s[i] = static_cast<char>(data[i % size]);
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bench& b = tvfuzz::TheBench<Bench>();
  const auto input = b.Fresh();

  const uint8_t mode = data[0];
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  size_t length = restSize;
  switch (mode & 3) {
    case 0: length = tv::kLcdImageSize; break;
    case 1: length = tv::kLcdImageSize + 1; break;
    case 2: length = restSize; break;
    case 3: length = tv::kLcdImageSize - (restSize ? rest[0] : 1); break;
  }
  const bool raw = mode & 4;
  b.target.image = raw ? std::string() : Tile(rest, restSize, length);
  if (raw) b.usb.InjectBulkIn(std::string(reinterpret_cast<const char*>(rest), restSize));

  QByteArray scratch(tv::kLcdBufferSize, '\0');
  const tv::LcdImageRead read = tv::ReadLcdImage(scratch, true);
  Check(scratch.size() == tv::kLcdBufferSize);
  const tv::LcdFrame before = b.held;
  const tv::FrameOutcome outcome =
      tv::TakeLcdFrame(read, reinterpret_cast<const uint8_t*>(scratch.constData()), scratch.size(), b.held);
  if (outcome == tv::FrameOutcome::Whole) {
    Check(read.ok && read.count == tv::kLcdImageSize);
    if (!raw) Check(std::memcmp(b.held.data(), b.target.image.data(), b.held.size()) == 0);
    tv::PaintLcdFrameInto(b.held, mode & 8, (mode >> 4) & 1, b.picture);
    Check(b.picture.width() == ((mode >> 4) & 1 ? 640 : 320));
  } else {
    Check(b.held == before);
  }
  return 0;
}
