#pragma once
// The protocol between the driver's emulator backend and the emulator program on its local
// socket: one request frame from the backend, one answer frame back, in order. The driver owns it;
// the emulator program speaks it from this header.
//
//   request: op (1 byte), payload length (4 bytes LE), payload
//   answer:  result (4 bytes LE), payload length (4 bytes LE), payload
//
//   op Hello    payload: none                           answer: maxTransferOut, maxTransferIn (4+4)
//   op BulkOut  payload: endpoint, timeoutMs(4), data   answer: bytes accepted (4)
//   op BulkIn   payload: endpoint, length(4), timeoutMs(4)  answer: the bytes read
//   op Control  payload: setup (8: type, request, value(2), index(2), length(2)), timeoutMs(4),
//               data of an out request              answer: the bytes of an in request

#include <cstdint>
#include <string>

namespace vexalusb::wire {

enum Op : std::uint8_t { Hello = 0, BulkOut = 1, BulkIn = 2, Control = 3 };
enum Result : std::uint32_t { Ok = 0, Timeout = 1, Stall = 2, NoDevice = 3, Error = 4 };

constexpr std::uint32_t kMaxPayload = 1u << 20;  // a frame larger than this is a broken peer

inline void Put32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline void Put16(std::string& out, std::uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline std::uint32_t Get32(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(in[at + i]);
  return v;
}
inline std::uint16_t Get16(const std::string& in, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<std::uint8_t>(in[at]) | (static_cast<std::uint8_t>(in[at + 1]) << 8));
}

inline std::string Frame(std::uint8_t op, const std::string& payload) {
  std::string f(1, static_cast<char>(op));
  Put32(f, static_cast<std::uint32_t>(payload.size()));
  return f + payload;
}
inline std::string Answer(std::uint32_t result, const std::string& payload) {
  std::string f;
  Put32(f, result);
  Put32(f, static_cast<std::uint32_t>(payload.size()));
  return f + payload;
}

}  // namespace vexalusb::wire
