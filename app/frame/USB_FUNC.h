#pragma once
// The USB transport of the instrument link, over the USB access library.

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace tv {

void NextUsbTag();
void OpenUsbDevice();                  // sets Link().PortReady
void UsbWrite(const QString& cmd);
QString UsbReadText();                 // the reply with its line feed, or empty
bool UsbReadWaveform(std::int32_t& count);           // into TransferBuffers().RawSamples
bool UsbReadSystemData();                            // into TransferBuffers().LastSystemDataBytes
bool UsbReadBlock(std::int32_t& count, QByteArray& image);  // into the caller's array from index 0
bool ReadLcdImage(QByteArray& image);                // ":HARDCOPY" then ":LCD:DATA?", 74,880 bytes

}  // namespace tv
