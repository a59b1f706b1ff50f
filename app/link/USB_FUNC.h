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

// The USB link client's state, the link thread's alone.
struct UsbClientState {
  std::uint8_t UsbTag = 0;  // runs 1..254, 0, 1, ...; never reset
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

void NextUsbTag();
void OpenUsbDevice();                  // sets Link().PortReady
// Sends `cmd`; a failed write is reported and takes the link down (LinkDown, told).
LinkResult UsbWrite(const QString& cmd);
QString UsbReadText();                 // the reply with its line feed, or empty
// The same; a failure when no reply was read. Every failure is reported here: a reply never ready
// (TimedOut, told), a failed poll or read (LinkDown, told).
LinkResult UsbReadText(QString& text);
// One block reply of at most 6401 bytes into `bytes` (resized to what arrived), reported and
// failing as UsbReadText does.
LinkResult UsbReadReply(QByteArray& bytes);

// What one block read into the caller's array brought.
struct UsbBlockRead {
  bool ok = false;          // a whole reply message was read
  std::int32_t count = 0;   // the bytes the reply announced (more than the array when oversize)
  bool timedOut = false;    // the instrument never reported its reply ready
};
// Into the caller's array from index 0. With `quietTimeOut` a reply that never becomes ready is not
// reported by a box (the caller reports it). A failed read within the read tolerance in force is
// not reported either, and still tells the size the library reported.
UsbBlockRead UsbReadBlock(QByteArray& image, bool quietTimeOut = false);

}  // namespace tv
