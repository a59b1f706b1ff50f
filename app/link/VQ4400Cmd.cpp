#include "link/VQ4400Cmd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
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

struct QueuedAction {
  QPointer<QObject> context;
  std::function<void()> action;
};

struct LinkQueue {
  std::deque<QueuedExchange> entries;
  std::deque<QueuedAction> actions;
  bool drainScheduled = false;
  int draining = 0;  // the queue is being worked off: the drain's own calls go straight through
  int acting = 0;    // a queued action runs: its own exchanges and actions go straight through
};

LinkQueue& Queue() {
  static LinkQueue q;
  return q;
}

void Drain(bool runActions);

// A call issued while an exchange is pending (from an event handled inside its wait) waits its
// turn in the queue. Otherwise the calls still waiting there were issued first: they go now,
// before it.
bool MustQueue() {
  if (Link().ExchangePending) return true;
  if (!Queue().entries.empty()) Drain(false);
  return false;
}

// The line may carry the next exchange: none is pending, or the pending one has done with the line
// and only waits for its caller to pick up what it brought: its pause is over and its RS-232 reply
// has arrived whole. A plain pause keeps the line until its caller goes on (the caller may read a
// reply next), and a USB call until its caller's frame ends it.
bool LineFree() {
  const LinkState& link = Link();
  if (!link.ExchangePending) return true;
  if (link.LineHeld > 0 || Clock().NowMs() < link.PauseUntilMs) return false;
  return link.ScopeIOType == kRs232 ? !Serial().AwaitingReply : !UsbCallPending();
}

// Whether a caller waiting (in an event handled inside the pending exchange) can ever see the line
// free: what keeps it below that caller ends only once the caller has returned.
bool TurnCanCome() {
  return Link().LineHeld == 0 && (Link().ScopeIOType == kRs232 || !UsbCallPending());
}

void ScheduleDrain() {
  LinkQueue& q = Queue();
  if ((q.entries.empty() && q.actions.empty()) || q.drainScheduled) return;
  q.drainScheduled = true;
  if (!QCoreApplication::instance()) {
    Drain(true);
    return;
  }
  // From the event loop, never from the frame of the exchange that just ended.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { Drain(true); });
}

void RunExchange(QueuedExchange& e) {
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

// Works the queue off: the exchanges in the order issued, then (from the event loop, with no
// exchange pending anywhere) the actions, one after the other.
void Drain(bool runActions) {
  LinkQueue& q = Queue();
  if (runActions) q.drainScheduled = false;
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
    RunExchange(e);
  }
  --q.draining;
  Link().ExchangePending = pending;
  if (kept) Serial() = *kept;
  if (!runActions || pending || q.acting > 0) return;
  while (!q.actions.empty() && !Link().ExchangePending) {
    QueuedAction a = std::move(q.actions.front());
    q.actions.pop_front();
    if (!a.context) continue;  // its window went meanwhile
    ++q.acting;
    a.action();
    --q.acting;
  }
}

void Enqueue(QueuedExchange e) {
  if (Link().Closing) return;
  Queue().entries.push_back(std::move(e));
  ScheduleDrain();
}

// Queues a query and waits (processing events) until the drain has answered it; the turn comes
// once the pending exchange has done with the line (its pause over, its reply in). Over USB a
// pending read ends only in the frame below this one, so the turn could never come: no reply. A
// turn that does not come within the reply time-outs of the exchanges ahead gives up and leaves
// the queue.
LinkResult QueuedQuery(const QString& query, QString& reply) {
  if (!TurnCanCome() || Link().Closing) return {LinkFault::TimedOut};
  auto ticket = std::make_shared<QueryTicket>();
  Enqueue({QueuedExchange::Query, query, ticket});
  const int ahead = static_cast<int>(Queue().entries.size());
  Clock().WaitUntil(
      [&] {
        if (!ticket->done && LineFree()) Drain(false);
        return ticket->done;
      },
      100 + 40 * ahead);
  if (!ticket->done) {
    std::erase_if(Queue().entries, [&](const QueuedExchange& e) { return e.ticket == ticket; });
    return {LinkFault::TimedOut};
  }
  reply = ticket->reply;
  return ticket->result;
}

// One command and the pause after it, as one exchange.
LinkResult WriteCommand(const QString& cmd) {
  PendingExchange pending;
  const LinkResult written = Link().ScopeIOType == kRs232 ? SerialWrite(cmd) : UsbWrite(cmd);
  LinkPause(kCommandPauseMs);
  return written;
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

int QueuedActions() { return static_cast<int>(Queue().actions.size()); }

void LinkPause(int ms) {
  if (ms <= 0) return;
  PendingExchange pending;
  LinkState& link = Link();
  link.PauseUntilMs = std::max(link.PauseUntilMs, Clock().NowMs() + ms);
  ++link.LineHeld;
  SerialLinkState& s = Serial();
  const bool held = s.InputHeld;
  s.InputHeld = true;
  Clock().Sleep(ms);
  Serial().InputHeld = held;
  --Link().LineHeld;
}

bool WhenLinkIdle(QObject* context, std::function<void()> action) {
  LinkQueue& q = Queue();
  if (Link().Closing) return true;  // nothing starts any more
  const bool othersWaiting = !q.actions.empty() && q.acting == 0;
  if (!Link().ExchangePending && !othersWaiting) return false;
  q.actions.push_back({context, std::move(action)});
  ScheduleDrain();
  return true;
}

void CloseLink() {
  LinkState& link = Link();
  if (link.Closing) return;
  LinkQueue& q = Queue();
  q.entries.clear();
  q.actions.clear();
  // Set first: what is issued during the last command's pause is dropped, so the unlock is last.
  link.Closing = true;
  if (link.Connected) WriteCommand(QString::fromLatin1(cmd::kKeyLockDisable));
}

LinkResult SendCommand(const QString& cmd) {
  if (Link().Closing) return LinkDownResult();
  if (MustQueue()) {
    Enqueue({QueuedExchange::Command, cmd, nullptr});  // written, with its pause, in its turn
    return {};
  }
  return WriteCommand(cmd);
}

QString QueryCommand(const QString& query) {
  QString reply;
  QueryReply(query, reply);
  return reply;
}

LinkResult QueryReply(const QString& query, QString& reply) {
  LinkState& link = Link();
  reply.clear();
  if (link.Closing) return LinkDownResult();
  if (MustQueue()) return QueuedQuery(query, reply);
  if (!link.Connected && !link.Connecting) return LinkDownResult();
  PendingExchange pending;
  link.ReadTolerance = true;
  LinkResult written, read;
  if (link.ScopeIOType == kRs232) {
    Serial().ReceiveMode = 0;
    written = SerialWrite(query, true);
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
  if (link.Connecting || link.Closing) return;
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
  if (Link().Closing) return;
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
