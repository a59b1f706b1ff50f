/*
 * Presents an emulator process behind a Unix-domain socket to the driver as one plugged-in device.
 * Refresh connects, learns the transfer limits from a greeting and plugs in a SocketLower, which
 * turns each bulk or control transfer into one request and one answer. Bus and device share the
 * Connection, so a drop by either is seen by both. An exchange that breaks off closes the socket
 * for good, and the next Refresh unplugs the device and connects anew. Answers are matched to
 * requests by order alone and there is no lock here, so exchanges must not overlap.
 */
#include "EmulatorSocketBus.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "UsbWire.h"
#include "Vexalusb.h"

namespace vexalusb {

// One connection to the emulator program; shared by the bus and the instrument's lower device.
struct EmulatorSocketBus::Connection {
  int fd = -1;
  bool broken = false;
  std::uint32_t maxOut = 0;
  std::uint32_t maxIn = 0;

  ~Connection() { Drop(); }
  // May run several times, from a failed exchange, Release and the destructor. Resetting `fd`
  // keeps a later run from closing a descriptor number that has been reused since.
  void Drop() {
    if (fd >= 0) ::close(fd);
    fd = -1;
    broken = true;
  }

  // Waits for the socket to be ready for `events` until `deadline`; false on time-out or error.
  bool WaitFor(short events, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // The remainder is cut to whole milliseconds, so less than one left already counts as a
      // time-out.
      if (left.count() <= 0) return false;
      pollfd p{fd, events, 0};
      // Waits in slices of at most a minute, which keeps the value within an int; with 90 s left
      // it polls for 60 s and then for the rest.
      const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 60000)));
      // A hang-up or socket error also counts as ready; the send or recv that follows reports it.
      if (r > 0) return true;
      if (r < 0 && errno != EINTR) return false;
    }
  }

  // Sends one request and waits for its answer. Returns the answer's result; a silent or closed
  // peer gives Timeout or NoDevice and leaves the connection unusable (it is out of step).
  std::uint32_t Exchange(std::uint8_t op, const std::string& payload, std::uint32_t timeoutMs, std::string& answer) {
    answer.clear();
    if (fd < 0 || broken) return wire::NoDevice;
    // One deadline covers the sending, the answer's head and its payload, so a peer that trickles
    // bytes cannot stretch the exchange.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string frame = wire::Frame(op, payload);
    std::size_t sent = 0;
    while (sent < frame.size()) {
      if (!WaitFor(POLLOUT, deadline)) return Fail(wire::Timeout);
      const ssize_t n = ::send(fd, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return Fail(wire::NoDevice);
      sent += static_cast<std::size_t>(n);
    }
    std::string head;
    std::uint32_t r = ReadExact(8, deadline, head);
    if (r != wire::Ok) return Fail(r);
    const std::uint32_t result = wire::Get32(head, 0);
    const std::uint32_t length = wire::Get32(head, 4);
    // The end of such an answer is not looked for: the stream is given up, as if the device had
    // left.
    if (length > wire::kMaxPayload) return Fail(wire::NoDevice);
    r = ReadExact(length, deadline, answer);
    if (r != wire::Ok) return Fail(r);
    // A result such as Stall is a complete answer too, so the connection stays open for the next
    // request.
    return result;
  }

  // Returns a wire code rather than a bool, so that Exchange can pass on the reason. A count of 0
  // succeeds without looking at the socket or the deadline.
  std::uint32_t ReadExact(std::size_t count, std::chrono::steady_clock::time_point deadline, std::string& out) {
    out.resize(count);
    std::size_t got = 0;
    while (got < count) {
      if (!WaitFor(POLLIN, deadline)) return wire::Timeout;
      const ssize_t n = ::recv(fd, out.data() + got, count - got, 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return wire::NoDevice;
      got += static_cast<std::size_t>(n);
    }
    return wire::Ok;
  }

  // Closing the socket keeps a late answer to this request from being taken for the answer to the
  // next one.
  std::uint32_t Fail(std::uint32_t r) {
    Drop();
    return r;
  }

  // True when the peer has closed the connection (or it broke).
  bool Gone() {
    if (fd < 0 || broken) return true;
    pollfd p{fd, POLLIN, 0};
    // A time-out of 0 makes this a check without waiting. An error from poll counts as still
    // connected.
    if (::poll(&p, 1, 0) <= 0) return false;
    // Readable between exchanges: end of file, or a peer out of step; either way it is gone.
    return true;
  }
};

namespace {

UsbStatus ToStatus(std::uint32_t r) {
  switch (r) {
    case wire::Ok: return UsbStatus::Success;
    case wire::Timeout: return UsbStatus::Timeout;
    case wire::Stall: return UsbStatus::Stall;
    case wire::NoDevice: return UsbStatus::NoDevice;
    default: return UsbStatus::Error;
  }
}

// Room for the exchange itself on top of the transfer's own time-out.
constexpr std::uint32_t kWireSlackMs = 1000;

class SocketLower final : public LowerDevice {
 public:
  SocketLower(std::shared_ptr<EmulatorSocketBus::Connection> c, std::string path)
      : conn_(std::move(c)), path_(std::move(path)) {}
  std::string Location() const override { return "emulator " + path_; }
  // Nothing is sent to the emulator: the flag only decides whether MaxTransferSize reports the
  // limits or 0.
  Activation ActivateConfiguration(std::uint32_t) override {
    configured_ = true;
    return Activation::Ok;
  }
  void DeactivateConfiguration() override { configured_ = false; }
  std::uint32_t MaxTransferSize(std::uint8_t endpoint) const override {
    if (!configured_) return 0;
    return endpoint == kBulkInEndpoint ? conn_->maxIn : conn_->maxOut;
  }
  UsbStatus Bulk(std::uint8_t endpoint, std::uint8_t* data, std::uint32_t length, std::uint32_t& transferred,
                 std::uint32_t timeoutMs) override {
    transferred = 0;
    std::string p(1, static_cast<char>(endpoint));
    std::string answer;
    std::uint32_t r;
    if (endpoint & 0x80) {
      wire::Put32(p, length);
      wire::Put32(p, timeoutMs);
      // The emulator sits out the whole time-out before it answers Timeout. A transfer of 5000 ms
      // therefore gets 6000 ms here; without the extra second the exchange could expire first and
      // lose the connection.
      r = conn_->Exchange(wire::BulkIn, p, timeoutMs + kWireSlackMs, answer);
      // Checked before the copy, because the caller's buffer holds only `length` bytes.
      if (answer.size() > length) return UsbStatus::Overflow;
      std::memcpy(data, answer.data(), answer.size());
      transferred = static_cast<std::uint32_t>(answer.size());
    } else {
      wire::Put32(p, timeoutMs);
      p.append(reinterpret_cast<const char*>(data), length);
      r = conn_->Exchange(wire::BulkOut, p, timeoutMs + kWireSlackMs, answer);
      // The answer starts with the number of bytes taken, limited here to what was sent. Without
      // those four bytes `transferred` stays 0.
      if (answer.size() >= 4) transferred = std::min(length, wire::Get32(answer, 0));
    }
    return ToStatus(r);
  }
  UsbStatus Control(const SetupPacket& s, std::uint8_t* data, std::uint32_t& transferred,
                    std::uint32_t timeoutMs) override {
    transferred = 0;
    std::string p;
    p.push_back(static_cast<char>(s.bmRequestType));
    p.push_back(static_cast<char>(s.bRequest));
    wire::Put16(p, s.wValue);
    wire::Put16(p, s.wIndex);
    wire::Put16(p, s.wLength);
    wire::Put32(p, timeoutMs);
    const bool in = (s.bmRequestType & kDirIn) != 0;
    // Outgoing data follows the 12 bytes of setup fields and time-out; for the other direction the
    // request ends there.
    if (!in && s.wLength) p.append(reinterpret_cast<const char*>(data), s.wLength);
    std::string answer;
    const std::uint32_t r = conn_->Exchange(wire::Control, p, timeoutMs + kWireSlackMs, answer);
    if (in) {
      if (answer.size() > s.wLength) return UsbStatus::Overflow;
      std::memcpy(data, answer.data(), answer.size());
      transferred = static_cast<std::uint32_t>(answer.size());
    } else if (r == wire::Ok) {
      // The answer to an outgoing request carries no count, so success stands for all wLength
      // bytes.
      transferred = s.wLength;
    }
    return ToStatus(r);
  }
  // The bus may still hold the connection; its next Refresh finds it gone and replaces it.
  void Release() override { conn_->Drop(); }

 private:
  std::shared_ptr<EmulatorSocketBus::Connection> conn_;
  std::string path_;
  bool configured_ = false;
};

}  // namespace

EmulatorSocketBus::EmulatorSocketBus(std::string socketPath) : path_(std::move(socketPath)) {}
EmulatorSocketBus::~EmulatorSocketBus() = default;

// Meant to be called again and again: it returns early while the device is present and its
// connection stands, and otherwise makes one attempt to connect.
void EmulatorSocketBus::Refresh(DriverObject& driver) {
  if (unit_) {
    if (driver.HasDevice(*unit_) && !conn_->Gone()) return;
    driver.Unplug(*unit_);  // nothing happens when the driver already removed it
    unit_.reset();
    conn_.reset();
  }
  sockaddr_un addr{};
  if (path_.size() >= sizeof addr.sun_path) return;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
  auto c = std::make_shared<Connection>();
  c->fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c->fd < 0) return;
  // Fails when no emulator is listening. Leaving drops the last reference to `c`, which closes the
  // socket, and a later Refresh tries again.
  if (::connect(c->fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return;
  std::string answer;
  // The greeting may take 2 seconds and must bring both limits, four bytes each. An emulator whose
  // instrument is unplugged closes the connection instead, so no device appears.
  if (c->Exchange(wire::Hello, {}, 2000, answer) != wire::Ok || answer.size() < 8) return;
  c->maxOut = wire::Get32(answer, 0);
  c->maxIn = wire::Get32(answer, 4);
  conn_ = c;
  unit_ = driver.PlugIn(std::make_unique<SocketLower>(c, path_));
  // The driver may have given up the device during PlugIn; `unit_` is kept only for one it still
  // has.
  if (unit_ && !driver.HasDevice(*unit_)) unit_.reset();
}

}  // namespace vexalusb
