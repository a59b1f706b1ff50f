// ctest-labels: transfer
// fuzz-max-len: 20000 (a channel block past the 6,401-byte waveform buffer with the replies around it)
// The transfer reads as the runner calls them (waveform, measurements, Wave Data of CH1, CH2 and
// LA) over either link: USB through the driver, or RS-232 through the serial port and its receive
// handler (support/SerialFuzzBench.h), whose blocks may run to the 65,537-byte receive buffer and
// past it. The instrument answers every query with the input's next reply: the system-state block,
// the channel and logic blocks and the text replies. A read that fails leaves the Wave item, the
// shared buffers and the results as they were; nothing is read or written outside the buffers;
// every read ends.
//
// Input: byte 0 the read (bits 0-2: 1..6 as the runner numbers them, others the waveform read),
// the Wave item's fetch flags (bits 3-6: CH1, CH2, Math, LA) and the language (bit 7); byte 1 the
// link (bit 0: RS-232, else USB); then the replies in the order the queries go out, each a 2-byte
// length and its bytes (with bit 15 of the length set, the bytes repeated up to the low 15 bits'
// length, over RS-232 four times that, so that a short input reaches a block's edges); a length
// of 0x7FFF is a query left unanswered. A text reply gets its line feed; past the last reply
// every query gets an empty one.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommandTarget.h"
#include "model/TransferBuffers.h"
#include "sheet/SheetState.h"
#include "support/Language.h"
#include "support/SerialFuzzBench.h"
#include "support/UsbFuzzBench.h"
#include "transfer/TransferReads.h"
#include "transfer/TransferRun.h"

namespace {

struct Scripted : tvemu::CommandTarget {
  std::vector<std::optional<std::string>> replies;
  size_t next = 0;
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    if (command.find('?') == std::string::npos) return std::nullopt;  // a command: no reply
    // Past the script an empty reply, which ends a read at once: a time-out costs seconds.
    const std::optional<std::string> r = next < replies.size() ? replies[next++] : std::string();
    if (!r) return std::nullopt;
    const bool block = command.rfind(":WAVEFORM:DATA?", 0) == 0 || command.rfind(":SYSTEM:DATA?", 0) == 0;
    return tvemu::Reply{block ? *r : *r + '\n', block};
  }
  void Clear() {
    std::vector<std::optional<std::string>>().swap(replies);
    next = 0;
  }
};

using tvfuzz::Check;

// Over RS-232 a repeated reply's length counts in fours: a block then reaches past the
// 65,537-byte receive buffer.
constexpr size_t kSerialRepeatUnit = 4;

template <class Bench>
void Read(Bench& b, const uint8_t* data, size_t size, size_t repeatUnit) {
  const auto input = b.Fresh();
  // What the read made goes with the input.
  const tvfuzz::AtEnd results{[] {
    tv::Transfer() = tv::TransferState{};
    tv::Sheet().WaveItems[0] = tv::WaveItem{};
    tv::TransferResults() = tv::TransferResultsRecord{};
  }};
  for (size_t at = 2; at + 2 <= size;) {
    const unsigned word = data[at] | (data[at + 1] << 8);
    at += 2;
    if (word == 0x7FFF) {
      b.target.replies.emplace_back(std::nullopt);
      continue;
    }
    const size_t length = word & 0x7FFF, n = std::min(length, size - at);
    const size_t repeated = length * repeatUnit;
    std::string bytes(reinterpret_cast<const char*>(data + at), n);
    at += n;
    if ((word & 0x8000) && n > 0)
      while (bytes.size() < repeated) bytes += bytes.substr(0, repeated - bytes.size());
    b.target.replies.emplace_back(std::move(bytes));
  }

  const int kind = data[0] & 7;
  tv::Transfer() = tv::TransferState{};
  tv::Transfer().TransferOp = kind >= 1 && kind <= 6 ? kind : 6;
  tv::Transfer().TransferItemIndex = 0;
  tv::WaveItem& slot = tv::Sheet().WaveItems[0];
  slot = tv::WaveItem{};
  slot.FetchCh1 = data[0] & 8;
  slot.FetchCh2 = data[0] & 16;
  slot.FetchMath = data[0] & 32;
  slot.FetchLa = data[0] & 64;
  tv::TransferBuffers() = tv::TransferBuffersRecord{};
  tv::TransferResults() = tv::TransferResultsRecord{};
  const tv::WaveItem itemBefore = slot;
  const auto buffersBefore = tv::TransferBuffers();
  const QString headerBefore = tv::TransferResults().TransferHeader;

  const tv::TransferOperation read = tv::BuiltInRead(tv::Transfer().TransferOp);
  const tv::TransferResult r = read();
  if (!r) {
    Check(slot == itemBefore);
    Check(tv::TransferBuffers().RawSamples == buffersBefore.RawSamples);
    Check(tv::TransferBuffers().LastSystemDataBytes == buffersBefore.LastSystemDataBytes);
    Check(tv::TransferResults().TransferHeader == headerBefore);
  } else if (tv::Transfer().TransferOp >= 3 && tv::Transfer().TransferOp <= 5) {
    const tv::TransferResultsRecord& res = tv::TransferResults();
    Check(res.TimeColumn.size() <= 601 && res.VoltageColumn.size() <= 601);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // The display words the reads compare replies with (ON, OFF) come with the language.
  tvfuzz::UseLanguage(data[0] >> 7);
  if (data[1] & 1) Read(tvfuzz::TheBench<tvfuzz::SerialFuzzBench<Scripted>>(), data, size, kSerialRepeatUnit);
  else Read(tvfuzz::TheBench<tvfuzz::UsbFuzzBench<Scripted>>(), data, size, 1);
  return 0;
}
