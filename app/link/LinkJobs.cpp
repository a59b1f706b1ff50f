#include "link/LinkJobs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <deque>
#include <memory>
#include <semaphore>

#include "core/JobFiber.h"
#include "core/ProgramClock.h"
#include "link/LinkState.h"
#include "link/LinkThread.h"
#include "core/UiService.h"
#include "model/TransferState.h"
#include "text/StringRES.h"
#include "text/TransferRefusal.h"

namespace tv {
namespace {

// The link a job talks on, as it was when the job was queued.
struct LinkTarget {
  int ScopeIOType = 0;
  int ComPort = 0;
  QString BaudRate;
  int GpibAddress = 0;
  int UsbDeviceIndex = 0;
};

LinkTarget TargetNow() {
  const LinkState& l = Link();
  return {l.ScopeIOType, l.ComPort, l.BaudRate, l.GpibAddress, l.UsbDeviceIndex};
}

struct Job {
  QPointer<QObject> context;
  bool hasContext = false;
  std::function<void()> body;
  LinkTarget target;
  std::unique_ptr<JobFiber> fiber;  // with a link thread: the body's own stack
};

struct Queue {
  std::deque<std::unique_ptr<Job>> waiting;
  std::unique_ptr<Job> running;
  bool pumping = false;
};

Queue& Jobs() {
  static Queue q;
  return q;
}

// One exchange handed to the link thread: the link state it works on, what it raises for the
// window, and whether it has ended.
struct Handover {
  const std::function<void()>* exchange = nullptr;
  LinkState state;
  WindowActions actions;
};

void Pump();

// The running job's exchange has ended: it goes on from where it waited.
void ResumeRunning() {
  Queue& q = Jobs();
  if (!q.running || !q.running->fiber) return;
  if (!q.running->fiber->Resume()) return;  // it waits for its next exchange
  q.running.reset();
  Pump();
}

// Starts the jobs in turn while none runs: each runs to its end, or to its first exchange on the
// link thread (it goes on from ResumeRunning).
void Pump() {
  Queue& q = Jobs();
  if (q.pumping) return;
  q.pumping = true;
  while (!q.running && !q.waiting.empty()) {
    std::unique_ptr<Job> job = std::move(q.waiting.front());
    q.waiting.pop_front();
    if (job->hasContext && !job->context) continue;  // its window went meanwhile
    q.running = std::move(job);
    Job& j = *q.running;
    if (LinkOnThread()) {
      j.fiber = std::make_unique<JobFiber>([&j] { j.body(); });
      if (!j.fiber->Resume()) break;
    } else {
      j.body();
    }
    q.running.reset();
  }
  q.pumping = false;
}

void RunHandover(Handover& h) {
  UseLinkState(&h.state);
  CollectWindowActions(&h.actions);
  (*h.exchange)();
  CollectWindowActions(nullptr);
  UseLinkState(nullptr);
}

// The exchange's outcome becomes the window's: its link state, then its boxes and signals.
void TakeHandover(Handover& h) {
  TakeExchangeState(h.state);
  for (auto& action : h.actions) action();
}

void Enqueue(QObject* context, std::function<void()> body) {
  auto job = std::make_unique<Job>();
  job->context = context;
  job->hasContext = context != nullptr;
  job->body = std::move(body);
  job->target = TargetNow();
  Jobs().waiting.push_back(std::move(job));
  Pump();
}

}  // namespace

void QueueJob(QObject* context, std::function<void()> body) {
  if (Link().Closing) return;
  Enqueue(context, std::move(body));
}

void QueueLastJob(std::function<void()> body) { Enqueue(nullptr, std::move(body)); }

bool JobRunning() { return Jobs().running != nullptr; }

bool JobsPending() { return JobRunning() || !Jobs().waiting.empty(); }

void DropQueuedJobs() { Jobs().waiting.clear(); }

bool RefusedWhileJobsPending() {
  if (RefusedDuringTransfer()) return true;
  if (!JobsPending()) return false;
  ShowNotice(Strings().MessageTexts[MsgTransferRunning], QStringLiteral("Tellovance"));
  return true;
}

bool LinkOnThread() { return LinkThreadStarted() && &Clock() == &RealClock(); }

void RunExchange(const std::function<void()>& exchange) {
  if (!LinkOnThread() || OnLinkThread()) {
    exchange();
    return;
  }
  auto h = std::make_shared<Handover>();
  h->exchange = &exchange;
  h->state = Link();
  Queue& q = Jobs();
  JobFiber* fiber = JobFiber::Current();
  const bool inJob = fiber && q.running && q.running->fiber.get() == fiber;
  if (inJob) {
    const LinkTarget& t = q.running->target;
    h->state.ScopeIOType = t.ScopeIOType;
    h->state.ComPort = t.ComPort;
    h->state.BaudRate = t.BaudRate;
    h->state.GpibAddress = t.GpibAddress;
    h->state.UsbDeviceIndex = t.UsbDeviceIndex;
    PostToLinkThread([h] {
      RunHandover(*h);
      PostToWindow(&ResumeRunning);
    });
    JobFiber::Suspend();
  } else {
    // Outside a job (a test driving the link directly): the caller waits, and nothing else meets
    // the line meanwhile since every job's exchange goes through the same thread.
    std::binary_semaphore done(0);
    PostToLinkThread([h, &done] {
      RunHandover(*h);
      done.release();
    });
    done.acquire();
  }
  TakeHandover(*h);
}

}  // namespace tv
