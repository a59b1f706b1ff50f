// ctest-labels: transfer
// fuzz-max-len: 20000 (a channel block past the 6,401-byte waveform buffer with the replies around it)
// The transfer reads as the runner calls them (waveform, measurements, Wave Data of CH1, CH2 and
// LA) over the USB link and the driver, against an instrument that answers every query with the
// input's next reply: the system-state block, the channel blocks and the text replies. A read that
// fails leaves the Wave item, the shared buffers and the results as they were; nothing is read or
// written outside the buffers; every read ends.
//
// Input: byte 0 the read (bits 0-2: 1..6 as the runner numbers them, others the waveform read),
// the Wave item's fetch flags (bits 3-6: CH1, CH2, Math, LA) and the language (bit 7); then the
// replies in the order the queries go out, each a 2-byte length and its bytes (with bit 15 of the
// length set, the bytes repeated up to the low 15 bits' length, so that a short input reaches a
// block's edges); a length of 0x7FFF is a query left unanswered. A text reply gets its line feed;
// past the last reply every query gets an empty one.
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
};

using tvfuzz::Check;

struct Bench : tvfuzz::UsbFuzzBench<Scripted> {};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bench& b = tvfuzz::TheBench<Bench>();
  // The display words the reads compare replies with (ON, OFF) come with the language.
  tvfuzz::UseLanguage(data[0] >> 7);
  b.Fresh();
  b.target.replies.clear();
  b.target.next = 0;
  for (size_t at = 1; at + 2 <= size;) {
    const unsigned word = data[at] | (data[at + 1] << 8);
    at += 2;
    if (word == 0x7FFF) {
      b.target.replies.emplace_back(std::nullopt);
      continue;
    }
    const size_t length = word & 0x7FFF, n = std::min(length, size - at);
    std::string bytes(reinterpret_cast<const char*>(data + at), n);
    at += n;
    if ((word & 0x8000) && n > 0)
      while (bytes.size() < length) bytes += bytes.substr(0, length - bytes.size());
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
  return 0;
}
