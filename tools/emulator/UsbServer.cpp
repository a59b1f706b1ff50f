/*
 * Serves one simulated instrument on a Unix-domain stream socket, to one client at a time, from a
 * single background thread. The thread accepts a connection, reads framed requests, runs each
 * against the instrument and sends back a result code with the answer's bytes. SetFault and Replug
 * reach the same instrument from other threads, so every use of it is under the mutex. A pipe is
 * polled beside each socket read and during pauses. The one byte written to it is not read back,
 * so it ends every later wait as well and lets the destructor join the thread.
 */
#include "UsbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

#include "UsbWire.h"

namespace tvemu {
namespace {

namespace wire = vexalusb::wire;

std::uint32_t ToWire(UsbInstrument::Result r) {
  switch (r) {
    case UsbInstrument::Result::Ok: return wire::Ok;
    case UsbInstrument::Result::Timeout: return wire::Timeout;
    case UsbInstrument::Result::Stall: return wire::Stall;
    case UsbInstrument::Result::NoDevice: return wire::NoDevice;
  }
  return wire::Error;
}

class SocketServer final : public UsbServer {
 public:
  SocketServer(CommandTarget& target, std::string path) : usb_(target), path_(std::move(path)) {}
  // The order matters: the byte wakes the thread, the join waits until it no longer uses the
  // descriptors, and only then are they closed. This also serves after a Start that failed
  // half-way, because descriptors not yet opened are still -1.
  ~SocketServer() override {
    if (wake_[1] >= 0) {
      const char c = 1;
      [[maybe_unused]] ssize_t r = ::write(wake_[1], &c, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : {listen_, wake_[0], wake_[1]})
      if (fd >= 0) ::close(fd);
    ::unlink(path_.c_str());
  }

  bool Start() {
    sockaddr_un addr{};
    // The path needs room for its terminating zero: with the 108 bytes of sun_path on Linux, 107
    // characters is the longest accepted.
    if (path_.empty() || path_.size() >= sizeof addr.sun_path) return false;
    if (::pipe2(wake_, O_CLOEXEC) != 0) return false;
    listen_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_ < 0) return false;
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path_.c_str(), path_.size() + 1);
    ::unlink(path_.c_str());
    // bind fails when the path already exists, so a socket file left by an earlier run has to be
    // gone by now.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
    if (::listen(listen_, 4) != 0) return false;
    // The thread comes last: it reads listen_ and wake_ without a lock, and a Start that fails
    // earlier has nothing to join.
    thread_ = std::thread([this] { Serve(); });
    return true;
  }

  std::string SocketPath() const override { return path_; }
  void SetFault(UsbFault fault) override {
    std::lock_guard lock(mutex_);
    usb_.SetFault(fault);
  }
  void Replug() override {
    std::lock_guard lock(mutex_);
    usb_.Replug();
  }

 private:
  // Waits until `fd` is readable; false when the server is stopping or `ms` (-1: no limit) passed.
  bool WaitReadable(int fd, int ms) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (;;) {
      const int r = ::poll(p, 2, ms);
      if (r < 0 && errno == EINTR) continue;
      // A stop wins over data that is ready at the same moment. A hang-up on `fd` counts as
      // readable, so that the next recv reports it.
      if (r <= 0 || (p[1].revents & POLLIN)) return false;
      return true;
    }
  }
  // Pauses `ms` milliseconds; true when the server is stopping.
  bool Stopping(int ms = 0) {
    pollfd p{wake_[0], POLLIN, 0};
    for (;;) {
      const int r = ::poll(&p, 1, ms);
      if (r < 0 && errno == EINTR) continue;
      return r > 0;
    }
  }

  bool ReadExact(int fd, std::string& out, std::size_t n) {
    out.resize(n);
    for (std::size_t got = 0; got < n;) {
      if (!WaitReadable(fd, -1)) return false;
      const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
  bool WriteAll(int fd, const std::string& s) {
    for (std::size_t sent = 0; sent < s.size();) {
      // Without MSG_NOSIGNAL, writing to a client that has left would raise SIGPIPE, which by
      // default ends the program.
      const ssize_t r = ::send(fd, s.data() + sent, s.size() - sent, MSG_NOSIGNAL);
      if (r < 0 && errno == EINTR) continue;
      if (r <= 0) return false;
      sent += static_cast<std::size_t>(r);
    }
    return true;
  }

  void Serve() {
    while (WaitReadable(listen_, -1)) {
      const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      bool plugged;
      {
        std::lock_guard lock(mutex_);
        plugged = usb_.Plugged();
      }
      // While the instrument is unplugged a client is accepted and closed at once, so it sees an
      // end of file instead of waiting.
      if (plugged) ServeClient(fd);
      ::close(fd);
    }
  }

  // A request is one byte of operation, four of payload length, then the payload. A length over
  // the limit ends the connection, since the start of the next request could not be found without
  // reading past it.
  void ServeClient(int fd) {
    std::string head, payload;
    while (ReadExact(fd, head, 5)) {
      const auto op = static_cast<std::uint8_t>(head[0]);
      const std::uint32_t length = wire::Get32(head, 1);
      if (length > wire::kMaxPayload || !ReadExact(fd, payload, length)) return;
      std::uint32_t result = wire::Error;
      std::string answer;
      // Stays 0 except after a BulkIn time-out. The pause is capped at ten minutes, which also
      // keeps the value within an int.
      std::uint32_t waitMs = 0;
      {
        // Released before the pause, so that SetFault and Replug need not wait for a long time-out
        // to pass.
        std::lock_guard lock(mutex_);
        result = Handle(op, payload, answer, waitMs);
      }
      // A transfer the instrument does not answer takes its whole time-out, as on a bus.
      if (Stopping(static_cast<int>(std::min<std::uint32_t>(waitMs, 600000)))) return;
      if (!WriteAll(fd, wire::Answer(result, answer))) return;
      std::lock_guard lock(mutex_);
      if (!usb_.Plugged()) return;  // the instrument left: the connection goes with it
    }
  }

  std::uint32_t Handle(std::uint8_t op, const std::string& p, std::string& answer, std::uint32_t& waitMs) {
    switch (op) {
      case wire::Hello:
        wire::Put32(answer, UsbInstrument::kMaxTransferSize);
        wire::Put32(answer, UsbInstrument::kMaxTransferSize);
        return wire::Ok;
      case wire::BulkOut: {
        // Byte 0 is not looked at, bytes 1 to 4 are the time-out and the rest is data, so exactly
        // 5 bytes make a transfer of no data.
        if (p.size() < 5) return wire::Error;
        std::uint32_t accepted = 0;
        const auto r = usb_.BulkOut(reinterpret_cast<const std::uint8_t*>(p.data()) + 5,
                                    static_cast<std::uint32_t>(p.size() - 5), accepted, wire::Get32(p, 1));
        wire::Put32(answer, accepted);
        return ToWire(r);
      }
      case wire::BulkIn: {
        if (p.size() < 9) return wire::Error;
        // The cap bounds the buffer allocated for the answer, whatever length the client asks for.
        const std::uint32_t length = std::min(wire::Get32(p, 1), UsbInstrument::kMaxTransferSize);
        const std::uint32_t timeoutMs = wire::Get32(p, 5);
        answer.resize(length);
        std::uint32_t got = 0;
        const auto r = usb_.BulkIn(reinterpret_cast<std::uint8_t*>(answer.data()), length, got, timeoutMs);
        answer.resize(got);
        if (r == UsbInstrument::Result::Timeout) waitMs = timeoutMs;
        return ToWire(r);
      }
      case wire::Control: {
        // Bytes 0 to 7 are the setup fields, 8 to 11 the time-out, and outgoing data starts at 12.
        if (p.size() < 12) return wire::Error;
        const auto type = static_cast<std::uint8_t>(p[0]);
        const auto request = static_cast<std::uint8_t>(p[1]);
        const std::uint16_t length = wire::Get16(p, 6);
        const bool in = (type & 0x80) != 0;
        std::string data = in ? std::string(length, '\0') : p.substr(12, length);
        // Outgoing data shorter than the announced length is filled up with zeros, so the
        // instrument can read `length` bytes in either direction.
        data.resize(length);
        std::uint32_t got = 0;
        const auto r = usb_.Control(type, request, wire::Get16(p, 2), wire::Get16(p, 4), length,
                                    reinterpret_cast<std::uint8_t*>(data.data()), got, wire::Get32(p, 8));
        if (in) answer = data.substr(0, got);
        return ToWire(r);
      }
      default: return wire::Error;
    }
  }

  std::mutex mutex_;
  UsbInstrument usb_;
  std::string path_;
  int listen_ = -1;
  int wake_[2] = {-1, -1};
  std::thread thread_;
};

}  // namespace

std::unique_ptr<UsbServer> StartUsbServer(CommandTarget& target, const std::string& socketPath) {
  auto s = std::make_unique<SocketServer>(target, socketPath);
  // Dropping `s` here closes whatever Start had opened.
  if (!s->Start()) return nullptr;
  return s;
}

}  // namespace tvemu
