/*
 * Performs one transfer as a fixed sequence of states: Idle, Armed, Querying, Operating,
 * Finishing, Done. Start claims the shared running flag and the current-runner pointer, RunToEnd
 * performs the steps on the caller's stack, and Finish gives both back. A failed status query
 * skips Operating but still passes through Finishing. Beside this, a ticker advances the bar and
 * the waveform percentage by elapsed clock time, and listeners learn of both through the progress
 * signal.
 */
#include "transfer/TransferRunner.h"

#include <algorithm>
#include <cmath>

#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "link/VQ4400Commands.h"
#include "text/LoadLanguage.h"

namespace tv {
namespace {

constexpr int kArmMs = 100;
constexpr int kFinishPauseMs = 200;
// The ticker's design interval is 1 ms; on this platform that really fires every millisecond and
// races the bar, so it ticks at the display's pace instead.
constexpr int kTickerMs = 16;

TransferRunner* g_current = nullptr;

TransferEnd EndOf(LinkFault fault) {
  switch (fault) {
    case LinkFault::None: return TransferEnd::BadReply;  // the exchange went through; what came is no use
    case LinkFault::TimedOut: return TransferEnd::TimedOut;
    case LinkFault::BadReply: return TransferEnd::BadReply;
    case LinkFault::ShortBlock: return TransferEnd::ShortBlock;
    case LinkFault::LinkDown: return TransferEnd::LinkDown;
  }
  // Reached only by a value outside the enumeration, which then counts as a timeout.
  return TransferEnd::TimedOut;
}

}  // namespace

TransferRunner::TransferRunner(QObject* parent) : QObject(parent) {
  ticker_.setInterval(kTickerMs);
  connect(&ticker_, &ClockTimer::timeout, this, &TransferRunner::TickerFired);
}

TransferRunner::~TransferRunner() {
  // A runner dropped before its end must not leave the program believing a run is on.
  if (state_ != State::Idle && state_ != State::Done) {
    Transfer().TransferDone = true;
    Transfer().TransferRunning = false;
  }
  // Compared first, so that a runner that never became current does not clear another one's entry.
  if (g_current == this) g_current = nullptr;
}

bool TransferRunner::CanStart() { return !Transfer().TransferRunning && Link().Connected; }

TransferRunner* TransferRunner::Current() { return g_current; }

void TransferRunner::Start(const QString& title) {
  if (state_ != State::Idle) return;  // a runner runs once
  if (!CanStart()) {
    result_ = {TransferEnd::Refused, false, {}};
    Enter(State::Done);
    emit finished();
    return;
  }
  title_ = title;
  g_current = this;
  Transfer().TransferRunning = true;
  Enter(State::Armed);
}

// The running flag stays set through both pauses, so a request arriving during them is refused.
void TransferRunner::RunToEnd() {
  if (state_ != State::Armed) return;
  LinkPause(kArmMs);
  Run();
  LinkPause(kFinishPauseMs);
  Finish();
}

void TransferRunner::Enter(State state) {
  state_ = state;
  emit stateChanged(state);
}

void TransferRunner::Run() {
  TransferState& t = Transfer();
  // Taken before the query, so that a link lost at some point in the run can be told from one that
  // was already down.
  const bool wasConnected = Link().Connected;
  Enter(State::Querying);
  const QString query = QString::fromLatin1(cmd::kTriggerStatusQuery);
  QString status;  // asked for, never read
  if (const LinkResult asked = QueryReply(query, status); !asked) {
    result_ = TransferFailure(asked, NoReplyText(query));
  } else {
    Enter(State::Operating);
    // The operation code is the one TransferOp holds now.
    result_ = RunTransferOperation(t.TransferOp);
    // An operation may report success although the link dropped meanwhile; such a run becomes a
    // LinkDown failure.
    if (result_ && wasConnected && !Link().Connected) result_ = TransferFailure(LinkDownResult(), LinkLostText());
  }
  if (!result_ && !result_.told && !result_.text.isEmpty()) {
    ShowMessage(result_.text, title_, MsgButtons::Ok, MsgIcon::Exclamation);
    // Marked as told so that the requester does not show the same failure a second time.
    result_.told = true;
  }
  ticker_.stop();
  Enter(State::Finishing);
}

void TransferRunner::Finish() {
  ticker_.stop();
  // The flags and the pointer are released before the signals go out, so a slot reacting to Done
  // or finished sees no run in progress.
  Transfer().TransferDone = true;
  Transfer().TransferRunning = false;
  if (g_current == this) g_current = nullptr;
  Enter(State::Done);
  emit finished();
}

void TransferRunner::SetBarValue(double value) {
  const float v = static_cast<float>(value);
  // Written as a negated range test so that NaN is rejected too; the bar then keeps its value and
  // no signal is sent.
  if (!(v >= 0 && v <= 100)) return;
  bar_ = v;
  emit progress(bar_, Transfer().WaveProgress);
}

void TransferRunner::ShowWaveProgress() { emit progress(bar_, Transfer().WaveProgress); }

void TransferRunner::SetTicker(bool on) {
  if (on) {
    tickedAt_ = Clock().NowMs();
    ticker_.start();
  } else if (ticker_.isActive()) {
    // Ticks that have fallen due but were not yet delivered are applied before stopping, so the
    // bar reflects the whole time the ticker was on.
    Step(DueTicks());
    ticker_.stop();
  }
}

// Time not yet counted is measured with the new interval: 48 ms pending make 3 ticks at 16 ms, but
// 6 after a change to 8 ms.
void TransferRunner::SetTickerInterval(int ms) { ticker_.setInterval(ms); }

// Counts the whole intervals passed since the last counted tick and keeps the remainder. With 16
// ms and 50 ms elapsed it returns 3 and moves the mark by 48, leaving 2 ms for the next call.
// Beyond 100 ticks the mark still moves by the full amount, so the surplus is dropped, not
// postponed.
int TransferRunner::DueTicks() {
  const int interval = std::max(1, ticker_.interval());
  const qint64 due = (Clock().NowMs() - tickedAt_) / interval;
  if (due <= 0) return 0;
  tickedAt_ += due * interval;
  return static_cast<int>(std::min<qint64>(due, 100));  // more would only pass the top
}

void TransferRunner::TickerFired() {
  int due = DueTicks();
  if (due == 0) {  // a timer a little early: its tick all the same
    due = 1;
    // The mark moves a full interval, possibly ahead of the clock, so this tick is not counted
    // again when the time has really passed.
    tickedAt_ += std::max(1, ticker_.interval());
  }
  Step(due);
}

// Leaves the time mark alone, so a tick made by hand comes on top of the timed ones.
void TransferRunner::Tick() { Step(1); }

void TransferRunner::Step(int ticks) {
  if (ticks <= 0) return;
  TransferState& t = Transfer();
  for (int i = 0; i < ticks; ++i) {
    const float next = static_cast<float>(static_cast<double>(bar_) + t.ProgressStep);
    // A step that would pass 100 is skipped, not clamped: at 99 with a step of 3 the bar stays at
    // 99.
    if (next >= 0 && next <= 100) bar_ = next;
    if (t.TransferOp == static_cast<int>(TransferKind::WaveformRead) && t.TransferRunning) {
      int percent = t.WaveProgress + t.ProgressStep;
      // The percentage is clamped, unlike the bar: 58 plus a step of 5 under a ceiling of 60 gives
      // 60. The second limit holds it at 100 if the ceiling is higher.
      if (percent > t.ProgressCeiling) percent = static_cast<int>(std::nearbyint(t.ProgressCeiling));
      if (percent > 100) percent = 100;
      t.WaveProgress = static_cast<std::int16_t>(percent);
    }
  }
  // Sent once after the loop, so catching up on many ticks causes a single update.
  emit progress(bar_, t.WaveProgress);
}

QString NoReplyText(const QString& query) {
  return ByLanguage("示波器没有回应“%1”。", "The oscilloscope did not answer \"%1\".").arg(query);
}

QString BadReplyText(const QString& query) {
  return ByLanguage("示波器对“%1”的回应无效。", "The oscilloscope's reply to \"%1\" is not valid.").arg(query);
}

QString NotSentText(const QString& command) {
  return ByLanguage("命令“%1”未能发送给示波器。", "The command \"%1\" could not be sent to the oscilloscope.").arg(command);
}

QString LinkLostText() { return ByLanguage("与示波器的连接已断开。", "The connection to the oscilloscope was lost."); }

TransferResult TransferFailure(const LinkResult& link, const QString& text) {
  return {EndOf(link.fault), link.told, text};
}

TransferResult TransferFailure(TransferEnd end, const QString& text, bool told) { return {end, told, text}; }

}  // namespace tv
