#include "link/USB_FUNC.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Vexalusb4400_UI.h"
#include "core/LibraryLoader.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"
#include "model/TransferBuffers.h"

namespace tv {
namespace {

// Entries of the message table used here.
enum UsbMessage {
  kCantConnect = 18,      // "Can't Connect to USB Device!"
  kTitleInit = 19,        // "USB Init"
  kTitleSend = 20,        // "USB Send Message"
  kTitleRead = 21,        // "USB Read Message"
  kReadTimeOut = 22,      // "Read USB time out!"
  kCantRead = 23,         // "Can't Read data from USB Device!"
};

QString Msg(int index) { return Strings().MessageTexts[static_cast<std::size_t>(index)]; }

void Box(const QString& text, const QString& title) { ShowMessage(text, title, MsgButtons::Ok, MsgIcon::Exclamation); }

// The library's own message box, shown through the program's dialog service.
void LibraryMessageBox(const char* text, const char* title) {
  ShowMessage(QString::fromLatin1(text), QString::fromLatin1(title), MsgButtons::Ok, MsgIcon::Question);
}

// The library's bulk transfers run on the driver's worker thread: meanwhile the window thread
// waits on its event loop, so the windows keep answering however long the instrument takes.
void WaitForTransfer(VexalusbReadyProc ready, void* context) {
  WaitForWork([&] { return ready(context) != 0; });
}

void TransferEnded() { WakeWorkWaits(); }

// Registers the library's message box and the transfer wait with the program each time the
// library is loaded.
void RegisterWithLibrary() {
  if (auto reg = reinterpret_cast<RegisterMessageBoxCallbackProc>(
          Libraries().Resolve(SharedLib::UsbAccess, "RegisterMessageBoxCallback")))
    reg(&LibraryMessageBox);
  if (auto reg = reinterpret_cast<RegisterWaitCallbackProc>(
          Libraries().Resolve(SharedLib::UsbAccess, "RegisterWaitCallback")))
    reg(&WaitForTransfer, &TransferEnded);
}

// An export by name through the program's library loader, or nullptr (reported once): then the
// call fails like a failed library call.
LibraryLoader& UsbLoader() {
  UsbClientState& s = UsbClient();
  if (!s.LoaderHooked) {
    Libraries().SetOnLoad(SharedLib::UsbAccess, &RegisterWithLibrary);
    // What the user loses without the library, in the language in force, then the loader's reason.
    ReportLibraryFailures(SharedLib::UsbAccess, MsgUsbLibraryMissing, kTitleInit);
    s.LoaderHooked = true;
  }
  return Libraries();
}

template <typename Proc>
Proc Export(const char* name) {
  return reinterpret_cast<Proc>(UsbLoader().Bind(SharedLib::UsbAccess, name));
}

bool CallGetDeviceNum() {
  auto f = Export<GetDeviceNumProc>("GetDeviceNum");
  return f && f() >= 0;
}

bool CallWrite(std::uint8_t msgId, const QByteArray& bytes) {
  auto f = Export<WriteUSBProc>("WriteUSB");
  return f && f(Link().UsbDeviceIndex, msgId, UsbClient().UsbTag, static_cast<std::uint32_t>(bytes.size()),
                reinterpret_cast<const std::uint8_t*>(bytes.constData())) != 0;
}

bool CallStatus(std::array<std::uint8_t, 4>& status) {
  auto f = Export<Vendor_Request_ReadProc>("Vendor_Request_Read");
  return f && f(Link().UsbDeviceIndex, 9, 0, 0, 4, status.data()) != 0;
}

// Reads one message into `buffer` (its size is the capacity); `size` receives the announced size.
bool CallRead(std::uint32_t& size, std::uint8_t* buffer, std::uint32_t capacity) {
  auto f = Export<ReadUSBProc>("ReadUSB");
  size = capacity;
  if (!f) {
    size = 0;
    return false;
  }
  return f(Link().UsbDeviceIndex, &size, buffer) != 0;
}

constexpr int kUsbPollIntervalMs = 2;
constexpr int kCommandPauseMs = 100;  // the pause SendCommand makes after every command

bool LinkUsable() { return Link().Connected || Link().Connecting; }

// Every caller has just told the user what failed.
void MarkDisconnectedIfConnected() {
  if (Link().Connected) MarkDisconnected(true);
}

// How the reader reports its failures.
struct ReaderTexts {
  QString pollFailure;
  QString readFailure;
};

enum class Sequence { Ready, PollFailed, TimedOut };

// Steps 1-5 of every read: wait (processing events) until the instrument reports a reply ready,
// then request it. Poll failure and time-out are reported here.
Sequence AwaitReply(const QString& pollFailureText, bool quietTimeOut = false) {
  std::array<std::uint8_t, 4> status{};
  bool failed = false;
  // The instrument cannot announce its reply: it is asked every few milliseconds (events run in
  // between), so a query costs what the instrument takes, not a whole tick.
  const bool ready = Clock().PollUntil(
      [&] {
        if (!CallStatus(status)) {
          failed = true;
          return true;
        }
        return status[0] != 0;
      },
      kUsbReplyTicks, kUsbPollIntervalMs);
  if (!failed && !ready) {
    if (!quietTimeOut) Box(Msg(kReadTimeOut), Msg(kTitleRead));
    return Sequence::TimedOut;
  }
  if (failed || !CallStatus(status)) {
    Box(pollFailureText, Msg(kTitleRead));
    MarkDisconnectedIfConnected();
    return Sequence::PollFailed;
  }
  NextUsbTag();
  CallWrite(2, QByteArray());  // the request message; its result is not looked at
  NextUsbTag();
  return Sequence::Ready;
}

// What a read sequence that did not reach its reply comes to (AwaitReply has told the user).
LinkResult SequenceFailure(Sequence s) {
  return s == Sequence::TimedOut ? LinkResult{LinkFault::TimedOut, true} : LinkResult{LinkFault::LinkDown, true};
}

// Runs one read sequence unless another is already waiting (events run during the wait, and a
// second exchange must not start inside a pending one: what is issued meanwhile waits in the
// link's queue). Then no reply comes: `busy`.
template <typename Result, typename Body>
Result Exclusive(Result busy, Body body) {
  UsbClientState& s = UsbClient();
  if (s.Busy) return busy;
  PendingExchange pending;
  s.Busy = true;
  const Result r = body();
  s.Busy = false;
  return r;
}

LinkResult ReadFailure(const QString& text) {
  Box(text, Msg(kTitleRead));
  MarkDisconnectedIfConnected();
  return {LinkFault::LinkDown, true};
}

}  // namespace

UsbClientState& UsbClient() {
  static UsbClientState state;
  return state;
}

void ResetUsbLibrary() { Libraries().Unload(SharedLib::UsbAccess); }

int UsbDeviceCount() {
  // Silent: a machine without the library or without USB simply lists no device.
  auto f = reinterpret_cast<GetDeviceNumProc>(UsbLoader().Resolve(SharedLib::UsbAccess, "GetDeviceNum"));
  const int n = f ? f() : 0;
  return n > 0 ? n : 0;
}

bool UsbCallPending() { return UsbClient().Busy || UsbClient().Writing; }

void NextUsbTag() {
  std::uint8_t& tag = UsbClient().UsbTag;
  tag = static_cast<std::uint8_t>(tag + 1);
  if (tag == 255) tag = 0;
}

void OpenUsbDevice() {
  CallGetDeviceNum();  // enumerates again; the count is not used
  std::array<std::uint8_t, 4> status{};
  if (CallStatus(status)) {
    Link().PortReady = true;
  } else {
    Box(Msg(kCantConnect), Msg(kTitleInit));
    Link().PortReady = false;
  }
}

LinkResult UsbWrite(const QString& cmd) {
  if (!LinkUsable()) return LinkDownResult();
  if (UsbCallPending()) return {LinkFault::TimedOut};  // a read sequence or a write holds the device
  const QByteArray bytes = cmd.toLatin1();  // one byte per character; sent whole, no terminator
  NextUsbTag();
  UsbClient().Writing = true;
  const bool written = CallWrite(1, bytes);
  UsbClient().Writing = false;
  if (!written) {
    Box(Msg(kCantConnect), Msg(kTitleSend));
    MarkDisconnectedIfConnected();
    return {LinkFault::LinkDown, true};
  }
  return {};
}

QString UsbReadText() {
  QString text;
  UsbReadText(text);
  return text;
}

LinkResult UsbReadText(QString& text) {
  text.clear();
  if (!LinkUsable()) return LinkDownResult();
  return Exclusive(LinkResult{LinkFault::TimedOut}, [&] {
    if (const Sequence s = AwaitReply(Msg(kCantConnect)); s != Sequence::Ready) return SequenceFailure(s);
    std::array<std::uint8_t, kUsbTextBufferSize> buffer{};
    std::uint32_t size = 0;
    if (!CallRead(size, buffer.data(), buffer.size())) return ReadFailure(Msg(kCantRead));
    // The announced size may exceed what the buffer kept.
    text = QString::fromLatin1(reinterpret_cast<const char*>(buffer.data()),
                               static_cast<int>(std::min<std::uint32_t>(size, buffer.size())));
    return LinkResult{};
  });
}

LinkResult UsbReadReply(QByteArray& bytes) {
  bytes.clear();
  if (!LinkUsable()) return LinkDownResult();
  return Exclusive(LinkResult{LinkFault::TimedOut}, [&] {
    if (const Sequence s = AwaitReply(Msg(kCantConnect)); s != Sequence::Ready) return SequenceFailure(s);
    QByteArray buffer(kUsbWaveformBufferSize, '\0');
    std::uint32_t size = 0;
    if (!CallRead(size, reinterpret_cast<std::uint8_t*>(buffer.data()), static_cast<std::uint32_t>(buffer.size())))
      return ReadFailure(Msg(kCantRead));
    buffer.truncate(static_cast<qsizetype>(std::min<std::uint32_t>(size, kUsbWaveformBufferSize)));
    bytes = buffer;
    return LinkResult{};
  });
}

bool UsbReadWaveform(std::int32_t& count) {
  QByteArray bytes;
  if (!UsbReadReply(bytes)) return false;
  // RawSamples holds 6200 samples; a longer block keeps its first 6200.
  const qsizetype n = std::min<qsizetype>(bytes.size(), kRawSampleMax);
  auto& raw = TransferBuffers().RawSamples;
  for (qsizetype i = 1; i <= n; ++i) raw[static_cast<size_t>(i)] = static_cast<std::uint8_t>(bytes[i - 1]);
  count = static_cast<std::int32_t>(n);
  return true;
}

bool UsbReadSystemData() {
  if (!LinkUsable()) return false;
  return Exclusive(false, [&] {
    if (AwaitReply(Msg(kCantConnect)) != Sequence::Ready) return false;
    // Read aside, so that a failed read leaves the block as it was.
    std::array<std::uint8_t, kSystemDataSize> block{};
    std::uint32_t size = 0;
    if (!CallRead(size, block.data(), block.size())) return false;
    std::copy_n(block.begin(), size, TransferBuffers().LastSystemDataBytes.begin());
    return true;
  });
}

bool UsbReadBlock(std::int32_t& count, QByteArray& image, bool quietTimeOut, bool* timedOut) {
  if (timedOut) *timedOut = false;
  if (!LinkUsable()) return false;
  return Exclusive(false, [&] {
    const Sequence s = AwaitReply(QStringLiteral("Can't Connect to USB Device"), quietTimeOut);
    if (s == Sequence::TimedOut && timedOut) *timedOut = true;
    if (s != Sequence::Ready) return false;
    std::uint32_t size = 0;
    const bool ok = CallRead(size, reinterpret_cast<std::uint8_t*>(image.data()), static_cast<std::uint32_t>(image.size()));
    if (!ok && !Link().ReadTolerance) {
      ReadFailure(QStringLiteral("Can't Read data from USB Device"));
      return false;
    }
    count = static_cast<std::int32_t>(size);
    Link().ReadTolerance = false;
    return ok;
  });
}

LcdImageRead ReadLcdImage(QByteArray& image, bool quietTimeOut) {
  LcdImageRead r;
  if (!LinkUsable() || Link().ScopeIOType != 0 || Link().ExchangePending) return r;
  if (image.size() < kLcdImageSize) image.resize(kLcdImageSize);
  // One exchange from the first command to the end of the block: nothing else is written between
  // ":LCD:DATA?" and its reply. The two commands pause as SendCommand does.
  PendingExchange pending;
  for (const char* cmd : {":HARDCOPY", ":LCD:DATA?"}) {
    UsbWrite(QString::fromLatin1(cmd));
    LinkPause(kCommandPauseMs);
  }
  r.ok = UsbReadBlock(r.count, image, quietTimeOut, &r.timedOut);
  return r;
}

}  // namespace tv
