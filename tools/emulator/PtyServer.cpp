/*
 * Serves a simulated instrument over a pseudo-terminal from one background thread. Bytes read from
 * the master are gathered into lines, the instrument executes each line, and its reply is framed,
 * altered by a fault if one applies, and written back to the master. A pipe links the destructor
 * to that thread: one byte in it ends the thread's waits, so shutdown need not sit out a long
 * pause or a full line. The descriptors are open before the thread starts and are closed only
 * after it has been joined.
 */
#include "PtyServer.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tvemu {
namespace {

// The xorshift generator starts from a fixed non-zero seed, so each call yields the same sequence
// and a test run can be repeated. A negative count gives an empty string; a count above 1048576 is
// cut to that.
std::string Noise(long long n) {
  std::string s;
  unsigned x = 0x2545F491u;
  for (long long i = 0; i < std::clamp(n, 0LL, 1LL << 20); ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    char c = static_cast<char>(x & 0xFF);
    if (c == '\n') c = 'Z';  // noise never ends a text reply by chance
    s.push_back(c);
  }
  return s;
}

// Only the low 32 bits of n are written, lowest byte first: 300 becomes 2C 01 00 00.
std::string Prefix(unsigned long long n) {
  std::string p(4, '\0');
  for (int i = 0; i < 4; ++i) p[static_cast<size_t>(i)] = static_cast<char>((n >> (8 * i)) & 0xFF);
  return p;
}

}  // namespace

std::string FrameSerialReply(const Reply& reply, const Fault* fault) {
  const Fault::Kind kind = fault ? fault->kind : Fault::Chunked;
  const long long value = fault ? fault->value : 0;
  if (fault && kind == Fault::NoReply) return {};
  if (fault && kind == Fault::Garbage) return Noise(value);
  if (fault && kind == Fault::SetReply) return fault->text + "\n";
  std::string out;
  if (reply.binary) {
    const unsigned long long announced =
        fault && kind == Fault::HugePrefix ? static_cast<unsigned long long>(value) : reply.bytes.size();
    out = Prefix(announced) + reply.bytes;
  } else {
    out = reply.bytes;
    if (fault && kind == Fault::NoLineFeed && !out.empty() && out.back() == '\n') out.pop_back();
  }
  // The cut counts from the start of the framed reply, prefix included: a 10-byte binary payload
  // is framed as 14 bytes, and a cut at 6 leaves the prefix and two payload bytes.
  if (fault && kind == Fault::CutShort) out.resize(static_cast<size_t>(std::clamp<long long>(value, 0, out.size())));
  if (fault && kind == Fault::TrailingBytes) out += Noise(value);
  return out;
}

std::unique_ptr<PtyServer> PtyServer::Start(Instrument& instrument, std::string* error) {
  auto fail = [&](const char* what) -> std::unique_ptr<PtyServer> {
    if (error) *error = std::string(what) + ": " + std::strerror(errno);
    return nullptr;
  };
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return fail("posix_openpt");
  if (grantpt(master) != 0 || unlockpt(master) != 0) {
    ::close(master);
    return fail("grantpt/unlockpt");
  }
  char name[128] = {};
  if (ptsname_r(master, name, sizeof name) != 0) {
    ::close(master);
    return fail("ptsname");
  }
  const int slave = ::open(name, O_RDWR | O_NOCTTY);
  if (slave < 0) {
    ::close(master);
    return fail("open slave");
  }
  termios tio{};
  if (tcgetattr(slave, &tio) == 0) {
    // Raw mode keeps the terminal layer from echoing replies back to the master, where they would
    // be read as commands, and from translating bytes of binary replies.
    cfmakeraw(&tio);
    tcsetattr(slave, TCSANOW, &tio);
  }
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    ::close(slave);
    ::close(master);
    return fail("pipe");
  }
  // A write to a full line must return EAGAIN instead of blocking, because a blocked write could
  // not notice the wake pipe.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  std::unique_ptr<PtyServer> s(new PtyServer(instrument, master, slave, wake[0], wake[1], name));
  s->thread_ = std::thread([p = s.get()] { p->Serve(); });
  return s;
}

PtyServer::PtyServer(Instrument& instrument, int master, int slave, int wakeRead, int wakeWrite,
                     std::string path)
    : instrument_(instrument), master_(master), slave_(slave), wakeRead_(wakeRead),
      wakeWrite_(wakeWrite), path_(std::move(path)) {}

PtyServer::~PtyServer() {
  stop_ = true;
  const char c = 1;
  // Nothing reads this byte back, so the pipe stays readable and later polls on it return at once.
  // stop_ is set first so that the woken thread sees it.
  [[maybe_unused]] ssize_t r = ::write(wakeWrite_, &c, 1);
  if (thread_.joinable()) thread_.join();
  ::close(wakeRead_);
  ::close(wakeWrite_);
  ::close(slave_);
  ::close(master_);
}

void PtyServer::Inject(const std::string& bytes) {
  // The master is written from the serving thread too; a pty keeps each write whole.
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    else {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 100);
    }
  }
}

bool PtyServer::Pause(int ms) {
  pollfd p{wakeRead_, POLLIN, 0};
  ::poll(&p, 1, ms);
  return !stop_;
}

bool PtyServer::WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    if (stop_) return false;
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p[2] = {{master_, POLLOUT, 0}, {wakeRead_, POLLIN, 0}};
    ::poll(p, 2, -1);
  }
  return true;
}

void PtyServer::Answer(const std::string& command) {
  const std::optional<Reply> reply = instrument_.Execute(command);
  if (!reply) return;
  // Asked for only after the command has produced a reply, so a command without one takes no
  // fault.
  const std::optional<Fault> fault = instrument_.TakeFault(command);
  const std::string bytes = FrameSerialReply(*reply, fault ? &*fault : nullptr);
  if (fault && fault->kind == Fault::LateReply && !Pause(static_cast<int>(std::clamp(fault->value, 0LL, 600000LL))))
    return;
  // A 7-byte reply with value 3 goes out as 3, 3 and 1 bytes, with 20 ms before the second and
  // third pieces.
  if (fault && fault->kind == Fault::Chunked && fault->value > 0) {
    for (size_t at = 0; at < bytes.size(); at += static_cast<size_t>(fault->value)) {
      if (at > 0 && !Pause(20)) return;
      if (!WriteAll(bytes.substr(at, static_cast<size_t>(fault->value)))) return;
    }
    return;
  }
  WriteAll(bytes);
}

void PtyServer::Serve() {
  std::string line;
  char buf[4096];
  while (!stop_) {
    pollfd p[2] = {{master_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (::poll(p, 2, -1) < 0 && errno != EINTR) return;
    if (stop_) return;
    if (!(p[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) {
      // With the slave held open a hang-up cannot last; wait a moment instead of spinning.
      if (n == 0 || (errno != EAGAIN && errno != EINTR)) Pause(50);
      continue;
    }
    line.append(buf, static_cast<size_t>(n));
    size_t lf;
    while ((lf = line.find('\n')) != std::string::npos) {
      const std::string command = line.substr(0, lf);
      line.erase(0, lf + 1);
      Answer(command);
    }
    // Complete commands have been removed by now, so this measures only the unfinished tail.
    if (line.size() > 65536) line.clear();  // no command is that long: drop the noise
  }
}

}  // namespace tvemu
