#pragma once
// The USB transport of the instrument link, over the USB access library Vexalusb4400_UI, which
// the program loads by name from its own folder at first use.

#include <QByteArray>
#include <QLibrary>
#include <QString>
#include <cstdint>
#include <memory>

namespace tv {

// Sizes of the client's buffers.
constexpr int kUsbTextBufferSize = 257;
constexpr int kUsbWaveformBufferSize = 6401;
constexpr int kLcdImageSize = 74880;
// Ticks (of 100 ms) the client waits for the instrument to report a reply ready.
constexpr int kUsbReplyTicks = 50;

// Process-wide state of the USB link client.
struct UsbClientState {
  std::uint8_t UsbTag = 0;  // runs 1..254, 0, 1, ...; never reset
  bool Busy = false;        // a read sequence is waiting for the instrument
  // The bound library; its exports are looked up by name at their first call.
  std::unique_ptr<QLibrary> Library;
  bool LoadReported = false;  // the missing library was reported once
  QString LibraryFolder;      // empty: the program's own folder
};
UsbClientState& UsbClient();

// Forgets the bound library so the next call loads it again (from LibraryFolder).
void ResetUsbLibrary();

void NextUsbTag();
void OpenUsbDevice();                  // sets Link().PortReady
void UsbWrite(const QString& cmd);
QString UsbReadText();                 // the reply with its line feed, or empty
bool UsbReadWaveform(std::int32_t& count);           // into TransferBuffers().RawSamples
bool UsbReadSystemData();                            // into TransferBuffers().LastSystemDataBytes
bool UsbReadBlock(std::int32_t& count, QByteArray& image);  // into the caller's array from index 0
bool ReadLcdImage(QByteArray& image);                // ":HARDCOPY" then ":LCD:DATA?", 74,880 bytes

}  // namespace tv
