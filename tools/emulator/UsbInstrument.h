#pragma once
// The instrument's USB interface: test-and-measurement class bulk messages (12-byte header,
// message ids 1 and 2, tag and inverse, TransferSize, end of message) on endpoints 0x01/0x82 and
// vendor request 9 as the reply-ready status, over any CommandTarget. Faults on demand.
// Plain C++; used in-process and behind the emulator program's socket. When the target is the
// simulated instrument, its reply faults shape the USB messages too: no reply, a late reply
// (status not ready until then), a message cut short, a TransferSize larger than the payload,
// trailing bytes, no line feed, garbage in place of the message.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CommandTarget.h"

namespace tvemu {

enum class UsbFault {
  None,
  WrongMessageId,     // the reply header carries message id 1
  ZeroTransferSize,   // the reply header announces 0 bytes
  StatusNeverReady,   // the status poll always answers "not ready"
  StatusStall,        // the status poll fails
  BulkInFails,        // every bulk-in read fails
  BulkOutFails,       // every bulk-out write fails
  UnplugMidTransfer,  // the instrument leaves after the first read of any reply, which brings part of it
  SilentBulkIn,       // the reply never comes on the bulk-in pipe
};

class UsbInstrument {
 public:
  enum class Result { Ok, Timeout, Stall, NoDevice };
  static constexpr std::uint32_t kMaxTransferSize = 4096;
  static constexpr std::uint8_t kStatusRequest = 9;

  struct Transfer {
    enum Kind { BulkOut, BulkIn, Control } kind;
    std::uint32_t length = 0;  // bytes asked for (bulk) or wLength (control)
    std::uint8_t requestType = 0;
    std::uint8_t request = 0;
    std::uint16_t value = 0;
    std::uint16_t index = 0;
    std::uint32_t timeoutMs = 0;
  };

  explicit UsbInstrument(CommandTarget& target) : target_(target) {}

  Result BulkOut(const std::uint8_t* data, std::uint32_t length, std::uint32_t& accepted, std::uint32_t timeoutMs);
  Result BulkIn(std::uint8_t* data, std::uint32_t length, std::uint32_t& got, std::uint32_t timeoutMs);
  // A control transfer; `data` holds `length` bytes (filled for an in request).
  Result Control(std::uint8_t requestType, std::uint8_t request, std::uint16_t value, std::uint16_t index,
                 std::uint16_t length, std::uint8_t* data, std::uint32_t& got, std::uint32_t timeoutMs);

  void SetFault(UsbFault f) { fault_ = f; }
  UsbFault Fault() const { return fault_; }
  // The next bulk-in reads return exactly these bytes (a raw message of any form).
  void InjectBulkIn(std::string raw) { in_ = std::move(raw), inPos_ = 0, inReads_ = 0; }
  bool Plugged() const { return plugged_; }
  void Unplug() { plugged_ = false; }
  void Replug() { plugged_ = true; }

  const std::vector<Transfer>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  // Back to its state when plugged in: no fault, no message or reply under way, nothing logged;
  // its buffers are given back too, so that what a series of commands allocated is freed.
  void Reset();
  // The commands executed, in order, and the tag of every message received.
  const std::vector<std::string>& Commands() const { return commands_; }
  const std::vector<std::uint8_t>& Tags() const { return tags_; }

 private:
  void TakeMessages();
  void TakeReply(const std::string& command, std::string bytes);
  std::string ReplyMessage(std::uint8_t tag);
  bool ReplyReady() const;

  CommandTarget& target_;
  UsbFault fault_ = UsbFault::None;
  bool plugged_ = true;
  std::string out_;                   // bulk-out bytes not yet taken as a message
  std::string command_;               // a command arriving in several messages
  std::optional<std::string> reply_;  // ready for the next request message
  // How the pending reply's message is shaped by the instrument's faults.
  std::chrono::steady_clock::time_point readyAt_{};
  std::optional<std::uint32_t> announce_;  // TransferSize other than the payload's size
  std::optional<std::size_t> cutAt_;       // message bytes sent before silence
  std::size_t trailing_ = 0;               // noise after the payload
  std::optional<std::size_t> garbage_;     // noise in place of the message
  std::string in_;                    // the bulk-in message being read
  std::size_t inPos_ = 0;
  int inReads_ = 0;
  std::vector<Transfer> log_;
  std::vector<std::string> commands_;
  std::vector<std::uint8_t> tags_;
};

}  // namespace tvemu
