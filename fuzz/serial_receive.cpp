// ctest-labels: link
// fuzz-max-len: 70000 (chunks past the 65,537-byte receive buffer without the 8192-byte runs)
// Arbitrary byte chunks into the serial receive handler, in text and binary mode: nothing may
// be read or written outside the receive buffers, and a completed reply never claims more than
// they hold.
//
// Input: byte 0 chooses the mode (bit 0: binary) and whether a new reply starts between chunks
// (bit 1); then chunks, each a length byte and that many bytes. A length byte of 0 stands for
// 8192 copies of the byte after it, so that short inputs can run past the buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "link/RS232Func.h"
#include "support/SerialChecks.h"

namespace {

using tvfuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  tv::SerialLinkState& s = tv::Serial();
  tv::ResetSerialReply();
  s.ReceiveMode = (data[0] & 1) ? -1 : 0;
  s.AwaitingReply = true;
  const bool restart = data[0] & 2;
  size_t at = 1;
  while (at < size) {
    const size_t len = data[at++];
    QByteArray chunk;
    if (len == 0) {
      if (at >= size) break;
      chunk = QByteArray(8192, static_cast<char>(data[at++]));
    } else {
      const size_t n = std::min(len, size - at);
      chunk = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(n));
      at += n;
    }
    if (s.ReceiveMode == -1) tv::SerialReceiveBinary(chunk);
    else tv::SerialReceiveText(chunk);
    tvfuzz::SerialReceiveInvariants();
    if (!s.AwaitingReply && s.ReceiveMode == 0) Check(!s.ReplyText.contains(u'\n'));
    if (restart && !s.AwaitingReply) {
      tv::ResetSerialReply();
      s.AwaitingReply = true;
    }
  }
  return 0;
}
