#pragma once
// The command layer: the program's only door to the instrument. It picks the transport by the
// link type (RS-232 or USB), and connects, identifies and disconnects the instrument.
//
// Every call here is one exchange, run on the link thread (link/LinkJobs.h): called from a job, it
// returns once the exchange has ended, and the window thread goes on meanwhile. A job's exchanges
// follow one another with nothing of another job between them.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

#include "link/LinkJobs.h"
#include "link/LinkResult.h"
#include "link/LinkState.h"

namespace tv {

// A specified pause of the job (after a command, a settling time), on the link thread: it keeps
// its length and its place. Serial input that arrives during it stays in the port until a wait
// for a reply takes it.
void LinkPause(int ms);

// The bandwidth class of a model name: characters 4 and 5 read as a number (2 → 0, 4 → 1, 6 → 2,
// 10 → 3, 20 → 4, anything else 5).
std::uint8_t BandwidthClassOf(const QString& modelName);

// Writes `cmd` and pauses; a failed write comes back as LinkDown (the link has reported it), and
// with the link down or closed nothing is written.
LinkResult SendCommand(const QString& cmd);
QString QueryCommand(const QString& query);
// QueryCommand that tells a missing reply (time-out, link down, failed read) from an empty one:
// a failure, and `reply` empty, when no reply came.
LinkResult QueryReply(const QString& query, QString& reply);
// A query whose reply is a binary block (a waveform, the system state), as one exchange: the
// query, the command's 100 ms pause, and the block. `serialTicks`: the ticks of silence that end
// the wait over RS-232. `awaiting`, when given, runs on the window thread once the pause is over
// and the block is awaited. Over USB the block holds at most 6401 bytes; another link type reads
// none (TimedOut).
LinkResult QueryBlock(const QString& query, QByteArray& bytes, int serialTicks = 100,
                      const std::function<void()>& awaiting = {});

// What one screen-image exchange brought.
struct LcdImageRead {
  bool ok = false;          // a whole reply message was read
  std::int32_t count = 0;   // the bytes the reply announced (more than the array when oversize)
  bool timedOut = false;    // the instrument never reported its reply ready
  explicit operator bool() const { return ok; }
};
// USB: ":HARDCOPY" (with the command pause), then ":LCD:DATA?", its pause and its block, so nothing
// else is written between that query and its reply. The array grows to 74,880 bytes when it is
// smaller. With `quietTimeOut` a reply never ready is not reported by a box (the caller reports it).
LcdImageRead ReadLcdImage(QByteArray& image, bool quietTimeOut = false);

// The connect job: opens the port, locks the keys and identifies the instrument.
void ConnectScope();
// The disconnect job: unlocks the keys of a connected instrument and marks the link down.
void DisconnectScope();
// The program is closing: the jobs still queued are dropped, nothing new starts, the running job
// ends as it would, and a last job after it sends ":KEY:LOCK DISABLE" to a connected instrument as the link's last
// command; then `closed` runs on the window thread (at once when the link has closed already).
void CloseLink(std::function<void()> closed = {});
// The last job has run: the link writes nothing any more.
bool LinkClosed();
// The end of the program, once its windows are gone: the link closes (its last job runs, the
// window thread handling events meanwhile), then the link thread stops.
void FinishLink();

bool IsColorModel();
QString IdentityText(const QString& text);

}  // namespace tv
