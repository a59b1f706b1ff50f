#pragma once
// The RS-232 transport of the instrument link: the serial-port control, the receive state that
// the receive handler fills, and the procedures the command layer and the transfer runner call.
// A reply is either one line of text ended by a line feed, or a binary block announced by a
// 4-byte little-endian payload length.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <span>

#include "link/LinkResult.h"

namespace tv {

constexpr int kReceiveBufferSize = 65537;  // ReceiveBuffer(0 .. 65536)

// The serial-port control: QSerialPort behind the few properties and events the link uses.
class SerialPortControl : public QObject {
  Q_OBJECT
 public:
  SerialPortControl();

  int CommPort = 1;                            // port number n: the device of "COM<n>_Device"
  QString Settings = QStringLiteral("9600,n,8,1");
  int Handshaking = 0;                         // none

  bool PortOpen() const { return port_.isOpen(); }
  // Opens the port with the properties above; false and `error` on failure.
  bool Open(QString* error);
  void Close();
  // Writes the bytes; false when the port refused them, with the system's text of the failure in
  // `error` when the system gave one (else empty).
  bool Output(const QByteArray& bytes, QString* error);
  // Drops everything received and not yet handled.
  void DiscardInput();
  // Hands what waits in the port to the receive handler now (input held during a pause).
  void TakeInput();
  // Bytes written but not yet handed to the device.
  qint64 BytesPending() const { return port_.bytesToWrite(); }
  // The device of port number `n`: the setting "COM<n>_Device" of "IO Settings_VQ4400E", else
  // "/dev/ttyS<n-1>".
  static QString DeviceFor(int n);

 signals:
  // The communication event: 2 data received (with the bytes), other codes line-state and error
  // events (no bytes).
  void OnComm(int event, const QByteArray& data);
  // The far end went away or the device failed (a hang-up reads as end-of-file for ever): the
  // port has been closed, once. `whileWriting`: a write found it, else a read; `systemError`: the
  // system's text of the failure when that is the cause, empty when the far end hung up (the
  // error a read reports then is left over from an earlier call).
  void HangUp(bool whileWriting, const QString& systemError);

 private:
  QSerialPort port_;
  bool writing_ = false;  // inside Output
};

// The receive state of the reply an exchange awaits.
struct SerialReplyState {
  std::int16_t ReceiveMode = 0;   // -1 binary reply awaited, 0 text
  bool AwaitingReply = false;
  bool ReplyStarted = false;
  QString ReplyText;
  std::array<std::uint8_t, kReceiveBufferSize> ReceiveBuffer{};
  double ExpectedLength = 0;
  std::int32_t ReceivedCount = 0;
  std::int32_t ReceivePosition = 0;
  std::int32_t SerialTicks = 0;

  // Kept beside the fields above so that no reply can reach outside the buffers:
  bool ReplyFailed = false;        // the reply can never complete (longer than the buffer)
  std::array<std::uint8_t, 4> Prefix{};  // length-prefix bytes gathered so far
  int PrefixCount = 0;
};

// The serial link's state, the link thread's alone: the receive state of the reply awaited now, and
// what belongs to the line itself whatever exchange runs on it.
struct SerialLinkState : SerialReplyState {
  std::uint64_t Chunks = 0;        // chunks handled since start; every chunk wakes a wait
  // A reply that did not come in time may still come: it is owed, and the next write first waits
  // (until OwedUntilMs at most) for it and drops it, so it never reaches a later query.
  bool OwedReply = false;
  qint64 OwedUntilMs = 0;
  std::int16_t OwedMode = 0;
  std::uint64_t OwedChunks = 0;

  // While a pause of the exchange runs, received bytes stay in the port, as during a blocking
  // pause: the wait for the reply that follows takes them, in the receive mode it has set.
  bool InputHeld = false;

  SerialPortControl* MSComm1 = nullptr;  // made on first use
  QTimer* CommTimer = nullptr;           // clears the status text 2 s after an event
};

SerialLinkState& Serial();
SerialPortControl& MSComm1();

// "<baud>,n,8,1" from the baud-rate text (blanks around it removed).
QString SerialSettingsText(const QString& baudRate);
// The pause after writing `length` characters plus the line feed at `baudRate`, in milliseconds.
int SerialPauseMs(const QString& baudRate, int length);
// The status-bar text of a communication event code.
QString CommEventText(int event);

// Opens the port for the link; "Invalid port number!" and PortReady False on failure.
void OpenSerialPort();
// A pause on the line (link thread): serial input that arrives during it stays in the port until a
// wait for a reply takes it.
void PauseLine(int ms);
// Every write starts a new reply: ReplyText empty, ReplyStarted False.
void ResetSerialReply();
// Writes `cmd` and a line feed, then pauses for the transmission time. A write that fails is
// reported and takes the link down (LinkDown, told); with the link down nothing is written. With
// `replyFollows` (a query) the text reply is awaited from the moment the query is out: ReceiveMode
// is the caller's, AwaitingReply is True, and a reply that comes during the pause is taken.
LinkResult SerialWrite(const QString& cmd, bool replyFollows = false);
// Waits for a text reply: the text before its line feed, or empty after 40 ticks of silence.
QString SerialWaitReply();
// The same, a failure when no reply came (`reply` then empty).
LinkResult SerialWaitReply(QString& reply);

// The receive handler and its two procedures.
void SerialCommEvent(int event, const QByteArray& data);
// The line is gone: the link is marked disconnected and the user told (once per hang-up) what was
// under way, a write, a wait for a reply or nothing, and any wait for a reply ends.
void SerialHangUp(bool whileWriting, const QString& systemError);
void SerialReceiveText(const QByteArray& data);
void SerialReceiveBinary(const QByteArray& data);

// Block reads of the transfer runner, right after it sent the query with SendCommand:
// AwaitingReply True, ReceiveMode -1, SerialTicks 0.
void BeginSerialBlock();
// Processes events until the awaited reply is complete, or it failed or `tickLimit` ticks passed
// without a received chunk: TimedOut when nothing came, ShortBlock when a block stopped short of
// its length, BadReply when the reply cannot be one (longer than the buffer, more bytes than
// announced, a line that never ended), LinkDown (told) when the line hung up.
LinkResult WaitSerialReply(int tickLimit);
// The payload of the completed binary reply, ReceiveBuffer(0 .. ExpectedLength - 1); empty unless
// the last reply completed.
std::span<const std::uint8_t> SerialBlockPayload();
// BeginSerialBlock, WaitSerialReply(100) and the payload; a failure when the block did not complete.
LinkResult ReadSerialBlock(QByteArray& payload, int tickLimit = 100);

}  // namespace tv
