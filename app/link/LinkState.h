#pragma once
// The link's process-wide state and the signals windows follow. The window thread holds the state;
// an exchange on the link thread works on a copy taken when it was handed over (with the link its
// job was queued for), and what it leaves is the window's again once it has ended.

#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/LinkResult.h"

namespace tv {

struct LinkState {
  // The link a job talks on: taken when the job is queued.
  int ScopeIOType = 0;           // 2 = RS-232, any other value = USB (the Options dialog stores 0)
  // The numbers hold 0 until the program settings are read: a stored text that does not convert
  // leaves them at 0, not at the keys' defaults (1 and 7).
  int ComPort = 0;               // serial port number 1..16 ("COM_Port")
  QString BaudRate = QStringLiteral("9600");
  int GpibAddress = 0;           // kept and shown, never used for input or output
  int UsbDeviceIndex = 0;        // the enumerated USB instrument; 0 at every start

  bool Connected = false;
  bool DownTold = false;         // the link went down through a failure that it told the user of
  bool Connecting = false;       // true only while the connect job runs
  bool PortReady = false;
  QString ModelName;
  std::uint8_t EModel = 0;
  std::uint8_t BandwidthClass = 0;
  std::uint8_t WaveByteOffset = 25;
  bool LaPresent = false;
  bool ReadTolerance = false;
  QString IdentityReply;
  bool Closing = false;          // the program is closing: nothing new starts
  bool Closed = false;           // the last job has run: the link writes nothing any more
};

// The window thread's state; on the link thread, the copy of the exchange under way.
LinkState& Link();
// Link thread: the copy Link() stands for during an exchange (null: the window's).
void UseLinkState(LinkState* state);
// What an exchange left becomes the window's: everything but the link the job talks on and the
// Connecting, Closing and Closed marks, which only the window thread sets.
void TakeExchangeState(const LinkState& exchange);

// Runs `action` where the link state may be touched: at once on the window thread or inside an
// exchange; from the link thread between exchanges (a line that hangs up while idle), on the
// window thread.
void WithLinkState(std::function<void()> action);

// Signals of the link that windows follow (the connection lamps). Emitted on the window thread.
class LinkEvents : public QObject {
  Q_OBJECT
 public:
  static LinkEvents& Instance();
 signals:
  void connectionChanged(bool connected);
  void statusText(const QString& text);  // the status panel's text: "Status: " and the serial-line event
  void laPresentChanged(bool present);   // the controller tree, the panels and the Wave windows follow
};

// The link is down; `told`: because of a failure the link has reported to the user.
void MarkDisconnected(bool told = false);
void SetLaPresent(bool flag);

}  // namespace tv
