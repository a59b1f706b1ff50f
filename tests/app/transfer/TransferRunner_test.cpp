// ctest-labels: transfer
// The transfer runner on its own, with no window made: its states on the program clock, how a run
// ends (the result value), who tells the user of a failure, and the progress it reports.
#include <gtest/gtest.h>

#include <QApplication>
#include <algorithm>

#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "support/EmulatorLink.h"
#include "support/TransferLink.h"
#include "transfer/TransferReads.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferRunner.h"

namespace {

using tv::TransferEnd;
using tv::TransferKind;
using tv::TransferResult;
using State = tv::TransferRunner::State;
using Strings = std::vector<std::string>;

// A kind without a read of its own, for operations the tests install.
constexpr TransferKind kOwnKind = static_cast<TransferKind>(24);

// A state as the runner entered it, with the process-wide flags at that moment.
struct Seen {
  State state;
  bool running;
  bool done;
  bool operator==(const Seen&) const = default;
};

class TransferRunnerTest : public tvtest::TransferLink {
 protected:
  void TearDown() override {
    tv::SetTransferOperation(kOwnKind, {});
    TransferLink::TearDown();
  }

  // One run of `kind` by a runner alone, waited for on the program clock.
  TransferResult Run(TransferKind kind) {
    tv::TransferRunner runner;
    QObject::connect(&runner, &tv::TransferRunner::stateChanged, [this](State s) {
      seen_.push_back({s, tv::Transfer().TransferRunning, tv::Transfer().TransferDone});
    });
    QObject::connect(&runner, &tv::TransferRunner::progress, [this](float bar, int wave) {
      bars_.push_back(bar);
      waves_.push_back(wave);
    });
    tv::Transfer().TransferOp = static_cast<std::int32_t>(kind);
    tv::Transfer().TransferDone = false;
    runner.Start(QStringLiteral("Progress"));
    runner.RunToEnd();
    return runner.result();
  }

  void Install(std::function<TransferResult()> operation) { tv::SetTransferOperation(kOwnKind, std::move(operation)); }

  QStringList Titles() const {
    QStringList out;
    for (const auto& m : ui_.messages) out.append(m.title);
    return out;
  }

  std::vector<Seen> seen_;
  std::vector<float> bars_;
  std::vector<int> waves_;
};

TEST_F(TransferRunnerTest, ARunPassesEveryStateOnTheProgramClockWithoutAWindow) {
  ASSERT_TRUE(ConnectUsb(&override_));
  const qint64 start = tv::Clock().NowMs();
  bool windowless = false;
  Install([&] {
    windowless = QApplication::topLevelWidgets().isEmpty() && tv::TransferWindow() == nullptr;
    tv::SendCommand(QStringLiteral(":RUN"));
    return TransferResult{};
  });
  const TransferResult r = Run(kOwnKind);
  EXPECT_EQ(r.end, TransferEnd::Done);
  EXPECT_EQ(r.status(), tv::TransferStatus::Succeeded);
  EXPECT_TRUE(windowless);
  EXPECT_EQ(seen_, (std::vector<Seen>{{State::Armed, true, false},
                                      {State::Querying, true, false},
                                      {State::Operating, true, false},
                                      {State::Finishing, true, false},
                                      {State::Done, false, true}}));
  // The query 100 ms after the start, the operation at once, and 200 ms after its last pause the end.
  ASSERT_EQ(override_.timed.size(), 2u);
  EXPECT_EQ(override_.timed[0], (std::pair<std::string, qint64>{":TRIGGER:STATUS?", start + 100}));
  EXPECT_EQ(override_.timed[1], (std::pair<std::string, qint64>{":RUN", start + 100}));
  EXPECT_EQ(tv::Clock().NowMs(), start + 100 + 100 + 200);
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_EQ(tv::TransferRunner::Current(), nullptr);
}

TEST_F(TransferRunnerTest, RunsToItsEndOnTheRealClockToo) {
  ASSERT_TRUE(ConnectUsb());
  tv::SetClock(nullptr);
  EXPECT_EQ(Run(static_cast<TransferKind>(7)).end, TransferEnd::Done);
  EXPECT_EQ(seen_.size(), 5u);
  EXPECT_EQ(Commands(), Strings{":TRIGGER:STATUS?"});
  EXPECT_TRUE(tv::Transfer().TransferDone);
}

TEST_F(TransferRunnerTest, ARunIsRefusedWithoutALinkOrWhileAnotherIsOn) {
  Install([] { return TransferResult{}; });
  EXPECT_EQ(Run(kOwnKind).end, TransferEnd::Refused);
  EXPECT_EQ(seen_, (std::vector<Seen>{{State::Done, false, false}}));
  EXPECT_FALSE(tv::Transfer().TransferRunning);

  ASSERT_TRUE(ConnectUsb());
  TransferResult inner, requested;
  Install([&] {
    tv::TransferRunner second;
    second.Start(QStringLiteral("Progress"));
    EXPECT_TRUE(second.done());
    inner = second.result();
    requested = tv::RunTransfer(TransferKind::MeasureCh1);
    return TransferResult{};
  });
  EXPECT_EQ(Run(kOwnKind).end, TransferEnd::Done);
  EXPECT_EQ(inner.end, TransferEnd::Refused);
  EXPECT_EQ(requested.status(), tv::TransferStatus::Refused);
  EXPECT_EQ(Commands(), Strings{":TRIGGER:STATUS?"});
  EXPECT_TRUE(Messages().isEmpty());
}

// Failures nobody has told the user of: the runner tells them once, in the run's box, as soon as the
// operation has ended.
TEST_F(TransferRunnerTest, TheRunnerTellsOfAFailureTheLinkKeptQuietAbout) {
  using tvemu::Fault;
  struct Case {
    const char* name;
    TransferKind kind;
    Fault fault;
    TransferEnd end;
    const char* text;
    const char* last;  // the last command sent: nothing follows the failed step
  };
  const Case cases[] = {
      {"no reply to the trigger-status query", TransferKind::MeasureCh1, {Fault::NoReply, 0, ":TRIGGER:STATUS?", 1},
       TransferEnd::TimedOut, "The oscilloscope did not answer \":TRIGGER:STATUS?\".", ":TRIGGER:STATUS?"},
      {"a time-out in the read", TransferKind::MeasureCh1, {Fault::NoReply, 0, ":MEASURE:VMAX?", 1},
       TransferEnd::TimedOut, "The oscilloscope did not answer \":MEASURE:VMAX? CHANNEL1\".",
       ":MEASURE:VMAX? CHANNEL1"},
      {"a block cut short", TransferKind::WaveDataCh1, {Fault::CutShort, 300, ":WAVEFORM:DATA?", 1},
       TransferEnd::ShortBlock, "The oscilloscope's reply to \":WAVEFORM:DATA? CHANNEL1\" is not valid.",
       ":WAVEFORM:DATA? CHANNEL1"},
      {"a system block cut short", TransferKind::WaveDataCh1, {Fault::CutShort, 4 + 100, ":SYSTEM:DATA?", 1},
       TransferEnd::ShortBlock, "The oscilloscope's reply to \":SYSTEM:DATA?\" is not valid.", ":SYSTEM:DATA?"},
      {"a block longer than announced", TransferKind::WaveDataCh1, {Fault::TrailingBytes, 5, ":WAVEFORM:DATA?", 1},
       TransferEnd::BadReply, "The oscilloscope's reply to \":WAVEFORM:DATA? CHANNEL1\" is not valid.",
       ":WAVEFORM:DATA? CHANNEL1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.reset();
    instrument_.ClearFaults();
    seen_.clear();
    ASSERT_TRUE(ConnectSerial());
    instrument_.AddFault(c.fault);
    const TransferResult r = Run(c.kind);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.status(), tv::TransferStatus::Failed);
    EXPECT_TRUE(r.told);
    EXPECT_EQ(Messages(), QStringList{QString::fromUtf8(c.text)});
    EXPECT_EQ(Titles(), QStringList{QStringLiteral("Progress")});
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().back(), c.last);
    EXPECT_EQ(seen_.back(), (Seen{State::Done, false, true}));
    tv::DisconnectScope();
  }
}

// The link that reported its own failure (a USB box) has said it all; the run adds nothing.
TEST_F(TransferRunnerTest, AFailureTheLinkReportedIsNotReportedAgain) {
  using tvemu::UsbFault;
  struct Case {
    const char* name;
    UsbFault fault;
    TransferEnd end;
  };
  const Case cases[] = {
      {"no reply ever ready", UsbFault::StatusNeverReady, TransferEnd::TimedOut},
      {"unplugged mid-reply", UsbFault::UnplugMidTransfer, TransferEnd::LinkDown},
      {"a reply of the wrong kind", UsbFault::WrongMessageId, TransferEnd::LinkDown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(ConnectUsb());
    Install([&] {
      plugged_->usb.SetFault(c.fault);
      return tv::ReadMeasurements(QStringLiteral("CH1"));
    });
    const TransferResult r = Run(kOwnKind);
    EXPECT_EQ(r.end, c.end);
    EXPECT_TRUE(r.told);
    EXPECT_FALSE(Messages().isEmpty());
    EXPECT_FALSE(Messages().join('|').contains(QStringLiteral("oscilloscope"))) << Messages().join('|').toStdString();
    plugged_.reset();
    tvtest::ResetLink();
  }
}

// A link taken down without a failure (the user disconnected) told nobody: the run says it is lost.
TEST_F(TransferRunnerTest, ALinkLostMidRunIsToldOnce) {
  const std::pair<const char*, std::function<TransferResult()>> cases[] = {
      {"before the read's first query",
       [] {
         tv::DisconnectScope();
         return tv::ReadMeasurements(QStringLiteral("CH1"));
       }},
      {"by an operation that succeeded",
       [] {
         tv::DisconnectScope();
         return TransferResult{};
       }},
  };
  for (const auto& [name, operation] : cases) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(ConnectUsb());
    Install(operation);
    const TransferResult r = Run(kOwnKind);
    EXPECT_EQ(r.end, TransferEnd::LinkDown);
    EXPECT_EQ(Messages(), QStringList{QStringLiteral("The connection to the oscilloscope was lost.")});
    EXPECT_FALSE(tv::Transfer().TransferRunning);
  }
}

TEST_F(TransferRunnerTest, ProgressReachesOneHundred) {
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(Run(TransferKind::WaveDataCh1).end, TransferEnd::Done);
  ASSERT_FALSE(bars_.empty());
  EXPECT_TRUE(std::is_sorted(bars_.begin(), bars_.end()));
  EXPECT_EQ(bars_.back(), 100.0f);

  // A waveform read of two channels: the Wave window's percentage stops at each block's share.
  tv::Sheet().WaveItems[0].FetchCh1 = true;
  tv::Sheet().WaveItems[0].FetchCh2 = true;
  tv::Transfer().TransferItemIndex = 0;
  tv::Transfer().WaveProgress = 1;
  waves_.clear();
  EXPECT_EQ(Run(TransferKind::WaveformRead).end, TransferEnd::Done);
  ASSERT_FALSE(waves_.empty());
  EXPECT_NE(std::find(waves_.begin(), waves_.end(), 50), waves_.end());
  EXPECT_EQ(waves_.back(), 100);
  EXPECT_LE(*std::max_element(waves_.begin(), waves_.end()), 100);
}

// The ticker is the runner's: on the program clock it raises the bar by ProgressStep per tick while
// on, and an operation that leaves it on has it stopped at its end.
TEST_F(TransferRunnerTest, TheTickerRaisesTheBarWhileOn) {
  ASSERT_TRUE(ConnectUsb());
  std::vector<float> during;
  Install([&] {
    tv::Transfer().ProgressStep = 2;
    tv::SetTransferTicker(true);
    tv::Clock().WaitEvents(160);
    tv::SetTransferTicker(false);
    tv::Clock().WaitEvents(160);
    // A pause fires the three ticks that fall due in it, as the real clock does.
    tv::SetTransferTicker(true);
    tv::Clock().Sleep(3 * 16);
    tv::SetTransferTicker(false);
    during = bars_;
    tv::SetTransferTicker(true);
    return TransferResult{};
  });
  EXPECT_EQ(Run(kOwnKind).end, TransferEnd::Done);
  EXPECT_EQ(during, (std::vector<float>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26}));
  EXPECT_EQ(bars_, during);
}

// Over USB the instrument readies a block during the pause after its request, and the read then
// finds it waiting: the ticker runs from the request on, so the Wave Data read's bar rises from 5
// while the block is awaited instead of going straight to 100.
TEST_F(TransferRunnerTest, TheBarRisesWhileAWaveDataBlockIsAwaitedOverUsb) {
  ASSERT_TRUE(ConnectUsb());
  EXPECT_EQ(Run(TransferKind::WaveDataCh1).end, TransferEnd::Done);
  const auto five = std::find(bars_.begin(), bars_.end(), 5.0f);
  ASSERT_NE(five, bars_.end());
  EXPECT_TRUE(std::any_of(five, bars_.end(), [](float b) { return b > 5 && b < 100; }));
  EXPECT_TRUE(std::is_sorted(five, bars_.end()));
  EXPECT_EQ(bars_.back(), 100.0f);
}

}  // namespace
