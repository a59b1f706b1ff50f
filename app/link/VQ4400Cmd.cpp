#include "link/VQ4400Cmd.h"

#include <QCoreApplication>
#include <QTimer>
#include <cmath>
#include <deque>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/ProgramClock.h"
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

// ---- The queue of calls issued while an exchange was pending ----------------------------------

struct QueryTicket {
  bool done = false;
  LinkResult result;
  QString reply;
};

struct QueuedExchange {
  enum Kind { Command, Query, Connect, Disconnect } kind;
  QString text;
  std::shared_ptr<QueryTicket> ticket;
};

struct LinkQueue {
  std::deque<QueuedExchange> entries;
  bool drainScheduled = false;
  int draining = 0;  // the queue is being worked off: the drain's own calls go straight through
};

LinkQueue& Queue() {
  static LinkQueue q;
  return q;
}

// A call must wait its turn while an exchange is pending (the call then comes from an event
// handled inside that exchange's wait), or while earlier calls still wait.
bool MustQueue() {
  const LinkQueue& q = Queue();
  return Link().ExchangePending || (!q.entries.empty() && q.draining == 0);
}

// The line may carry the next exchange: none is pending, or the pending one's RS-232 reply has
// arrived whole and only waits for its caller to pick it up.
bool LineFree() {
  return !Link().ExchangePending || (Link().ScopeIOType == kRs232 && !Serial().AwaitingReply);
}

void Drain();

void ScheduleDrain() {
  LinkQueue& q = Queue();
  if (q.entries.empty() || q.drainScheduled) return;
  q.drainScheduled = true;
  if (!QCoreApplication::instance()) {
    Drain();
    return;
  }
  // From the event loop, never from the frame of the exchange that just ended.
  QTimer::singleShot(0, QCoreApplication::instance(), &Drain);
}

void Drain() {
  LinkQueue& q = Queue();
  q.drainScheduled = false;
  if (!LineFree() || q.draining > 0) return;  // the pending exchange's end schedules it again
  // A pending caller below us on the stack has yet to read its reply: keep it aside.
  const bool pending = Link().ExchangePending;
  std::unique_ptr<SerialLinkState> kept;
  if (pending) kept = std::make_unique<SerialLinkState>(Serial());
  Link().ExchangePending = false;
  ++q.draining;
  while (!q.entries.empty()) {
    QueuedExchange e = std::move(q.entries.front());
    q.entries.pop_front();
    switch (e.kind) {
      case QueuedExchange::Command: SendCommand(e.text); break;
      case QueuedExchange::Query:
        e.ticket->result = QueryReply(e.text, e.ticket->reply);
        e.ticket->done = true;
        Clock().Notify();
        break;
      case QueuedExchange::Connect: ConnectScope(); break;
      case QueuedExchange::Disconnect: DisconnectScope(); break;
    }
  }
  --q.draining;
  Link().ExchangePending = pending;
  if (kept) Serial() = *kept;
}

void Enqueue(QueuedExchange e) {
  Queue().entries.push_back(std::move(e));
  ScheduleDrain();
}

// Queues a query and waits (processing events) until the drain has answered it. Over USB a
// pending exchange ends only in the frame below this one, so the turn could never come: no
// reply. Over RS-232 the turn comes as soon as the pending reply has arrived; a turn that does not
// come within the reply time-outs of the exchanges ahead gives up and leaves the queue.
LinkResult QueuedQuery(const QString& query, QString& reply) {
  if (Link().ExchangePending && Link().ScopeIOType != kRs232) return {LinkFault::TimedOut};
  auto ticket = std::make_shared<QueryTicket>();
  Enqueue({QueuedExchange::Query, query, ticket});
  const int ahead = static_cast<int>(Queue().entries.size());
  Clock().WaitUntil([&] { return ticket->done; }, 100 + 40 * ahead);
  if (!ticket->done) {
    std::erase_if(Queue().entries, [&](const QueuedExchange& e) { return e.ticket == ticket; });
    return {LinkFault::TimedOut};
  }
  reply = ticket->reply;
  return ticket->result;
}

// A failed exchange after which the link is down: the lost link is what failed.
LinkResult Settled(const LinkResult& r) {
  const LinkState& link = Link();
  if (r || link.Connected || link.Connecting || r.fault == LinkFault::LinkDown) return r;
  return {LinkFault::LinkDown, r.told || link.DownTold};
}

void ShowDeviceNotFound() {
  ShowMessage(Strings().MessageTexts[3], Strings().MessageTexts[4], MsgButtons::Ok, MsgIcon::Exclamation);
}

}  // namespace

LinkState& Link() {
  static LinkState state;
  return state;
}

LinkEvents& LinkEvents::Instance() {
  static LinkEvents events;
  return events;
}

std::uint8_t BandwidthClassOf(const QString& modelName) {
  const double n = std::nearbyint(LeadingNumber(modelName.mid(3, 2)));
  if (n == 2) return 0;
  if (n == 4) return 1;
  if (n == 6) return 2;
  if (n == 10) return 3;
  if (n == 20) return 4;
  return 5;
}

PendingExchange::~PendingExchange() {
  Link().ExchangePending = previous_;
  if (!previous_) ScheduleDrain();
}

void PendingReplyArrived() {
  if (Link().ExchangePending) ScheduleDrain();
}

int QueuedExchanges() { return static_cast<int>(Queue().entries.size()); }

LinkResult LinkDownResult() { return {LinkFault::LinkDown, Link().DownTold}; }

LinkResult SendCommand(const QString& cmd) {
  if (MustQueue()) {
    Enqueue({QueuedExchange::Command, cmd, nullptr});  // written, with its pause, in its turn
    return {};
  }
  const LinkResult written = Link().ScopeIOType == kRs232 ? SerialWrite(cmd) : UsbWrite(cmd);
  Clock().Sleep(kCommandPauseMs);
  return written;
}

QString QueryCommand(const QString& query) {
  QString reply;
  QueryReply(query, reply);
  return reply;
}

LinkResult QueryReply(const QString& query, QString& reply) {
  LinkState& link = Link();
  reply.clear();
  if (MustQueue()) return QueuedQuery(query, reply);
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  PendingExchange pending;
  link.ReadTolerance = true;
  LinkResult written, read;
  if (link.ScopeIOType == kRs232) {
    Serial().ReceiveMode = 0;
    written = SerialWrite(query);
    Serial().AwaitingReply = true;
    read = SerialWaitReply(reply);
  } else {
    written = UsbWrite(query);
    read = UsbReadText(reply);
  }
  // A write that failed has said so; the read after it only found the link down.
  return Settled(!read && !written ? written : read);
}

void ConnectScope() {
  LinkState& link = Link();
  // A connection attempt started from an event handled inside this one's waits would reset the
  // state under it.
  if (link.Connecting) return;
  // Inside another exchange the port must not be reopened under it: the connect waits its turn.
  if (MustQueue()) {
    Enqueue({QueuedExchange::Connect, {}, nullptr});
    return;
  }
  link.Connecting = true;
  link.DownTold = false;  // a failed attempt reports itself
  link.PortReady = true;
  if (link.ScopeIOType == kRs232) OpenSerialPort();
  else OpenUsbDevice();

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
  // Inside another exchange the unlock would be lost: the disconnect waits its turn.
  if (MustQueue()) {
    Enqueue({QueuedExchange::Disconnect, {}, nullptr});
    return;
  }
  if (Link().Connected) SendCommand(QString::fromLatin1(cmd::kKeyLockDisable));
  MarkDisconnected();
}

void MarkDisconnected(bool told) {
  Link().Connected = false;
  Link().DownTold = told;
  emit LinkEvents::Instance().connectionChanged(false);
}

void SetLaPresent(bool flag) {
  if (flag == Link().LaPresent) return;
  Link().LaPresent = flag;
  emit LinkEvents::Instance().laPresentChanged(flag);
}

bool IsColorModel() {
  if (!Link().PortReady) return false;
  const QString reply = QueryCommand(QString::fromLatin1(cmd::kIdentityQuery));
  return reply.size() >= 26 && reply[25] == u'C';
}

QString IdentityText(const QString& text) { return text; }

}  // namespace tv
