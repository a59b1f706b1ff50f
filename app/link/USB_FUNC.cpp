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

// Every library call is counted while it runs: the window thread waits on its event loop during
// the bulk transfers, and nothing issued meanwhile may call the library under it.
class LibraryCall {
 public:
  LibraryCall() { ++UsbClient().LibraryCalls; }
  ~LibraryCall() { --UsbClient().LibraryCalls; }
  LibraryCall(const LibraryCall&) = delete;
  LibraryCall& operator=(const LibraryCall&) = delete;
};

bool CallGetDeviceNum() {
  const LibraryCall call;
  auto f = Export<GetDeviceNumProc>("GetDeviceNum");
  return f && f() >= 0;
}

bool CallWrite(std::uint8_t msgId, const QByteArray& bytes) {
  const LibraryCall call;
  auto f = Export<WriteUSBProc>("WriteUSB");
  return f && f(Link().UsbDeviceIndex, msgId, UsbClient().UsbTag, static_cast<std::uint32_t>(bytes.size()),
                reinterpret_cast<const std::uint8_t*>(bytes.constData())) != 0;
}

bool CallStatus(std::array<std::uint8_t, 4>& status) {
  const LibraryCall call;
  auto f = Export<Vendor_Request_ReadProc>("Vendor_Request_Read");
  return f && f(Link().UsbDeviceIndex, 9, 0, 0, 4, status.data()) != 0;
}

// Reads one message into `buffer` (its size is the capacity); `size` receives the announced size.
bool CallRead(std::uint32_t& size, std::uint8_t* buffer, std::uint32_t capacity) {
  const LibraryCall call;
  auto f = Export<ReadUSBProc>("ReadUSB");
  size = capacity;
  if (!f) {
    size = 0;
    return false;
  }
  return f(Link().UsbDeviceIndex, &size, buffer) != 0;
}

constexpr int kCommandPauseMs = 100;  // the pause SendCommand makes after every command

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

}  // namespace

// One reply read over USB: after its command went out, wait until the instrument reports the reply
// ready (status request 9, at most 50 ticks), request it and read it into the reader's buffer. Its
// state lives here, not in its caller's frame, so that whoever waits on the line can move it on:
// its own caller, or a call issued from an event handled inside that caller's wait, which reads
// this reply for its caller before its own command goes out.
struct UsbReply {
  enum class Reader { Text, Reply, SystemData, Block };
  Reader reader = Reader::Text;
  std::uint8_t* buffer = nullptr;  // the reader's; it outlives the reply, whose caller waits for it
  std::uint32_t capacity = 0;
  bool quietTimeOut = false;  // the caller reports a reply never ready itself
  bool tolerant = false;      // Block: the read tolerance in force when the block was asked for
  qint64 notBeforeMs = 0;     // the pause after the command: no status request before it
  qint64 deadlineMs = 0;      // 50 ticks from the first status request
  bool started = false;
  bool driving = false;  // a step of it is under way (its library calls wait on the event loop)
  bool done = false;
  // The outcome.
  LinkResult result;
  std::uint32_t size = 0;  // the size the reply announced
  bool timedOut = false;

  UsbReply(Reader r, std::uint8_t* b, std::uint32_t c, qint64 notBefore) : reader(r), buffer(b), capacity(c), notBeforeMs(notBefore) {}
  UsbReply(const UsbReply&) = delete;
  UsbReply& operator=(const UsbReply&) = delete;
  ~UsbReply() {
    if (UsbClient().Awaited == this) UsbClient().Awaited = nullptr;
  }

  void Finish(const LinkResult& r) {
    result = r;
    done = true;
    if (UsbClient().Awaited == this) UsbClient().Awaited = nullptr;
    Clock().Notify();
  }

  QString PollFailureText() const {
    return reader == Reader::Block ? QStringLiteral("Can't Connect to USB Device") : Msg(kCantConnect);
  }

  void PollFailed() {
    Box(PollFailureText(), Msg(kTitleRead));
    MarkDisconnectedIfConnected();
    Finish({LinkFault::LinkDown, true});
  }

  // Step 7: what the read brought, by reader.
  void Read() {
    const bool ok = CallRead(size, buffer, capacity);
    switch (reader) {
      case Reader::Text:
      case Reader::Reply:
        Finish(ok ? LinkResult{} : ReadFailure(Msg(kCantRead)));
        return;
      case Reader::SystemData:
        // Read aside by the caller, so that a failed read leaves the block as it was; nothing said.
        Finish(ok ? LinkResult{} : LinkResult{LinkFault::BadReply});
        return;
      case Reader::Block:
        if (!ok && !tolerant) {
          Finish(ReadFailure(QStringLiteral("Can't Read data from USB Device")));
          return;
        }
        Link().ReadTolerance = false;
        Finish(ok ? LinkResult{} : LinkResult{LinkFault::BadReply});
        return;
    }
  }

  // One step: a status request, and when the reply is ready, its request and read.
  void Drive() {
    if (done || driving || UsbClient().LibraryCalls > 0 || Clock().NowMs() < notBeforeMs) return;
    driving = true;
    if (!started) {
      started = true;
      deadlineMs = Clock().NowMs() + static_cast<qint64>(kUsbReplyTicks) * kTickMs;
    }
    std::array<std::uint8_t, 4> status{};
    if (!CallStatus(status)) {
      PollFailed();
    } else if (status[0] == 0) {
      if (Clock().NowMs() >= deadlineMs) {
        timedOut = true;
        if (!quietTimeOut) Box(Msg(kReadTimeOut), Msg(kTitleRead));
        Finish({LinkFault::TimedOut, !quietTimeOut});
      }
    } else if (!CallStatus(status)) {
      PollFailed();
    } else {
      NextUsbTag();
      CallWrite(2, QByteArray());  // the request message; its result is not looked at
      NextUsbTag();
      Read();
    }
    driving = false;
  }
};

namespace {

// Waits, processing events, until `reply` has been read (by this caller or by one that waited on
// the line inside this wait). The pause after its command comes first; then the instrument is
// asked every few milliseconds, so a query costs what the instrument takes, not a whole tick.
LinkResult AwaitUsbReply(UsbReply& reply, const std::function<void()>& awaiting = {}) {
  UsbClientState& c = UsbClient();
  if (c.Awaited && c.Awaited != &reply) return {LinkFault::TimedOut};  // the line waits for another reply
  c.Awaited = &reply;
  const qint64 pause = reply.notBeforeMs - Clock().NowMs();
  if (pause > 0) Clock().Sleep(static_cast<int>(pause));
  if (awaiting) awaiting();
  // The reply's own 50 ticks bound the wait; the margin covers a call that held the line longer.
  Clock().PollUntil(
      [&] {
        reply.Drive();
        return reply.done;
      },
      2 * kUsbReplyTicks, kUsbPollIntervalMs);
  if (!reply.done) reply.Finish({LinkFault::TimedOut});
  return reply.result;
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

bool UsbLibraryCallUnderWay() { return UsbClient().LibraryCalls > 0; }

bool UsbCallPending() { return UsbLibraryCallUnderWay() || UsbClient().Awaited != nullptr; }

void DriveUsbReply() {
  if (UsbReply* r = UsbClient().Awaited) r->Drive();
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
  if (UsbCallPending()) return {LinkFault::TimedOut};  // a reply is awaited, or a call holds the device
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
  UsbReply reply(UsbReply::Reader::Text, buffer.data(), buffer.size(), 0);
  const LinkResult r = AwaitUsbReply(reply);
  // The announced size may exceed what the buffer kept.
  if (r) text = QString::fromLatin1(reinterpret_cast<const char*>(buffer.data()),
                                    static_cast<int>(std::min<std::uint32_t>(reply.size, buffer.size())));
  return r;
}

LinkResult UsbReadReply(QByteArray& bytes, qint64 notBeforeMs, const std::function<void()>& awaiting) {
  bytes.clear();
  if (!LinkUsable()) return LinkDownResult();
  QByteArray buffer(kUsbWaveformBufferSize, '\0');
  UsbReply reply(UsbReply::Reader::Reply, reinterpret_cast<std::uint8_t*>(buffer.data()),
                 static_cast<std::uint32_t>(buffer.size()), notBeforeMs);
  const LinkResult r = AwaitUsbReply(reply, awaiting);
  if (!r) return r;
  buffer.truncate(static_cast<qsizetype>(std::min<std::uint32_t>(reply.size, kUsbWaveformBufferSize)));
  bytes = buffer;
  return r;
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
  // Read aside, so that a failed read leaves the block as it was.
  std::array<std::uint8_t, kSystemDataSize> block{};
  UsbReply reply(UsbReply::Reader::SystemData, block.data(), block.size(), 0);
  if (!AwaitUsbReply(reply)) return false;
  std::copy_n(block.begin(), std::min<std::uint32_t>(reply.size, block.size()), TransferBuffers().LastSystemDataBytes.begin());
  return true;
}

namespace {

// The block reader's read of a reply whose command went out; `notBeforeMs` as for UsbReadReply.
bool ReadBlock(std::int32_t& count, QByteArray& image, bool quietTimeOut, bool* timedOut, qint64 notBeforeMs) {
  if (timedOut) *timedOut = false;
  if (!LinkUsable()) return false;
  UsbReply reply(UsbReply::Reader::Block, reinterpret_cast<std::uint8_t*>(image.data()),
                 static_cast<std::uint32_t>(image.size()), notBeforeMs);
  reply.quietTimeOut = quietTimeOut;
  reply.tolerant = Link().ReadTolerance;
  const LinkResult r = AwaitUsbReply(reply);
  if (reply.timedOut && timedOut) *timedOut = true;
  // A read that failed within the tolerance still tells the size the library reported.
  if (r || (reply.result.fault == LinkFault::BadReply && reply.tolerant)) count = static_cast<std::int32_t>(reply.size);
  return static_cast<bool>(r);
}

}  // namespace

bool UsbReadBlock(std::int32_t& count, QByteArray& image, bool quietTimeOut, bool* timedOut) {
  return ReadBlock(count, image, quietTimeOut, timedOut, 0);
}

LcdImageRead ReadLcdImage(QByteArray& image, bool quietTimeOut) {
  LcdImageRead r;
  if (!LinkUsable() || Link().ScopeIOType != 0 || Link().ExchangePending) return r;
  if (image.size() < kLcdImageSize) image.resize(kLcdImageSize);
  // ":HARDCOPY" is a command of its own; from ":LCD:DATA?" to the end of its block nothing else is
  // written. Both commands pause as SendCommand does; the block's pause is its reply's.
  SendCommand(QStringLiteral(":HARDCOPY"));
  if (!LinkUsable() || Link().ExchangePending) return r;
  PendingExchange pending;
  if (!UsbWrite(QStringLiteral(":LCD:DATA?"))) return r;
  r.ok = ReadBlock(r.count, image, quietTimeOut, &r.timedOut, Clock().NowMs() + kCommandPauseMs);
  return r;
}

}  // namespace tv
