#pragma once
// The USB transport of the instrument link, over the USB access library Vexalusb4400_UI, which
// the program loads by name from its own folder at first use.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/LinkResult.h"

namespace tv {

// Sizes of the client's buffers.
constexpr int kUsbTextBufferSize = 257;
constexpr int kUsbWaveformBufferSize = 6401;
constexpr int kLcdImageSize = 74880;
// Ticks (of 100 ms) the client waits for the instrument to report a reply ready.
constexpr int kUsbReplyTicks = 50;
// How often a waiter asks the instrument whether a USB reply is ready, in ms: a query costs what
// the instrument takes, not a whole tick.
constexpr int kUsbPollIntervalMs = 2;

struct UsbReply;

// Process-wide state of the USB link client.
struct UsbClientState {
  std::uint8_t UsbTag = 0;  // runs 1..254, 0, 1, ...; never reset
  // A call into the access library is under way (its bulk transfer runs on the driver's worker
  // while the window thread waits): no other call can be made until it has returned.
  int LibraryCalls = 0;
  // The reply the line waits for: asked, not yet read. Whoever waits on the line moves it on.
  UsbReply* Awaited = nullptr;
  // The library comes through the program's library loader (tv::Libraries()), which binds each
  // export at its first call; this notes that the loader registers our message box with it.
  bool LoaderHooked = false;
};
UsbClientState& UsbClient();

// Forgets the bound library so the next call loads it again (from the loader's folder).
void ResetUsbLibrary();
// The number of attached instruments as the library counts them (GetDeviceNum); 0 without the
// library or without instruments, with nothing reported.
int UsbDeviceCount();

// The line is not free: a reply is awaited, or a library call is under way.
bool UsbCallPending();
// A library call is under way: it ends only when its caller's frame does, so a call issued from an
// event handled inside it cannot have the line while it waits.
bool UsbLibraryCallUnderWay();
// Moves on the reply the line waits for (one poll of its status, or its request and read once it
// is ready), unless a library call is under way. A call issued inside the wait of the exchange
// that asked for that reply waits its turn this way: the reply is read, and kept for its own
// caller, before the new call's command goes out.
void DriveUsbReply();

void NextUsbTag();
void OpenUsbDevice();                  // sets Link().PortReady
// Sends `cmd`; a failed write is reported and takes the link down (LinkDown, told).
LinkResult UsbWrite(const QString& cmd);
QString UsbReadText();                 // the reply with its line feed, or empty
// The same; a failure when no reply was read. Every failure but a line held by another read is
// reported here: a reply never ready (TimedOut, told), a failed poll or read (LinkDown, told).
LinkResult UsbReadText(QString& text);
// One block reply of at most 6401 bytes into `bytes` (resized to what arrived), reported and
// failing as UsbReadText does; the shared buffers are not touched. The instrument is first asked at
// `notBeforeMs` on the program clock (the pause after the block's command).
// `awaiting`, when given, is called once the pause is over and the reply is awaited.
LinkResult UsbReadReply(QByteArray& bytes, qint64 notBeforeMs = 0, const std::function<void()>& awaiting = {});
bool UsbReadWaveform(std::int32_t& count);           // into TransferBuffers().RawSamples
bool UsbReadSystemData();                            // into TransferBuffers().LastSystemDataBytes
// Into the caller's array from index 0. With `quietTimeOut` a reply that never becomes ready is not
// reported by a box (the caller reports it); *timedOut tells the caller it happened.
bool UsbReadBlock(std::int32_t& count, QByteArray& image, bool quietTimeOut = false, bool* timedOut = nullptr);

// What one screen-image exchange brought.
struct LcdImageRead {
  bool ok = false;          // a whole reply message was read
  std::int32_t count = 0;   // the bytes the reply announced (more than the array when oversize)
  bool timedOut = false;    // the instrument never reported its reply ready
  explicit operator bool() const { return ok; }
};
// ":HARDCOPY" (with the command pause), then ":LCD:DATA?", its pause and its block as one exchange,
// so nothing else is written between that query and its reply. The array grows to 74,880 bytes when
// it is smaller.
LcdImageRead ReadLcdImage(QByteArray& image, bool quietTimeOut = false);

}  // namespace tv
