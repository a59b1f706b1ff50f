#pragma once
// The command layer: the program's only door to the instrument. It picks the transport by the
// link type (RS-232 or USB), owns the process-wide link state, and connects, identifies and
// disconnects the instrument.

#include <QObject>
#include <QString>
#include <cstdint>

namespace tv {

// Process-wide link state.
struct LinkState {
  int ScopeIOType = 0;           // 2 = RS-232, any other value = USB (the Options dialog stores 0)
  int ComPort = 1;               // serial port number 1..16 ("COM_Port")
  QString BaudRate = QStringLiteral("9600");
  int GpibAddress = 7;           // kept and shown, never used for input or output
  int UsbDeviceIndex = 0;        // the enumerated USB instrument; 0 at every start
  bool Connected = false;
  bool Connecting = false;       // true only while ConnectScope runs
  bool PortReady = false;
  QString ModelName;
  std::uint8_t EModel = 0;
  std::uint8_t BandwidthClass = 0;
  std::uint8_t WaveByteOffset = 25;
  bool LaPresent = false;
  bool ReadTolerance = false;
  QString IdentityReply;
};

LinkState& Link();

// Signals of the link that windows follow (the connection lamps).
class LinkEvents : public QObject {
  Q_OBJECT
 public:
  static LinkEvents& Instance();
 signals:
  void connectionChanged(bool connected);
  void statusText(const QString& text);  // serial-line events for the status bar
};

void SendCommand(const QString& cmd);
QString QueryCommand(const QString& query);
void ConnectScope();
void DisconnectScope();
void MarkDisconnected();
void SetLaPresent(bool flag);
bool IsColorModel();
QString IdentityText(const QString& text);

}  // namespace tv
