#pragma once
// The instrument's jobs. Every action that talks to the instrument (connect, disconnect, a key, a
// controller row, a transfer, an upload or download, a mirror frame, the last unlock) is one job in
// one queue, and the jobs run one at a time, in the order queued. Each exchange of a job (a command
// and its pause, a query and its reply, a block) runs on the link thread, which alone owns the
// serial port, the USB handle and the reply state; the job waits for it without holding up the
// window thread, which goes on with its event loop meanwhile.
//
// A job's own steps between two exchanges (storing a reply, filling a tree row, a box) run on the
// window thread, as any event handler does, so they touch the windows and the program's records
// freely. Every exchange lets the event loop run: the job's window may close meanwhile, so a job
// holds its window in a QPointer and checks it after each exchange. What the user does while a job
// runs never runs inside it: it is queued behind it, or refused.
//
// Without a link thread (logic tests on virtual time) the same queue runs each exchange where the
// job stands: the order and the rules are the same.

#include <QObject>
#include <QString>
#include <functional>

namespace tv {

// Queues a job. It starts once every job queued before it has ended, unless `context` has gone
// by then (a job queued with a null context always runs). With nothing queued or running it starts
// at once: it runs up to its first exchange before this returns (without a link thread, to its end).
// Once the link is closing nothing is queued.
void QueueJob(QObject* context, std::function<void()> body);
// The link's last job (the program is closing): queued even so, after the running job.
void QueueLastJob(std::function<void()> body);
// A job is running (it may be waiting for an exchange).
bool JobRunning();
// A job runs or waits in the queue.
bool JobsPending();
// The jobs still waiting are dropped; the running one goes on to its end.
void DropQueuedJobs();
// For a command that changes the link under the jobs (the Options): false when no transfer and no
// job runs or waits; otherwise tells the user as a running transfer does and returns true.
bool RefusedWhileJobsPending();

// Exchanges go to the link thread: it runs and the real clock is in force.
bool LinkOnThread();

// One exchange with the instrument: runs `exchange` on the link thread and returns once it has
// ended; the link state it left is the window's from then on, and the boxes and link signals it
// raised follow on the window thread, in order, before this returns. Without a link thread it
// runs here.
void RunExchange(const std::function<void()>& exchange);
}  // namespace tv
