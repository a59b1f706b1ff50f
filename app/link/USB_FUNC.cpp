#include "link/USB_FUNC.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "Vexalusb4400_UI.h"
#include "core/LibraryLoader.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/LinkState.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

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

bool LinkUsable() { return Link().Connected || Link().Connecting; }

// Every caller has just told the user what failed.
void MarkDisconnectedIfConnected() {
  if (Link().Connected) MarkDisconnected(true);
}

LinkResult ReadFailure(const QString& text) {
  Box(text, Msg(kTitleRead));
  MarkDisconnectedIfConnected();
  return {LinkFault::LinkDown, true};
}

// One reply read over USB: after its command went out, wait until the instrument reports the reply
// ready (status request 9, asked every few milliseconds for at most 50 ticks), request it and read
// it into the reader's buffer.
struct UsbReply {
  enum class Reader { Text, Reply, Block };
  Reader reader = Reader::Text;
  std::uint8_t* buffer = nullptr;
  std::uint32_t capacity = 0;
  bool quietTimeOut = false;  // the caller reports a reply never ready itself
  bool tolerant = false;      // Block: the read tolerance in force when the block was asked for
  std::uint32_t size = 0;     // the size the reply announced
  bool timedOut = false;
};

LinkResult PollFailed(const UsbReply& reply) {
  return ReadFailure(reply.reader == UsbReply::Reader::Block ? QStringLiteral("Can't Connect to USB Device") : Msg(kCantConnect));
}

// What the read brought, by reader.
LinkResult Read(UsbReply& reply) {
  const bool ok = CallRead(reply.size, reply.buffer, reply.capacity);
  if (reply.reader != UsbReply::Reader::Block) return ok ? LinkResult{} : ReadFailure(Msg(kCantRead));
  if (!ok && !reply.tolerant) return ReadFailure(QStringLiteral("Can't Read data from USB Device"));
  Link().ReadTolerance = false;
  return ok ? LinkResult{} : LinkResult{LinkFault::BadReply};
}

LinkResult AwaitUsbReply(UsbReply& reply) {
  std::array<std::uint8_t, 4> status{};
  bool pollFailed = false;
  const bool ready = Clock().PollUntil(
      [&] {
        pollFailed = !CallStatus(status);
        return pollFailed || status[0] != 0;
      },
      kUsbReplyTicks, kUsbPollIntervalMs);
  if (pollFailed) return PollFailed(reply);
  if (!ready) {
    reply.timedOut = true;
    if (!reply.quietTimeOut) Box(Msg(kReadTimeOut), Msg(kTitleRead));
    return {LinkFault::TimedOut, !reply.quietTimeOut};
  }
  if (!CallStatus(status)) return PollFailed(reply);
  NextUsbTag();
  CallWrite(2, QByteArray());  // the request message; its result is not looked at
  NextUsbTag();
  return Read(reply);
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
  const QByteArray bytes = cmd.toLatin1();  // one byte per character; sent whole, no terminator
  NextUsbTag();
  if (!CallWrite(1, bytes)) {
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
  std::array<std::uint8_t, kUsbTextBufferSize> buffer{};
  UsbReply reply{UsbReply::Reader::Text, buffer.data(), buffer.size()};
  const LinkResult r = AwaitUsbReply(reply);
  // The announced size may exceed what the buffer kept.
  if (r) text = QString::fromLatin1(reinterpret_cast<const char*>(buffer.data()),
                                    static_cast<int>(std::min<std::uint32_t>(reply.size, buffer.size())));
  return r;
}

LinkResult UsbReadReply(QByteArray& bytes) {
  bytes.clear();
  if (!LinkUsable()) return LinkDownResult();
  QByteArray buffer(kUsbWaveformBufferSize, '\0');
  UsbReply reply{UsbReply::Reader::Reply, reinterpret_cast<std::uint8_t*>(buffer.data()),
                 static_cast<std::uint32_t>(buffer.size())};
  const LinkResult r = AwaitUsbReply(reply);
  if (!r) return r;
  buffer.truncate(static_cast<qsizetype>(std::min<std::uint32_t>(reply.size, kUsbWaveformBufferSize)));
  bytes = buffer;
  return r;
}

UsbBlockRead UsbReadBlock(QByteArray& image, bool quietTimeOut) {
  UsbBlockRead out;
  if (!LinkUsable()) return out;
  UsbReply reply{UsbReply::Reader::Block, reinterpret_cast<std::uint8_t*>(image.data()),
                 static_cast<std::uint32_t>(image.size())};
  reply.quietTimeOut = quietTimeOut;
  reply.tolerant = Link().ReadTolerance;
  const LinkResult r = AwaitUsbReply(reply);
  out.ok = static_cast<bool>(r);
  out.timedOut = reply.timedOut;
  // A read that failed within the tolerance still tells the size the library reported.
  if (r || (r.fault == LinkFault::BadReply && reply.tolerant)) out.count = static_cast<std::int32_t>(reply.size);
  return out;
}

}  // namespace tv
