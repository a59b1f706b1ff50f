#pragma once
// What holds of the serial receive state after every chunk, whatever came.
#include "link/RS232Func.h"
#include "Check.h"

namespace tvfuzz {

inline void SerialReceiveInvariants() {
  const tv::SerialLinkState& s = tv::Serial();
  Check(s.ReceivePosition >= 0 && s.ReceivePosition <= tv::kReceiveBufferSize);
  Check(s.ReplyText.size() <= tv::kReceiveBufferSize);
  const auto payload = tv::SerialBlockPayload();
  Check(payload.size() <= s.ReceiveBuffer.size());
  if (!payload.empty()) Check(static_cast<double>(payload.size()) == s.ExpectedLength);
}

}  // namespace tvfuzz
