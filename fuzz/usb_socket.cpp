// ctest-labels: usb
// fuzz-max-len: 8300 (a bulk-in answer one byte past a 4,096-byte transfer, twice, with their heads)
// The emulator program's socket as the driver's emulator backend reads it: a peer answers every
// request frame of the driver with the input's answers (result, payload length and payload, the
// length as given or as sent), while the program's calls run over it: the instrument count (the
// connection and its hello), a command written, its reply read, the reply-ready status polled.
// Nothing may be read or written outside the driver's and the callers' buffers, no call may wait
// past its time-out for a peer that has stopped, and every handle is closed again.
//
// Input: answers, each a flag byte (bit 0: announce the next 4 bytes as the payload length, then
// close the connection; bit 1: send one byte more, out of step), a 4-byte result, a 2-byte payload
// length and the payload. The peer closes the connection when the answers run out.
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EmulatorSocketBus.h"
#include "UsbWire.h"
#include "Vexalusb.h"
#include "Vexalusb4400_UI.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void NoBox(const char*, const char*) {}

// What one input's peer works from, and the pipe through which the target tells it to stop.
struct Script {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  int stop;
};

// Waits until `fd` is readable; false on time-out or when told to stop.
bool Readable(int fd, int stop, int ms) {
  pollfd p[2] = {{fd, POLLIN, 0}, {stop, POLLIN, 0}};
  return ::poll(p, 2, ms) > 0 && !(p[1].revents & POLLIN) && (p[0].revents & (POLLIN | POLLHUP));
}

// Reads exactly n bytes; false when the driver closed the connection or went quiet.
bool ReadExact(int fd, int stop, std::string& out, std::size_t n) {
  out.resize(n);
  std::size_t got = 0;
  while (got < n) {
    if (!Readable(fd, stop, 100)) return false;
    const ssize_t r = ::recv(fd, out.data() + got, n - got, 0);
    if (r <= 0) return false;
    got += static_cast<std::size_t>(r);
  }
  return true;
}

void SendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

// One connection: a scripted answer for each request frame the driver sends, until the answers
// run out, the driver goes quiet (a stalled driver is not waited for), or a short answer ends it.
void ServeConnection(int fd, Script& s) {
  std::string head, payload;
  while (s.at + 7 <= s.size) {
    if (!ReadExact(fd, s.stop, head, 5) || !ReadExact(fd, s.stop, payload, vexalusb::wire::Get32(head, 1))) return;
    const uint8_t* a = s.data + s.at;
    const uint8_t flags = a[0];
    std::string answer(reinterpret_cast<const char*>(a + 1), 4);
    const size_t length = std::min<size_t>(a[5] | (a[6] << 8), s.size - s.at - 7);
    s.at += 7;
    std::string announced;
    if ((flags & 1) && s.at + 4 <= s.size) {
      announced.assign(reinterpret_cast<const char*>(s.data + s.at), 4);
      s.at += 4;
    } else {
      vexalusb::wire::Put32(announced, static_cast<std::uint32_t>(length));
    }
    answer += announced;
    answer.append(reinterpret_cast<const char*>(s.data + s.at), std::min(length, s.size - s.at));
    s.at += std::min(length, s.size - s.at);
    if (flags & 2) answer.push_back('\x5a');
    SendAll(fd, answer);
    if (flags & 1) return;  // a peer that announced what it never sends has stopped
  }
}

// The peer: every connection the driver makes (it makes a new one when it found the last gone),
// until the target says stop.
void Serve(int listener, Script* s) {
  while (Readable(listener, s->stop, 5000)) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) return;
    ServeConnection(fd, *s);
    ::close(fd);
  }
}

struct Peer {
  QTemporaryDir dir;
  std::string path;
  int listener = -1;
  int stop[2] = {-1, -1};
  Peer() {
    path = dir.filePath(QStringLiteral("usb")).toStdString();
    listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    Check(path.size() < sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    Check(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(listener, 4) == 0);
    Check(::pipe(stop) == 0);
    RegisterMessageBoxCallback(&NoBox);
    vexalusb::Driver().SetBulkTimeoutMs(200);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Peer peer;
  Script script{data, size, 0, peer.stop[0]};
  std::thread server(Serve, peer.listener, &script);
  const std::uint32_t firstUnit = vexalusb::Driver().NextUnit();
  {
    std::vector<std::unique_ptr<vexalusb::Bus>> buses;
    buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(peer.path));
    vexalusb::Driver().SetBuses(std::move(buses));
  }
  if (GetDeviceNum() > 0) {
    static const uint8_t kQuery[] = "*IDN?\n";
    WriteUSB(0, 1, 1, sizeof kQuery - 1, kQuery);
    uint8_t status[2] = {};
    Vendor_Request_Read(0, 9, 0, 0, 2, status);
    // Exactly the capacity of the client's text buffer, so that a write past it is seen.
    std::unique_ptr<uint8_t[]> reply(new uint8_t[257]);
    uint32_t capacity = 257;
    ReadUSB(0, &capacity, reply.get());
    // A peer that went away or out of step is found gone here, and a new connection made.
    if (GetDeviceNum() > 0) Vendor_Request_Read(0, 9, 0, 0, 2, status);
  }
  // The peer stops; every instrument this input attached is removed with its connection.
  char go = 1;
  Check(::write(peer.stop[1], &go, 1) == 1);
  server.join();
  Check(::read(peer.stop[0], &go, 1) == 1);
  vexalusb::Driver().SetBuses({});
  for (std::uint32_t unit = firstUnit; unit < vexalusb::Driver().NextUnit(); ++unit)
    if (vexalusb::Driver().HasDevice(unit)) vexalusb::Driver().Unplug(unit);
  Check(vexalusb::Driver().OpenHandleCount() == 0);
  return 0;
}
