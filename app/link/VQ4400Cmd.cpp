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

// The outcome of a queued command or query, for the caller that waits for its turn.
struct Ticket {
  bool done = false;
  LinkResult result{};
  QString reply{};
  QByteArray block{};
};

struct QueuedExchange {
  enum Kind { Command, Query, Block, Connect, Disconnect } kind;
  QString text{};
  std::shared_ptr<Ticket> ticket{};     // Command, Query and Block: their caller waits for it
  int serialTicks = 0;                  // Block: the silence that ends its wait over RS-232
  std::function<void()> awaiting{};     // Block: called when its reply is awaited
};

struct QueuedAction {
  QPointer<QObject> context;
  std::function<void()> action;
};

struct LinkQueue {
  std::deque<QueuedExchange> entries;
  std::deque<QueuedAction> actions;
  std::deque<QueuedAction> afterExchange;  // run as soon as no exchange is pending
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

// What keeps the line from the next exchange while one is pending.
enum class Hold {
  None,   // nothing: the pending exchange only waits for its caller to pick up what it brought
  Pause,  // the pause after its command is not over
  Reply,  // its reply has not come in whole (RS-232) or not been read (USB)
  Call,   // a USB library call is under way: it returns only once its caller's frame goes on
};

Hold LineHold() {
  const LinkState& link = Link();
  if (!link.ExchangePending) return Hold::None;
  if (link.ScopeIOType != kRs232 && UsbLibraryCallUnderWay()) return Hold::Call;
  if (Clock().NowMs() < link.PauseUntilMs) return Hold::Pause;
  if (link.ScopeIOType == kRs232 ? Serial().AwaitingReply : UsbCallPending()) return Hold::Reply;
  return Hold::None;
}

bool LineFree() { return LineHold() == Hold::None; }

void ScheduleDrain() {
  LinkQueue& q = Queue();
  if ((q.entries.empty() && q.actions.empty() && q.afterExchange.empty()) || q.drainScheduled) return;
  q.drainScheduled = true;
  if (!QCoreApplication::instance()) {
    Drain(true);
    return;
  }
  // From the event loop, never from the frame of the exchange that just ended.
  QTimer::singleShot(0, QCoreApplication::instance(), [] { Drain(true); });
}

void Enqueue(QueuedExchange e) {
  if (Link().Closing) return;
  Queue().entries.push_back(std::move(e));
  ScheduleDrain();
}

LinkResult WriteCommand(const QString& cmd);
LinkResult AskNow(const QString& query, QString& reply);
LinkResult AskBlockNow(const QString& query, QByteArray& bytes, int serialTicks, const std::function<void()>& awaiting);

void RunExchange(QueuedExchange& e) {
  switch (e.kind) {
    case QueuedExchange::Command: e.ticket->result = WriteCommand(e.text); break;
    case QueuedExchange::Query: e.ticket->result = AskNow(e.text, e.ticket->reply); break;
    case QueuedExchange::Block:
      e.ticket->result = AskBlockNow(e.text, e.ticket->block, e.serialTicks, e.awaiting);
      break;
    case QueuedExchange::Connect: ConnectScope(); return;
    case QueuedExchange::Disconnect: DisconnectScope(); return;
  }
  e.ticket->done = true;
  Clock().Notify();
}

// Runs queued actions one after the other from the event loop while no exchange is pending.
void RunActions(std::deque<QueuedAction>& list) {
  LinkQueue& q = Queue();
  while (!list.empty() && !Link().ExchangePending) {
    QueuedAction a = std::move(list.front());
    list.pop_front();
    if (!a.context) continue;  // its window went meanwhile
    ++q.acting;
    a.action();
    --q.acting;
  }
}

// Works the queue off: the exchanges in the order issued, then (from the event loop, with no
// exchange pending anywhere) the actions, one after the other.
void Drain(bool runActions) {
  LinkQueue& q = Queue();
  if (runActions) q.drainScheduled = false;
  if (!LineFree() || q.draining > 0) return;  // the pending exchange's end schedules it again
  // A pending caller below us on the stack has yet to pick up its reply: its receive state is kept
  // aside and put back. Only that: what the queued exchanges leave on the line (a reply they are
  // still owed) stays for the exchanges after them.
  const bool pending = Link().ExchangePending;
  std::unique_ptr<SerialReplyState> kept;
  if (pending) kept = std::make_unique<SerialReplyState>(Serial());
  Link().ExchangePending = false;
  ++q.draining;
  while (!q.entries.empty()) {
    QueuedExchange e = std::move(q.entries.front());
    q.entries.pop_front();
    RunExchange(e);
  }
  --q.draining;
  Link().ExchangePending = pending;
  if (kept) static_cast<SerialReplyState&>(Serial()) = *kept;
  if (!runActions || pending) return;
  // A run's own next step goes first, whatever else waits; a user action never starts inside
  // another one's.
  RunActions(q.afterExchange);
  if (q.acting == 0) RunActions(q.actions);
}

// Queues a command or a query issued while an exchange is pending and waits, processing events,
// for its turn: once the pending exchange has done with the line (its pause over, its reply in),
// the queue is worked off from here, in the order issued. Over USB this wait reads the pending
// exchange's reply for it when it is ready, so the turn comes whatever the pending exchange is. A
// library call under way below cannot end while this caller waits: the call is refused at once
// (nothing is written). A turn that does not come within the reply time-outs of the exchanges
// ahead gives up and leaves the queue.
Ticket AwaitTurn(QueuedExchange e) {
  if (Link().Closing) return {true, LinkDownResult()};
  if (LineHold() == Hold::Call) return {true, {LinkFault::TimedOut}};
  auto ticket = std::make_shared<Ticket>();
  e.ticket = ticket;
  Queue().entries.push_back(std::move(e));
  ScheduleDrain();
  const int ahead = static_cast<int>(Queue().entries.size());
  const qint64 giveUp = Clock().NowMs() + static_cast<qint64>(100 + 40 * ahead) * kTickMs;
  const auto turn = [&] {
    if (!ticket->done) {
      DriveUsbReply();
      if (LineFree()) Drain(false);
    }
    return ticket->done;
  };
  const auto linkDown = [] { return !Link().Connected && !Link().Connecting; };
  while (!turn() && Clock().NowMs() < giveUp && LineHold() != Hold::Call && !linkDown()) {
    if (LineHold() == Hold::Pause) {
      Clock().Sleep(static_cast<int>(std::min(Link().PauseUntilMs, giveUp) - Clock().NowMs()));
    } else if (Link().ScopeIOType != kRs232) {
      Clock().PollUntil(turn, 1, kUsbPollIntervalMs);
    } else {
      Clock().WaitUntil(turn, 1);  // woken by every chunk that arrives
    }
  }
  if (!ticket->done) {
    std::erase_if(Queue().entries, [&](const QueuedExchange& q) { return q.ticket == ticket; });
    // The line went while this call waited: that is what failed it.
    return {true, linkDown() ? LinkDownResult() : LinkResult{LinkFault::TimedOut}};
  }
  return *ticket;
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

// A write that failed has said so; the read after it only found the link down.
LinkResult ExchangeResult(const LinkResult& written, const LinkResult& read) {
  return Settled(!read && !written ? written : read);
}

// A query with the line free: its write, then its reply.
LinkResult AskNow(const QString& query, QString& reply) {
  LinkState& link = Link();
  reply.clear();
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
  PendingExchange pending;
  LinkResult written, read;
  if (link.ScopeIOType == kRs232) {
    // The block is taken as it comes, during the pause after the query too.
    Serial().ReceiveMode = -1;
    written = SerialWrite(query, true);
    if (written) {
      link.PauseUntilMs = std::max(link.PauseUntilMs, Clock().NowMs() + kCommandPauseMs);
      Clock().Sleep(kCommandPauseMs);
      if (awaiting) awaiting();
      Serial().SerialTicks = 0;
      read = WaitSerialReply(serialTicks);
      if (read) {
        const auto p = SerialBlockPayload();
        bytes = QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size()));
      }
    } else {
      Serial().AwaitingReply = false;
      LinkPause(kCommandPauseMs);
      read = written;
    }
  } else {
    written = UsbWrite(query);
    if (!written) {
      LinkPause(kCommandPauseMs);
      read = written;
    } else if (link.ScopeIOType == 0) {
      read = UsbReadReply(bytes, Clock().NowMs() + kCommandPauseMs, awaiting);
    } else {
      // Another link type reads no block; the query went out as a command.
      LinkPause(kCommandPauseMs);
      read = {LinkFault::TimedOut};
    }
  }
  return ExchangeResult(written, read);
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
  SerialLinkState& s = Serial();
  const bool held = s.InputHeld;
  s.InputHeld = true;
  Clock().Sleep(ms);
  Serial().InputHeld = held;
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

bool AfterExchange(QObject* context, std::function<void()> action) {
  if (Link().Closing) return true;
  if (!Link().ExchangePending) return false;
  Queue().afterExchange.push_back({context, std::move(action)});
  ScheduleDrain();
  return true;
}

void CloseLink() {
  LinkState& link = Link();
  if (link.Closing) return;
  LinkQueue& q = Queue();
  q.entries.clear();
  q.actions.clear();
  q.afterExchange.clear();
  // Set first: what is issued during the last command's pause is dropped, so the unlock is last.
  link.Closing = true;
  if (link.Connected) WriteCommand(QString::fromLatin1(cmd::kKeyLockDisable));
}

LinkResult SendCommand(const QString& cmd) {
  if (Link().Closing) return LinkDownResult();
  if (MustQueue()) return AwaitTurn({QueuedExchange::Command, cmd}).result;
  return WriteCommand(cmd);
}

QString QueryCommand(const QString& query) {
  QString reply;
  QueryReply(query, reply);
  return reply;
}

LinkResult QueryReply(const QString& query, QString& reply) {
  reply.clear();
  if (Link().Closing) return LinkDownResult();
  if (!MustQueue()) return AskNow(query, reply);
  const Ticket t = AwaitTurn({QueuedExchange::Query, query});
  reply = t.reply;
  return t.result;
}

LinkResult QueryBlock(const QString& query, QByteArray& bytes, int serialTicks, const std::function<void()>& awaiting) {
  bytes.clear();
  if (Link().Closing) return LinkDownResult();
  if (!MustQueue()) return AskBlockNow(query, bytes, serialTicks, awaiting);
  const Ticket t = AwaitTurn({QueuedExchange::Block, query, nullptr, serialTicks, awaiting});
  bytes = t.block;
  return t.result;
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
