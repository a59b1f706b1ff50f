#pragma once
// The command layer: the program's only door to the instrument. It picks the transport by the
// link type (RS-232 or USB), owns the process-wide link state, and connects, identifies and
// disconnects the instrument.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/LinkResult.h"

namespace tv {

// Process-wide link state.
struct LinkState {
  int ScopeIOType = 0;           // 2 = RS-232, any other value = USB (the Options dialog stores 0)
  // The numbers hold 0 until the program settings are read: a stored text that does not convert
  // leaves them at 0, not at the keys' defaults (1 and 7).
  int ComPort = 0;               // serial port number 1..16 ("COM_Port")
  QString BaudRate = QStringLiteral("9600");
  int GpibAddress = 0;           // kept and shown, never used for input or output
  int UsbDeviceIndex = 0;        // the enumerated USB instrument; 0 at every start
  bool Connected = false;
  bool DownTold = false;         // the link went down through a failure that it told the user of
  bool Connecting = false;       // true only while ConnectScope runs
  bool PortReady = false;
  QString ModelName;
  std::uint8_t EModel = 0;
  std::uint8_t BandwidthClass = 0;
  std::uint8_t WaveByteOffset = 25;
  bool LaPresent = false;
  bool ReadTolerance = false;
  QString IdentityReply;
  bool ExchangePending = false;  // a reply is awaited for some caller; a second exchange waits its turn
  qint64 PauseUntilMs = 0;       // the program clock's time at which the pause under way ends
  bool Closing = false;          // the program is closing: the link has written its last command
};

LinkState& Link();

// Signals of the link that windows follow (the connection lamps).
class LinkEvents : public QObject {
  Q_OBJECT
 public:
  static LinkEvents& Instance();
 signals:
  void connectionChanged(bool connected);
  void statusText(const QString& text);  // the status panel's text: "Status: " and the serial-line event
  void laPresentChanged(bool present);   // the controller tree, the panels and the Wave windows follow
};

// Marks an exchange in progress for its lifetime. A command or query issued while one is pending
// (from an event handled inside its wait) waits its turn in the link's queue: once the pending
// exchange has done with the line (its pause over, its reply in), the queue is worked off, in the
// order issued, from the wait of whoever waits for it. Nothing is dropped or interleaved, and every
// reply reaches the caller that asked for it; each exchange keeps its own reply state, and the
// pending one finds its reply as it left it. Over USB that wait reads the pending exchange's reply
// for it once the instrument has it ready. A call issued while a USB library call is under way
// (it returns only once the caller's frame goes on) is refused at once: nothing is written, and the
// result says so. Window actions that talk to the instrument do not start inside an exchange at
// all: they wait for the link to be idle (WhenLinkIdle, AfterExchange).
class PendingExchange {
 public:
  PendingExchange() : previous_(Link().ExchangePending) { Link().ExchangePending = true; }
  ~PendingExchange();
  PendingExchange(const PendingExchange&) = delete;
  PendingExchange& operator=(const PendingExchange&) = delete;

 private:
  bool previous_;
};

// The awaited RS-232 reply of the pending exchange has arrived whole: the line is free, so what
// waits in the queue may go now (the pending caller's reply is kept aside for it).
void PendingReplyArrived();
// Calls waiting in the link's queue.
int QueuedExchanges();

// A specified pause of the exchange (after a command, a settling time): it keeps its length and
// its place, and it waits on the event loop, so the windows paint and take input meanwhile. The
// line is the pause's until its time is over: what is issued during it waits its turn in the
// queue, and serial input that arrives during it stays in the port until a wait for a reply takes
// it.
void LinkPause(int ms);

// A user action that talks to the instrument in several exchanges (a controller row, a transfer,
// a mirror frame). Started while an exchange is pending, that is from an event handled inside its
// wait, it would run inside that exchange: it waits its turn in the link's queue instead and runs
// from the event loop once the link is idle, after the actions queued before it, unless `context`
// has gone by then. True when it was queued (the caller returns); false when the caller runs the
// action now.
bool WhenLinkIdle(QObject* context, std::function<void()> action);
// The next step of work already under way (a transfer's run, armed before the exchange it fell
// due in): queued only while an exchange is pending, and run from the event loop as soon as none
// is, before any queued action. True when it was queued.
bool AfterExchange(QObject* context, std::function<void()> action);
// Actions waiting in the link's queue.
int QueuedActions();

// The program is closing: what still waits in the queue is dropped, ":KEY:LOCK DISABLE" goes to a
// connected instrument as the link's last command, and from then on the link writes nothing.
void CloseLink();

// The bandwidth class of a model name: characters 4 and 5 read as a number (2 → 0, 4 → 1, 6 → 2,
// 10 → 3, 20 → 4, anything else 5).
std::uint8_t BandwidthClassOf(const QString& modelName);

// Writes `cmd` and pauses; a failed write comes back as LinkDown (the link has reported it). A
// command issued inside a pending exchange waits its turn and reports how its own write went, or
// that it was refused (TimedOut, nothing written) when its turn cannot come.
LinkResult SendCommand(const QString& cmd);
QString QueryCommand(const QString& query);
// QueryCommand that tells a missing reply (time-out, link down, failed read) from an empty one:
// a failure, and `reply` empty, when no reply came.
LinkResult QueryReply(const QString& query, QString& reply);
// A query whose reply is a binary block (a waveform, the system state), as one exchange: the
// query, the command's 100 ms pause, and the block, which no other exchange can take for its own.
// `serialTicks`: the ticks of silence that end the wait over RS-232. `awaiting`, when given, is
// called once the pause is over and the block is awaited. Over USB the block holds at most 6401
// bytes; another link type reads none (TimedOut).
LinkResult QueryBlock(const QString& query, QByteArray& bytes, int serialTicks = 100,
                      const std::function<void()>& awaiting = {});
void ConnectScope();
void DisconnectScope();
// The link is down; `told`: because of a failure the link has reported to the user.
void MarkDisconnected(bool told = false);
void SetLaPresent(bool flag);
bool IsColorModel();
QString IdentityText(const QString& text);

}  // namespace tv
