#include "link/RS232Func.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <poll.h>
#include <algorithm>
#include <cmath>
#include <limits>

#include "core/ProgramClock.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/LinkState.h"
#include "link/LinkThread.h"
#include "text/NormValue.h"
#include "text/StringRES.h"
#include "text/SystemErrors.h"

namespace tv {
namespace {

constexpr int kTextReplyTicks = 40;
constexpr int kWriteWaitMs = 2000;
// How long after its time-out a reply is still waited for (and dropped) before the next write.
constexpr int kOwedReplyMs = 2000;

// Waits (as an exchange) for the reply a timed-out exchange was owed, and drops it: what arrives
// within the window belongs to that exchange, not to the one about to be written.
void ResyncSerialLine() {
  SerialLinkState& s = Serial();
  s.OwedReply = false;
  const qint64 left = s.OwedUntilMs - Clock().NowMs();
  // Bytes that came after the time-out, while nobody waited, were that reply.
  if (left > 0 && s.Chunks == s.OwedChunks) {
    const bool held = s.InputHeld;
    s.InputHeld = false;
    const std::int16_t mode = s.ReceiveMode;  // the mode of the exchange about to be written
    s.ReceiveMode = s.OwedMode;
    s.ReplyText.clear();
    s.ReplyStarted = false;
    s.ReplyFailed = false;
    s.PrefixCount = 0;
    s.AwaitingReply = true;
    MSComm1().TakeInput();
    Clock().WaitUntil([&] { return !s.AwaitingReply || s.ReplyFailed || !MSComm1().PortOpen(); },
                      static_cast<int>((left + kTickMs - 1) / kTickMs));
    s.AwaitingReply = false;
    s.ReceiveMode = mode;
    s.InputHeld = held;
  }
  MSComm1().DiscardInput();
}

// True when the far end of the line has hung up: a read then ends the input, and the system's error
// text is whatever an earlier call left.
bool FarEndHungUp(const QSerialPort& port) {
  pollfd p{static_cast<int>(port.handle()), 0, 0};
  return ::poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
}

// Stores data(from ..) at ReceivePosition onwards and appends its characters to ReplyText; bytes
// that would fall past the buffer are dropped. True when any was dropped.
bool StoreChunk(SerialLinkState& s, const QByteArray& data, qsizetype from) {
  bool dropped = false;
  for (qsizetype k = from; k < data.size(); ++k) {
    const qsizetype at = static_cast<qsizetype>(s.ReceivePosition) + (k - from);
    if (at < kReceiveBufferSize) {
      const auto byte = static_cast<std::uint8_t>(data[k]);
      s.ReceiveBuffer[static_cast<size_t>(at)] = byte;
      s.ReplyText.append(QChar(char16_t(byte)));
    } else {
      dropped = true;
    }
  }
  // Never past the buffer's end, however long a peer keeps sending.
  s.ReceivePosition = static_cast<std::int32_t>(
      std::min<qsizetype>(static_cast<qsizetype>(s.ReceivePosition) + (data.size() - from), kReceiveBufferSize));
  return dropped;
}

void StartReplyOnFirstChunk(SerialLinkState& s) {
  if (s.ReplyStarted) return;
  s.ReplyStarted = true;
  s.ExpectedLength = 0;
  s.ReceivedCount = 0;
  s.ReceivePosition = 0;
  s.PrefixCount = 0;
}

void ChunkArrived(SerialLinkState& s, qsizetype n) {
  s.ReceivedCount = static_cast<std::int32_t>(
      std::min<qint64>(static_cast<qint64>(s.ReceivedCount) + n, std::numeric_limits<std::int32_t>::max()));
  s.SerialTicks = 0;
  ++s.Chunks;
}

}  // namespace

SerialPortControl::SerialPortControl() {
  connect(&port_, &QSerialPort::readyRead, this, [this] {
    if (!Serial().InputHeld) TakeInput();
  });
  connect(&port_, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    // Qt reports no line-state changes. A read failure or a vanished device (the far end hung up,
    // an adapter pulled) repeats on every poll of the port: the port closes and it is said once.
    if (e == QSerialPort::ReadError || e == QSerialPort::ResourceError) {
      if (!port_.isOpen()) return;
      const QString error = FarEndHungUp(port_) ? QString() : port_.errorString();
      port_.clearError();
      port_.close();
      emit HangUp(writing_, error);
      return;
    }
    if (e == QSerialPort::UnknownError) emit OnComm(0, {});
  });
}

QString SerialPortControl::DeviceFor(int n) {
  return GetSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM%1_Device").arg(n),
                    QStringLiteral("/dev/ttyS%1").arg(n - 1));
}

bool SerialPortControl::Open(QString* error) {
  const QStringList parts = Settings.split(u',');
  bool ok = parts.size() == 4;
  const int baud = ok ? parts[0].toInt(&ok) : 0;
  if (!ok || baud <= 0 || parts[1] != u"n" || parts[2] != u"8" || parts[3] != u"1") {
    *error = QStringLiteral("Invalid settings \"%1\"").arg(Settings);
    return false;
  }
  if (CommPort < 1) {
    *error = QStringLiteral("Invalid port number");
    return false;
  }
  port_.setPortName(DeviceFor(CommPort));
  if (!port_.open(QIODevice::ReadWrite)) {
    *error = port_.errorString();
    return false;
  }
  const bool set = port_.setBaudRate(baud) && port_.setDataBits(QSerialPort::Data8) &&
                   port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                   port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!set) {
    *error = port_.errorString();
    port_.close();
    return false;
  }
  return true;
}

void SerialPortControl::Close() {
  if (port_.isOpen()) port_.close();
}

bool SerialPortControl::Output(const QByteArray& bytes, QString* error) {
  const QScopedValueRollback<bool> writing(writing_, true);
  error->clear();
  if (!port_.isOpen() || port_.write(bytes) != bytes.size()) {
    if (port_.isOpen() && port_.error() != QSerialPort::NoError) *error = port_.errorString();
    return false;
  }
  // The bytes go to the device before the caller's pause starts (flush alone does not wait), so a
  // failing device is known at once.
  port_.flush();
  while (port_.isOpen() && port_.bytesToWrite() > 0 && port_.waitForBytesWritten(kWriteWaitMs)) {
  }
  if (port_.isOpen() && port_.bytesToWrite() > 0 && port_.error() == QSerialPort::NoError) return false;
  if (!port_.isOpen() || port_.error() == QSerialPort::WriteError || port_.error() == QSerialPort::ResourceError) {
    if (!port_.isOpen()) return false;
    *error = port_.errorString();
    port_.clearError();
    return false;
  }
  return true;
}

void SerialPortControl::TakeInput() {
  if (!port_.isOpen()) return;
  const QByteArray data = port_.readAll();
  if (!data.isEmpty()) emit OnComm(2, data);
}

void SerialPortControl::DiscardInput() {
  if (!port_.isOpen()) return;
  port_.readAll();
  port_.clear(QSerialPort::Input);
}

SerialLinkState& Serial() {
  static SerialLinkState state;
  return state;
}

SerialPortControl& MSComm1() {
  SerialLinkState& s = Serial();
  if (!s.MSComm1) {
    s.MSComm1 = new SerialPortControl;
    QObject::connect(s.MSComm1, &SerialPortControl::OnComm, s.MSComm1,
                     [](int event, const QByteArray& data) { SerialCommEvent(event, data); });
    QObject::connect(s.MSComm1, &SerialPortControl::HangUp, s.MSComm1, &SerialHangUp);
    s.CommTimer = new QTimer(s.MSComm1);
    s.CommTimer->setInterval(2000);
    s.CommTimer->setTimerType(Qt::PreciseTimer);  // its 2 s count from the first event, not restarted
    QObject::connect(s.CommTimer, &QTimer::timeout, s.CommTimer, [] {
      PostToWindow([] { emit LinkEvents::Instance().statusText(QStringLiteral("Status: ")); });
      Serial().CommTimer->stop();
    });
  }
  return *s.MSComm1;
}

QString SerialSettingsText(const QString& baudRate) {
  // Only blanks are removed around the rate; a tab or a line feed stays part of the text.
  qsizetype first = 0;
  qsizetype last = baudRate.size();
  while (first < last && baudRate[first] == u' ') ++first;
  while (last > first && baudRate[last - 1] == u' ') --last;
  return baudRate.mid(first, last - first) + QStringLiteral(",n,8,1");
}

int SerialPauseMs(const QString& baudRate, int length) {
  const double baud = LeadingNumber(baudRate);
  // A baud rate that reads as 0 would divide by zero: the shortest pause stands in for it.
  double t = baud > 0 ? 30000.0 / baud : 3.0;
  if (t < 3) t = 3;
  return static_cast<int>(std::nearbyint(t * (length + 1)));  // halves to the even integer
}

QString CommEventText(int event) {
  switch (event) {
    case 3: return QStringLiteral("Change in CTS Detected");
    case 4: return QStringLiteral("Change in DSR Detected");
    case 5: return QStringLiteral("Change in CD Detected");
    case 6: return QStringLiteral("The Phone is Ringing");
    case 7: return QStringLiteral("End of File Detected");
    case 1001: return QStringLiteral("Break Received");
    case 1002: return QStringLiteral("CTS Timeout");
    case 1003: return QStringLiteral("DSR Timeout");
    case 1004: return QStringLiteral("Framing Error");
    case 1006: return QStringLiteral("Overrun Error");
    case 1007: return QStringLiteral("Carrier Detect Timeout");
    case 1008: return QStringLiteral("Receive Buffer Overflow");
    case 1009: return QStringLiteral("Parity Error");
    case 1010: return QStringLiteral("Transmit Buffer Full");
    case 1011: return QStringLiteral("Error retrieving DCB");
    default: return QStringLiteral("Unknown error or event");
  }
}

void OpenSerialPort() {
  SerialPortControl& port = MSComm1();
  port.Close();
  port.Settings = SerialSettingsText(Link().BaudRate);
  port.CommPort = Link().ComPort;
  port.Handshaking = 0;
  QString error;
  if (!port.Open(&error)) {
    ShowMessage(WithSystemText(Strings().MessageTexts[MsgInvalidPort], error), Strings().MessageTexts[MsgRs232InitTitle],
                MsgButtons::Ok, MsgIcon::Exclamation);
    Link().PortReady = false;
  }
}

LinkResult SerialWrite(const QString& cmd, bool replyFollows) {
  LinkState& link = Link();
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  SerialPortControl& port = MSComm1();
  if (Serial().OwedReply) ResyncSerialLine();
  ResetSerialReply();
  // Whatever is still waiting belongs to an earlier reply: it must not become this one's start.
  port.DiscardInput();
  SerialLinkState& s = Serial();
  // Each write starts on a clean line: a reply still awaited from an earlier exchange is not this
  // one's, and a command awaits none.
  s.AwaitingReply = replyFollows;
  if (replyFollows) s.SerialTicks = 0;
  QString error;
  if (!port.Output(cmd.toLatin1() + '\n', &error)) {
    // A hang-up found while writing has been reported already, and the link is down.
    if (!link.Connected && !link.Connecting) return LinkDownResult();
    ShowMessage(WithSystemText(Strings().MessageTexts[MsgSerialSendFailed], error), Strings().MessageTexts[MsgRs232SendTitle],
                MsgButtons::Ok, MsgIcon::Exclamation);
    if (link.Connected) MarkDisconnected(true);
    return {LinkFault::LinkDown, true};
  }
  const int pauseMs = SerialPauseMs(link.BaudRate, static_cast<int>(cmd.size()));
  // A query's reply is taken as it comes, during the pause too.
  if (replyFollows) Clock().Sleep(pauseMs);
  else PauseLine(pauseMs);
  return {};
}

void ResetSerialReply() {
  SerialLinkState& s = Serial();
  s.ReplyText.clear();
  s.ReplyStarted = false;
  s.ReplyFailed = false;
  s.PrefixCount = 0;
}

void PauseLine(int ms) {
  if (ms <= 0) return;
  SerialLinkState& s = Serial();
  const bool held = s.InputHeld;
  s.InputHeld = true;
  Clock().Sleep(ms);
  s.InputHeld = held;
}

LinkResult WaitSerialReply(int tickLimit) {
  SerialLinkState& s = Serial();
  const bool held = s.InputHeld;
  s.InputHeld = false;
  MSComm1().TakeInput();  // what came during the pause before this wait
  while (s.AwaitingReply && !s.ReplyFailed && s.SerialTicks < tickLimit) {
    const std::uint64_t seen = s.Chunks;
    const bool woke = Clock().WaitUntil(
        [&] { return !s.AwaitingReply || s.ReplyFailed || s.Chunks != seen; }, 1);
    if (!woke) ++s.SerialTicks;
  }
  s.InputHeld = held;
  if (!s.AwaitingReply && !s.ReplyFailed) return {};
  if (!MSComm1().PortOpen()) return LinkDownResult();  // the line hung up (and said so)
  // The reply may still come: it must not become the next exchange's.
  s.OwedReply = true;
  s.OwedUntilMs = Clock().NowMs() + kOwedReplyMs;
  s.OwedMode = s.ReceiveMode;
  s.OwedChunks = s.Chunks;
  if (!s.ReplyStarted) return {LinkFault::TimedOut};
  const bool shortBlock = !s.ReplyFailed && s.ReceiveMode == -1 && s.ReceivedCount < s.ExpectedLength + 4;
  return {shortBlock ? LinkFault::ShortBlock : LinkFault::BadReply};
}

QString SerialWaitReply() {
  QString reply;
  SerialWaitReply(reply);
  return reply;
}

LinkResult SerialWaitReply(QString& reply) {
  reply.clear();
  const LinkState& link = Link();
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  SerialLinkState& s = Serial();
  s.SerialTicks = 0;
  const LinkResult r = WaitSerialReply(kTextReplyTicks);
  if (r) reply = s.ReplyText;
  return r;
}

void SerialHangUp(bool whileWriting, const QString& systemError) {
  SerialLinkState& s = Serial();
  const bool waiting = s.AwaitingReply;
  // Every wait for a reply ends now.
  if (s.AwaitingReply) s.ReplyFailed = true;
  s.OwedReply = false;
  Clock().Notify();
  WithLinkState([whileWriting, waiting, systemError] {
    LinkState& link = Link();
    if (!link.Connected) {
      link.PortReady = false;  // a connection attempt reports its own failed exchange
      return;
    }
    MarkDisconnected(true);
    const auto& texts = Strings().MessageTexts;
    const int what = whileWriting ? MsgSerialLostSending : waiting ? MsgSerialLostWaiting : MsgSerialLost;
    ShowMessage(WithSystemText(texts[what], systemError), texts[whileWriting ? MsgRs232SendTitle : MsgRs232ReadTitle],
                MsgButtons::Ok, MsgIcon::Exclamation);
  });
}

void SerialCommEvent(int event, const QByteArray& data) {
  if (event == 2) {
    if (Serial().ReceiveMode == -1) SerialReceiveBinary(data);
    else SerialReceiveText(data);
    Clock().Notify();
    return;
  }
  if (event == 1) return;
  const QString text = QStringLiteral("Status: ") + CommEventText(event);
  PostToWindow([text] { emit LinkEvents::Instance().statusText(text); });
  MSComm1();
  // Switching on a timer that is already on does not start its 2 s again.
  if (!Serial().CommTimer->isActive()) Serial().CommTimer->start();
}

void SerialReceiveText(const QByteArray& data) {
  SerialLinkState& s = Serial();
  StartReplyOnFirstChunk(s);
  const qsizetype before = s.ReplyText.size();  // holds no line feed: each one ends the text
  const bool dropped = StoreChunk(s, data, 0);
  ChunkArrived(s, data.size());
  const qsizetype lf = s.ReplyText.indexOf(u'\n', before);
  if (lf >= 0) {
    s.AwaitingReply = false;
    s.ReplyText.truncate(lf);
    --s.ReceivedCount;
  } else if (dropped && s.AwaitingReply) {
    // A line longer than the receive buffer: the read fails instead of running past it.
    s.ReplyFailed = true;
  }
}

void SerialReceiveBinary(const QByteArray& data) {
  SerialLinkState& s = Serial();
  StartReplyOnFirstChunk(s);
  qsizetype i = 0;
  // The length prefix may come in more than one chunk.
  while (s.PrefixCount < 4 && i < data.size()) s.Prefix[static_cast<size_t>(s.PrefixCount++)] = static_cast<std::uint8_t>(data[i++]);
  if (s.PrefixCount == 4 && s.ReceivedCount < 4) {
    s.ExpectedLength = s.Prefix[0] + 256.0 * s.Prefix[1] + 65536.0 * s.Prefix[2] + 16777216.0 * s.Prefix[3];
    // A block the receive buffer cannot hold is a failed read.
    if (s.ExpectedLength > kReceiveBufferSize && s.AwaitingReply) s.ReplyFailed = true;
  }
  StoreChunk(s, data, i);
  ChunkArrived(s, data.size());
  // Complete when the count reaches exactly 4 + N: a chunk that carries bytes beyond the block
  // leaves it incomplete, and the wait ends by its tick limit.
  if (s.PrefixCount == 4 && !s.ReplyFailed && s.ReceivedCount == s.ExpectedLength + 4 && s.AwaitingReply) {
    s.AwaitingReply = false;
  }
}

void BeginSerialBlock() {
  SerialLinkState& s = Serial();
  s.AwaitingReply = true;
  s.ReceiveMode = -1;
  s.SerialTicks = 0;
}

std::span<const std::uint8_t> SerialBlockPayload() {
  const SerialLinkState& s = Serial();
  if (s.AwaitingReply || s.ReplyFailed || !s.ReplyStarted || s.PrefixCount < 4) return {};
  const size_t n = static_cast<size_t>(std::clamp(s.ExpectedLength, 0.0, double(kReceiveBufferSize)));
  return {s.ReceiveBuffer.data(), n};
}

LinkResult ReadSerialBlock(QByteArray& payload, int tickLimit) {
  BeginSerialBlock();
  const LinkResult r = WaitSerialReply(tickLimit);
  if (!r) return r;
  const auto p = SerialBlockPayload();
  payload = QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size()));
  return r;
}

}  // namespace tv
