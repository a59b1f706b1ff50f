// Placeholder of the USB transport: no instrument is reachable over USB yet.
#include "frame/USB_FUNC.h"

#include "frame/VQ4400Cmd.h"

namespace tv {

void NextUsbTag() {}
void OpenUsbDevice() { Link().PortReady = false; }
void UsbWrite(const QString&) {}
QString UsbReadText() { return {}; }
bool UsbReadWaveform(std::int32_t& count) { count = 0; return false; }
bool UsbReadSystemData() { return false; }
bool UsbReadBlock(std::int32_t& count, QByteArray&) { count = 0; return false; }
bool ReadLcdImage(QByteArray&) { return false; }

}  // namespace tv
