/*
 * Turns each transfer export into a short session with one instrument: look the devices up, open
 * the wanted one, transfer, close. The paths and handles live in process-wide tables, which Start
 * fills and the closing helpers empty again on success and failure alike. Waiting for a transfer
 * may run the caller's own events, so a call counter admits the outermost call and refuses those
 * nested in it. The tables have no lock: calls must come from one thread at a time.
 */
#include "Vexalusb4400_UI.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "Vexalusb.h"

namespace {

constexpr int kMaxDevices = 127;
// The largest piece handed to the driver at once; longer messages are split.
constexpr std::uint32_t kWorkSize = 4096;
constexpr std::uint32_t kHeaderSize = 12;
// The first read takes the header and up to 52 bytes of payload with it.
constexpr std::uint32_t kFirstReadSize = 64;

// The library's process-wide tables: the interface paths of the last enumeration and a handle
// for each (closed between calls).
struct AccessTables {
  std::array<std::string, kMaxDevices> paths;
  std::array<int, kMaxDevices> handles;
  int count = 0;
  VexalusbMessageBoxCallback messageBox = nullptr;
  int calls = 0;  // calls under way (one waits for its transfer while another is made)
  // Every slot must start as closed, because CloseAll closes whatever is not kInvalidHandle.
  AccessTables() { handles.fill(vexalusb::kInvalidHandle); }
};

AccessTables& Tables() {
  static AccessTables t;
  return t;
}

// One export's call. A call made while another waits for its transfer (from the caller's events)
// would reopen the devices under it: it is refused.
class Call {
 public:
  // The outermost call finds 0 and goes on; one nested in it finds 1 and is refused. A refused
  // call is counted too, so its destructor keeps the count balanced.
  Call() : first_(Tables().calls++ == 0) {}
  ~Call() { --Tables().calls; }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  bool Refused() const { return !first_; }

 private:
  bool first_;
};

void CloseAll() {
  AccessTables& t = Tables();
  for (int& h : t.handles) {
    if (h != vexalusb::kInvalidHandle) vexalusb::CloseDevice(h);  // a failure to close is ignored
    h = vexalusb::kInvalidHandle;
  }
}

void CloseOne(int dev) {
  int& h = Tables().handles[dev];
  if (h != vexalusb::kInvalidHandle) vexalusb::CloseDevice(h);
  h = vexalusb::kInvalidHandle;
}

// Rebuilds the path table and opens each interface once as a trial, leaving all handles closed. A
// single interface that cannot be opened fails the whole enumeration, and `count` changes only
// when all of them passed.
bool Enumerate() {
  AccessTables& t = Tables();
  CloseAll();
  for (std::string& p : t.paths) p.clear();
  const std::vector<std::string> found = vexalusb::GetInterfacePaths(vexalusb::kDeviceInterfaceGuid);
  // The tables hold 127 instruments; further interfaces are not taken.
  const int n = static_cast<int>(std::min<std::size_t>(found.size(), kMaxDevices));
  for (int m = 0; m < n; ++m) {
    t.paths[m] = found[m];
    const int h = vexalusb::OpenDevice(t.paths[m]);
    if (h == vexalusb::kInvalidHandle) return false;
    vexalusb::CloseDevice(h);
  }
  t.count = n;
  return true;
}

// Opens device `dev`, enumerating first when it is closed. False: the export fails.
bool Start(int dev) {
  if (dev < 0 || dev >= kMaxDevices) return false;
  AccessTables& t = Tables();
  if (t.handles[dev] != vexalusb::kInvalidHandle) return true;
  if (!Enumerate()) return false;
  // An index past the devices found has an empty path, so its handle stays invalid and the check
  // below fails the call.
  if (!t.paths[dev].empty()) t.handles[dev] = vexalusb::OpenDevice(t.paths[dev]);
  if (t.handles[dev] == vexalusb::kInvalidHandle) {
    CloseAll();
    return false;
  }
  return true;
}

// Closes every handle, where Finish closes just the one used. Both return the export's result, so
// callers can end with them directly.
std::uint8_t Fail() {
  CloseAll();
  return 0;
}

std::uint8_t Finish(int dev) {
  CloseOne(dev);
  return 1;
}

void ShowBox(const char* text, const char* title) {
  if (auto cb = Tables().messageBox) cb(text, title);
  else std::fprintf(stderr, "%s: %s\n", title, text);
}

// Fills the 12 bytes that precede a message: id, tag, inverted tag, a zero, then the size with its
// low byte first. For example id 1, tag 5 and size 300 give 01 05 FA 00 2C 01 00 00 01 00 00 00.
void BuildHeader(std::uint8_t* h, std::uint8_t msgId, std::uint8_t tag, std::uint32_t size) {
  std::memset(h, 0, kHeaderSize);
  h[0] = msgId;
  h[1] = tag;
  h[2] = static_cast<std::uint8_t>(~tag);
  std::uint32_t transfer = 0;
  switch (msgId) {
    case 1: transfer = size, h[8] = 1; break;   // a command, end of message
    // A reply request always asks for 64 bytes; the caller's `size` is not used in the header.
    case 2: transfer = 64, h[8] = 1, h[9] = 0x0A; break;  // request the reply
    case 126:
    case 127: transfer = size; break;
    default: break;  // 128 and ids never sent: all zero
  }
  for (int i = 0; i < 4; ++i) h[4 + i] = static_cast<std::uint8_t>((transfer >> (8 * i)) & 0xFF);
}

// The common path of the four request exports. The int32_t arguments are narrowed to the widths of
// the setup fields: one byte for the request, two each for value, index and length.
std::uint8_t Control(int32_t dev, std::uint32_t code, int32_t request, int32_t value, int32_t index, int32_t length,
                     uint8_t* data) {
  const Call call;
  if (call.Refused() || !Start(dev)) return 0;
  std::array<std::uint8_t, kWorkSize> in{};
  std::array<std::uint8_t, kWorkSize> out{};
  vexalusb::ControlBlock b;
  b.bRequest = static_cast<std::uint8_t>(request);
  b.wValue = static_cast<std::uint16_t>(value);
  b.wIndex = static_cast<std::uint16_t>(index);
  b.wLength = static_cast<std::uint16_t>(length);
  vexalusb::PutControlBlock(b, in.data());
  std::uint32_t returned = 0;
  if (!vexalusb::DeviceIoControl(Tables().handles[dev], code, in.data(), kWorkSize, out.data(), kWorkSize, &returned))
    return Fail();
  // Never more than the caller asked for (its buffer holds wLength bytes).
  returned = std::min<std::uint32_t>(returned, b.wLength);
  // The write exports pass null for `data`, so whatever came back is dropped.
  if (data && returned) std::memcpy(data, out.data(), returned);
  return Finish(dev);
}

}  // namespace

extern "C" {

int32_t GetDeviceNum(void) {
  const Call call;
  // Enumerating here would close the handle that the outer call is still using, so the last known
  // count is given instead.
  if (call.Refused()) return Tables().count;
  return Enumerate() ? Tables().count : 0;
}

// The header goes out as a transfer of its own, then the data in pieces: 10000 bytes become writes
// of 12, 4096, 4096 and 1808. With size 0 only the header is sent.
uint8_t WriteUSB(int32_t dev, int32_t msgId, int32_t tag, uint32_t size, const uint8_t* data) {
  const Call call;
  if (call.Refused()) return 0;
  // Checked before Start, so a bad argument does not touch any device.
  if (size > 0 && !data) return 0;
  if (!Start(dev)) return 0;
  const int h = Tables().handles[dev];
  std::array<std::uint8_t, kWorkSize> work{};
  BuildHeader(work.data(), static_cast<std::uint8_t>(msgId), static_cast<std::uint8_t>(tag), size);
  std::uint32_t done = 0;
  // A short write counts as a failure as well, and the rest of the message is not sent.
  if (!vexalusb::WriteDevice(h, work.data(), kHeaderSize, &done) || done != kHeaderSize) return Fail();
  for (std::uint32_t sent = 0; sent < size;) {
    const std::uint32_t n = std::min(size - sent, kWorkSize);
    std::memcpy(work.data(), data + sent, n);
    if (!vexalusb::WriteDevice(h, work.data(), n, &done) || done != n) return Fail();
    sent += n;
  }
  return Finish(dev);
}

uint8_t ReadUSB(int32_t dev, uint32_t* size, uint8_t* data) {
  const Call call;
  if (!size) return 0;
  // With null `data` the capacity is 0: the message is still read and its size reported, but the
  // call returns 0.
  const std::uint32_t capacity = data ? *size : 0;
  *size = 0;  // until a header announces a size
  if (call.Refused() || !Start(dev)) return 0;
  const int h = Tables().handles[dev];
  std::array<std::uint8_t, kWorkSize> work{};
  std::uint32_t got = 0;
  if (!vexalusb::ReadDevice(h, work.data(), kFirstReadSize, &got)) return Fail();
  // A first read without a whole header is not a message.
  if (got < kHeaderSize) return Fail();
  if (work[0] != 2 && work[0] != 127) {
    ShowBox("Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request!", "Vexal Device");
    CloseOne(dev);
    return 0;
  }
  // The size has its low byte first: 2C 01 00 00 is 300.
  const std::uint32_t n = static_cast<std::uint32_t>(work[4]) | (static_cast<std::uint32_t>(work[5]) << 8) |
                          (static_cast<std::uint32_t>(work[6]) << 16) | (static_cast<std::uint32_t>(work[7]) << 24);
  // An empty message is reported as a failure, with `*size` left at 0.
  if (n == 0) {
    CloseOne(dev);
    return 0;
  }
  *size = n;
  // Copies message bytes to the caller, never past its capacity.
  auto keep = [&](const std::uint8_t* from, std::uint32_t count, std::uint32_t offset) {
    if (offset < capacity) std::memcpy(data + offset, from, std::min(count, capacity - offset));
  };
  // The first read may bring more than the payload, so the count is limited to `n`. With n = 300
  // and 64 bytes read, 52 are payload and the loop asks for the other 248. At a capacity of 100,
  // 52 bytes are stored first and then 48 at offset 52.
  const std::uint32_t first = std::min(got - kHeaderSize, n);
  keep(work.data() + kHeaderSize, first, 0);
  std::uint32_t done = first;
  // Each pass either advances by all it asked for or returns, so a read of zero bytes cannot keep
  // the loop going.
  while (done < n) {
    const std::uint32_t ask = std::min(n - done, kWorkSize);
    if (!vexalusb::ReadDevice(h, work.data(), ask, &got)) return Fail();
    keep(work.data(), std::min(got, ask), done);
    done += std::min(got, ask);
    // A short read ends the transfer: the message ended before its announced size.
    if (got < ask) {
      CloseOne(dev);
      return 0;
    }
  }
  CloseOne(dev);
  return n <= capacity ? 1 : 0;
}

uint8_t Vendor_Request_Read(int32_t dev, int32_t request, int32_t value, int32_t index, int32_t length,
                            uint8_t* data) {
  return Control(dev, vexalusb::VEXALUSB_IOCTL_VENDOR_READ, request, value, index, length, data);
}

uint8_t Vendor_Request_Write(int32_t dev, int32_t request, int32_t value, int32_t index, int32_t length) {
  return Control(dev, vexalusb::VEXALUSB_IOCTL_VENDOR_WRITE, request, value, index, length, nullptr);
}

uint8_t Class_Request_Read(int32_t dev, int32_t request, int32_t value, int32_t index, int32_t length, uint8_t* data,
                           int32_t recipient) {
  // Only the low byte of `recipient` counts, and every value other than 1 selects the second code.
  // Class_Request_Write chooses in the same way.
  const std::uint32_t code = static_cast<std::uint8_t>(recipient) == 1 ? vexalusb::VEXALUSB_IOCTL_READ
                                                                       : vexalusb::VEXALUSB_IOCTL_IREAD;
  return Control(dev, code, request, value, index, length, data);
}

uint8_t Class_Request_Write(int32_t dev, int32_t request, int32_t value, int32_t index, int32_t length,
                            int32_t recipient) {
  const std::uint32_t code = static_cast<std::uint8_t>(recipient) == 1 ? vexalusb::VEXALUSB_IOCTL_WRITE
                                                                       : vexalusb::VEXALUSB_IOCTL_IWRITE;
  return Control(dev, code, request, value, index, length, nullptr);
}

void RegisterMessageBoxCallback(VexalusbMessageBoxCallback callback) { Tables().messageBox = callback; }

// Replaces both callbacks together: a null one leaves its function empty, so passing two nulls
// removes an earlier registration.
void RegisterWaitCallback(VexalusbWaitCallback wait, VexalusbWakeCallback wake) {
  vexalusb::IoWait how;
  if (wait) {
    how.wait = [wait](const std::function<bool()>& ready) {
      // A lambda without captures converts to the plain C function pointer, and `context` carries
      // the address of `ready`. That address is good only until `wait` returns, so the callback
      // must not keep it.
      wait([](void* context) -> int32_t { return (*static_cast<const std::function<bool()>*>(context))() ? 1 : 0; },
           const_cast<std::function<bool()>*>(&ready));
    };
  }
  if (wake) how.wake = [wake] { wake(); };
  vexalusb::Driver().SetIoWait(std::move(how));
}

}  // extern "C"
