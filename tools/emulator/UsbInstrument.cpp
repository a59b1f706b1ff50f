/*
 * Simulates the USB side of an instrument as a byte-level state machine without a thread of its
 * own. Bulk-out bytes collect until a message is complete; a finished command is executed at once
 * and its reply is kept pending. A later request message turns that reply into a framed message,
 * which bulk-in reads then hand out piece by piece, while a control request reports whether a
 * reply is ready. Faults act at different points: some shape the pending reply, others make the
 * transfers themselves fail.
 */
#include "UsbInstrument.h"

#include "Instrument.h"

#include <algorithm>
#include <cstring>

namespace tvemu {
namespace {

constexpr std::size_t kHeader = 12;
constexpr std::uint8_t kDevDepMsgOut = 1;
constexpr std::uint8_t kRequestDevDepMsgIn = 2;
constexpr std::uint8_t kVendorSpecificOut = 126;

// Each char goes through an unsigned byte first, since a negative char would spread its sign over
// the higher bytes. The caller must make sure that four bytes exist at the offset.
std::uint32_t Le32(const std::string& s, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at]) | (static_cast<std::uint8_t>(s[at + 1]) << 8) |
                                    (static_cast<std::uint8_t>(s[at + 2]) << 16) |
                                    (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24));
}

std::string Noise(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  return s;
}

}  // namespace

void UsbInstrument::TakeReply(const std::string& command, std::string bytes) {
  // Settings left from the previous reply must not shape this one. A reply that was never
  // requested is replaced as well.
  readyAt_ = {};
  announce_.reset();
  cutAt_.reset();
  trailing_ = 0;
  garbage_.reset();
  // Only the simulated instrument can supply faults; replies of other targets pass unchanged.
  auto* model = dynamic_cast<Instrument*>(&target_);
  const std::optional<tvemu::Fault> f = model ? model->TakeFault(command) : std::nullopt;
  const auto value = f ? static_cast<std::size_t>(std::clamp<long long>(f->value, 0, 1LL << 30)) : 0;
  if (f) {
    switch (f->kind) {
      case tvemu::Fault::NoReply: reply_.reset(); return;
      // Only the status poll looks at this time; a request message sent earlier still gets the
      // reply.
      case tvemu::Fault::LateReply: readyAt_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(value); break;
      case tvemu::Fault::CutShort: cutAt_ = value; break;
      case tvemu::Fault::HugePrefix: announce_ = static_cast<std::uint32_t>(std::min<std::size_t>(value, 0xFFFFFFFFu)); break;
      case tvemu::Fault::TrailingBytes: trailing_ = value; break;
      case tvemu::Fault::NoLineFeed:
        if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        break;
      case tvemu::Fault::Garbage: garbage_ = value; break;
      case tvemu::Fault::Chunked: break;  // bulk transfers are pieces already
      case tvemu::Fault::SetReply: bytes = f->text + "\n"; break;
    }
  }
  reply_ = std::move(bytes);
}

void UsbInstrument::Reset() {
  fault_ = UsbFault::None;
  plugged_ = true;
  // Swapping with an empty temporary releases the buffer, whereas clear() may keep its capacity.
  std::string().swap(out_);
  std::string().swap(command_);
  reply_.reset();
  readyAt_ = {};
  announce_.reset();
  cutAt_.reset();
  trailing_ = 0;
  garbage_.reset();
  std::string().swap(in_);
  inPos_ = 0;
  inReads_ = 0;
  std::vector<Transfer>().swap(log_);
  std::vector<std::string>().swap(commands_);
  std::vector<std::uint8_t>().swap(tags_);
}

bool UsbInstrument::ReplyReady() const {
  return reply_.has_value() && fault_ != UsbFault::StatusNeverReady && std::chrono::steady_clock::now() >= readyAt_;
}

std::string UsbInstrument::ReplyMessage(std::uint8_t tag) {
  // The whole reply goes out as one message, whatever size the request named.
  std::string payload = reply_.value_or(std::string());
  // A reply is handed out once. A further request with nothing pending gets a header announcing 0
  // bytes.
  reply_.reset();
  if (garbage_) return Noise(*garbage_);
  if (fault_ == UsbFault::ZeroTransferSize) payload.clear();
  std::string msg(kHeader, '\0');
  msg[0] = static_cast<char>(fault_ == UsbFault::WrongMessageId ? kDevDepMsgOut : kRequestDevDepMsgIn);
  msg[1] = static_cast<char>(tag);
  msg[2] = static_cast<char>(~tag);
  // The announced size leaves out trailing noise, so the host sees more bytes than the header
  // promises. A size set by a fault wins even over an emptied payload.
  const std::uint32_t n = announce_.value_or(static_cast<std::uint32_t>(payload.size()));
  for (int i = 0; i < 4; ++i) msg[4 + i] = static_cast<char>((n >> (8 * i)) & 0xFF);
  msg[8] = 1;  // end of message
  msg += payload + Noise(trailing_);
  // The cut includes the header: a limit of 20 leaves 12 header bytes and 8 of the payload.
  if (cutAt_ && *cutAt_ < msg.size()) msg.resize(*cutAt_);
  return msg;
}

UsbInstrument::Result UsbInstrument::BulkOut(const std::uint8_t* data, std::uint32_t length, std::uint32_t& accepted,
                                             std::uint32_t timeoutMs) {
  log_.push_back({Transfer::BulkOut, length, 0, 0, 0, 0, timeoutMs});
  accepted = 0;
  if (!plugged_) return Result::NoDevice;
  if (fault_ == UsbFault::BulkOutFails) return Result::Stall;
  // A larger write is accepted in part, as the count tells the caller: of 5000 bytes, 4096 are
  // taken and the remaining 904 must be sent again.
  length = std::min(length, kMaxTransferSize);
  out_.append(reinterpret_cast<const char*>(data), length);
  accepted = length;
  TakeMessages();
  return Result::Ok;
}

// Takes every complete message out of the bulk-out stream.
void UsbInstrument::TakeMessages() {
  for (;;) {
    // Alignment bytes a host may add after a message are zero; no message starts with id 0.
    std::size_t skip = 0;
    while (skip < out_.size() && out_[skip] == 0) ++skip;
    out_.erase(0, skip);
    if (out_.size() < kHeader) return;
    const auto id = static_cast<std::uint8_t>(out_[0]);
    const auto tag = static_cast<std::uint8_t>(out_[1]);
    if (id == kDevDepMsgOut) {
      const std::uint32_t size = Le32(out_, 4);
      // The header stays in the buffer too, so the next write parses the message from its start. A
      // size of 8 needs 20 bytes in all.
      if (out_.size() - kHeader < size) return;  // the rest of the payload is still coming
      tags_.push_back(tag);
      command_.append(out_, kHeader, size);
      const bool eom = (static_cast<std::uint8_t>(out_[8]) & 1) != 0;
      out_.erase(0, kHeader + size);
      // Without the end-of-message bit the text stays in command_, and the next message of this
      // kind continues it.
      if (!eom) continue;
      std::string cmd;
      cmd.swap(command_);
      if (!cmd.empty() && cmd.back() == '\n') cmd.pop_back();
      commands_.push_back(cmd);
      // A command without a reply leaves an earlier pending reply in place.
      if (auto r = target_.Execute(cmd)) TakeReply(cmd, r->bytes);
    } else if (id == kRequestDevDepMsgIn) {
      tags_.push_back(tag);
      out_.erase(0, kHeader);
      // Replaces whatever the host had not yet read of the previous message and restarts the read
      // count.
      InjectBulkIn(ReplyMessage(tag));
    } else if (id == kVendorSpecificOut) {
      // Taken whole, header and payload, and passed over: nothing here is vendor-specific.
      const std::uint32_t size = Le32(out_, 4);
      if (out_.size() - kHeader < size) return;
      out_.erase(0, kHeader + size);
    } else {
      out_.erase(0, kHeader);  // a message this instrument does not take
    }
  }
}

UsbInstrument::Result UsbInstrument::BulkIn(std::uint8_t* data, std::uint32_t length, std::uint32_t& got,
                                            std::uint32_t timeoutMs) {
  log_.push_back({Transfer::BulkIn, length, 0, 0, 0, 0, timeoutMs});
  got = 0;
  if (!plugged_) return Result::NoDevice;
  if (fault_ == UsbFault::BulkInFails) return Result::Stall;
  if (fault_ == UsbFault::SilentBulkIn || inPos_ >= in_.size()) return Result::Timeout;
  // With 100 bytes waiting, the first read gets at most 50 and raises inReads_; the second ends
  // here, and later transfers report NoDevice until the device is plugged in again.
  if (fault_ == UsbFault::UnplugMidTransfer && inReads_ > 0) {
    plugged_ = false;
    return Result::NoDevice;
  }
  ++inReads_;
  // With 5000 bytes waiting, a request for 8192 gets 4096 and the next one 904.
  got = static_cast<std::uint32_t>(std::min<std::size_t>({length, kMaxTransferSize, in_.size() - inPos_}));
  // The instrument leaves in the middle of any reply, a short one too: its first read brings only
  // the header and part of the payload.
  if (fault_ == UsbFault::UnplugMidTransfer && in_.size() - inPos_ > kHeader)
    got = std::min<std::uint32_t>(got, static_cast<std::uint32_t>(std::max(kHeader, (in_.size() - inPos_) / 2)));
  std::memcpy(data, in_.data() + inPos_, got);
  inPos_ += got;
  return Result::Ok;
}

UsbInstrument::Result UsbInstrument::Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value,
                                             std::uint16_t index, std::uint16_t length, std::uint8_t* data,
                                             std::uint32_t& got, std::uint32_t timeoutMs) {
  log_.push_back({Transfer::Control, length, requestType, request, value, index, timeoutMs});
  got = 0;
  if (!plugged_) return Result::NoDevice;
  const bool in = (requestType & 0x80) != 0;
  // For request type 0xC0 this gives 2, and its top bit marks it as an in request.
  const int type = (requestType >> 5) & 3;  // 1 class, 2 vendor
  if (type == 2 && request == kStatusRequest && in) {
    if (fault_ == UsbFault::StatusStall) return Result::Stall;
    std::uint8_t status[4] = {0, 0, 0, 0};
    status[0] = ReplyReady() ? 1 : 0;
    // A host that asks for a single byte gets just the ready flag.
    got = std::min<std::uint32_t>(length, 4);
    std::memcpy(data, status, got);
    return Result::Ok;
  }
  if (!in) return Result::Ok;  // out requests carry nothing this instrument keeps
  // Other in requests answer wLength bytes of the request number, so callers can see them arrive.
  std::memset(data, request, length);
  got = length;
  return Result::Ok;
}

}  // namespace tvemu
