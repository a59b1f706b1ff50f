#include "link/VQ4400Cmd.h"

#include <QCoreApplication>
#include <cmath>
#include <utility>
#include <vector>

#include "model/ControllerSettings.h"
#include "core/ProgramClock.h"
#include "link/LinkThread.h"
#include "link/RS232Func.h"
#include "link/USB_FUNC.h"
#include "core/UiService.h"
#include "link/VQ4400Commands.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

constexpr int kRs232 = 2;
constexpr int kCommandPauseMs = 100;
const QString kMaker = QStringLiteral("VEXAL TECHNOLOGIES");

// What waits for the last job.
std::vector<std::function<void()>>& AfterClose() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

// One command and the pause after it, as one exchange (link thread).
LinkResult WriteCommand(const QString& cmd) {
  const LinkResult written = Link().ScopeIOType == kRs232 ? SerialWrite(cmd) : UsbWrite(cmd);
  PauseLine(kCommandPauseMs);
  return written;
}

// A failed exchange after which the link is down: the lost link is what failed.
LinkResult Settled(const LinkResult& r) {
  const LinkState& link = Link();
  if (r || link.Connected || link.Connecting || r.fault == LinkFault::LinkDown) return r;
  return {LinkFault::LinkDown, r.told || link.DownTold};
}

// A write that failed has said so; the read after it only found the link down.
LinkResult ExchangeResult(const LinkResult& written, const LinkResult& read) {
  return Settled(!read && !written ? written : read);
}

// A query with the line free: its write, then its reply.
LinkResult AskNow(const QString& query, QString& reply) {
  LinkState& link = Link();
  reply.clear();
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  link.ReadTolerance = true;
  LinkResult written, read;
  if (link.ScopeIOType == kRs232) {
    Serial().ReceiveMode = 0;
    written = SerialWrite(query, true);
    read = SerialWaitReply(reply);
  } else {
    written = UsbWrite(query);
    read = written ? UsbReadText(reply) : written;
  }
  return ExchangeResult(written, read);
}

// A query whose reply is a binary block, with the line free: its write, the pause after it, and
// its block, as one exchange.
LinkResult AskBlockNow(const QString& query, QByteArray& bytes, int serialTicks, const std::function<void()>& awaiting) {
  LinkState& link = Link();
  bytes.clear();
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  LinkResult written, read;
  if (link.ScopeIOType == kRs232) {
    // The block is taken as it comes, during the pause after the query too.
    Serial().ReceiveMode = -1;
    written = SerialWrite(query, true);
    if (written) {
      Clock().Sleep(kCommandPauseMs);
      if (awaiting) PostToWindow(awaiting);
      Serial().SerialTicks = 0;
      read = WaitSerialReply(serialTicks);
      if (read) {
        const auto p = SerialBlockPayload();
        bytes = QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size()));
      }
    } else {
      Serial().AwaitingReply = false;
      PauseLine(kCommandPauseMs);
      read = written;
    }
  } else {
    written = UsbWrite(query);
    if (!written) {
      PauseLine(kCommandPauseMs);
      read = written;
    } else if (link.ScopeIOType == 0) {
      PauseLine(kCommandPauseMs);
      if (awaiting) PostToWindow(awaiting);
      read = UsbReadReply(bytes);
    } else {
      // Another link type reads no block; the query went out as a command.
      PauseLine(kCommandPauseMs);
      read = {LinkFault::TimedOut};
    }
  }
  return ExchangeResult(written, read);
}

void PostLater(std::function<void()> action) {
  if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
  else action();
}

void ShowDeviceNotFound() {
  ShowMessage(Strings().MessageTexts[3], Strings().MessageTexts[4], MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

std::uint8_t BandwidthClassOf(const QString& modelName) {
  const double n = std::nearbyint(LeadingNumber(modelName.mid(3, 2)));
  if (n == 2) return 0;
  if (n == 4) return 1;
  if (n == 6) return 2;
  if (n == 10) return 3;
  if (n == 20) return 4;
  return 5;
}

void LinkPause(int ms) {
  if (ms > 0) RunExchange([ms] { PauseLine(ms); });
}

LinkResult SendCommand(const QString& cmd) {
  if (Link().Closed) return LinkDownResult();
  LinkResult r;
  RunExchange([&] { r = WriteCommand(cmd); });
  return r;
}

QString QueryCommand(const QString& query) {
  QString reply;
  QueryReply(query, reply);
  return reply;
}

LinkResult QueryReply(const QString& query, QString& reply) {
  reply.clear();
  if (Link().Closed) return LinkDownResult();
  LinkResult r;
  RunExchange([&] { r = AskNow(query, reply); });
  return r;
}

LinkResult QueryBlock(const QString& query, QByteArray& bytes, int serialTicks, const std::function<void()>& awaiting) {
  bytes.clear();
  if (Link().Closed) return LinkDownResult();
  LinkResult r;
  RunExchange([&] { r = AskBlockNow(query, bytes, serialTicks, awaiting); });
  return r;
}

LcdImageRead ReadLcdImage(QByteArray& image, bool quietTimeOut) {
  LcdImageRead r;
  const LinkState& link = Link();
  if ((!link.Connected && !link.Connecting) || link.ScopeIOType != 0 || link.Closed) return r;
  if (image.size() < kLcdImageSize) image.resize(kLcdImageSize);
  RunExchange([&] {
    // ":HARDCOPY" is a command of its own; from ":LCD:DATA?" to the end of its block nothing else
    // is written. Both commands pause as SendCommand does; the block's pause is its reply's.
    WriteCommand(QStringLiteral(":HARDCOPY"));
    if (!Link().Connected && !Link().Connecting) return;
    if (!UsbWrite(QStringLiteral(":LCD:DATA?"))) return;
    PauseLine(kCommandPauseMs);
    const UsbBlockRead block = UsbReadBlock(image, quietTimeOut);
    r.ok = block.ok;
    r.count = block.count;
    r.timedOut = block.timedOut;
  });
  return r;
}

void ConnectScope() {
  LinkState& link = Link();
  if (link.Connecting || link.Closed) return;
  link.Connecting = true;
  link.DownTold = false;  // a failed attempt reports itself
  RunExchange([] {
    Link().PortReady = true;
    if (Link().ScopeIOType == kRs232) OpenSerialPort();
    else OpenUsbDevice();
  });

  bool accepted = false;
  if (link.PortReady) {
    SendCommand(QString::fromLatin1(cmd::kKeyLockEnable));
    const QString reply = QueryCommand(QString::fromLatin1(cmd::kIdentityQuery));
    link.IdentityReply = reply;
    // The maker is the text before the first comma; a reply without a comma has none.
    const qsizetype first = reply.indexOf(u',');
    if (first < 0 || reply.left(first) != kMaker) {
      ShowDeviceNotFound();
    } else {
      const qsizetype second = reply.indexOf(u',', first + 1);
      link.ModelName = second < 0 ? kMaker : reply.mid(first + 1, second - first - 1);
      SetLaPresent(false);
      link.EModel = link.ModelName.endsWith(u'E') ? 1 : 0;
      link.BandwidthClass = BandwidthClassOf(link.ModelName);
      if (link.EModel == 1) {
        link.WaveByteOffset = 25;
        accepted = true;
      } else {
        ShowDeviceNotFound();
      }
    }
  }

  if (accepted) {
    link.Connected = true;
    emit LinkEvents::Instance().connectionChanged(true);
    ControllerSettings().MathDisplay =
        OnOffLabel(CutAtLineFeed(QueryCommand(QString::fromLatin1(cmd::kMathDisplayQuery))));
  } else {
    link.Connected = false;
    emit LinkEvents::Instance().connectionChanged(false);
    ControllerSettings().MathDisplay = Strings().StateWords[OffWord];
  }
  link.Connecting = false;
}

void DisconnectScope() {
  if (Link().Closed) return;
  if (Link().Connected) SendCommand(QString::fromLatin1(cmd::kKeyLockDisable));
  MarkDisconnected();
}

void CloseLink(std::function<void()> closed) {
  LinkState& link = Link();
  if (!link.Closing) {
    link.Closing = true;  // nothing new starts; the running job ends as it would
    DropQueuedJobs();
    QueueLastJob([] {
      RunExchange([] {
        if (Link().Connected) WriteCommand(QString::fromLatin1(cmd::kKeyLockDisable));
      });
      Link().Closed = true;
      // From the event loop, once this job has ended.
      for (auto& then : std::exchange(AfterClose(), {})) PostLater(std::move(then));
    });
  }
  if (!closed) return;
  if (Link().Closed) closed();
  else AfterClose().push_back(std::move(closed));
}

bool LinkClosed() { return Link().Closed; }

void FinishLink() {
  CloseLink();
  Clock().RunUntil(&LinkClosed);
  StopLinkThread();
}

bool IsColorModel() {
  if (!Link().PortReady) return false;
  const QString reply = QueryCommand(QString::fromLatin1(cmd::kIdentityQuery));
  return reply.size() >= 26 && reply[25] == u'C';
}

QString IdentityText(const QString& text) { return text; }

}  // namespace tv
