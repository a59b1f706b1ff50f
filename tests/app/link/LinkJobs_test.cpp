// ctest-labels: link
// The instrument's jobs, on both links, on virtual time: what the user does while a job runs (a key,
// a query, Disconnect, exit) is a job of its own that runs after it, in the order done. Nothing is
// lost or written into another job's exchange, every reply reaches its own question, and a job
// whose window has gone never starts. What is checked is the instrument's own log.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <memory>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/ClockTimer.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/LinkJobs.h"
#include "link/RS232Func.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/UsbStandIn.h"

namespace {

using tvemu::Fault;
using Log = std::vector<std::string>;

enum class Line { Serial, Usb };
enum class Trouble { None, TimesOut, Late, CutShort, Drops };
enum class From { Timer, Click };

const char* Name(Line l) { return l == Line::Serial ? "RS-232" : "USB"; }
const char* Name(From f) { return f == From::Timer ? "timer" : "click"; }
const char* Name(Trouble t) {
  switch (t) {
    case Trouble::None: return "answered";
    case Trouble::TimesOut: return "times out";
    case Trouble::Late: return "answered late";
    case Trouble::CutShort: return "cut short";
    case Trouble::Drops: return "link drops";
  }
  return "";
}

// A click as the window thread meets it: an event posted to a window, handled by the first event
// processing of whatever wait runs then.
class ClickTarget : public QObject {
 public:
  explicit ClickTarget(std::function<void()> onClick) : onClick_(std::move(onClick)) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    onClick_();
    return true;
  }

 private:
  std::function<void()> onClick_;
};

// The instrument on either line, with the program's link connected to it. Over USB its transfers
// run on the driver's worker thread, as a bus instrument's do.
class Bench {
 public:
  explicit Bench(Line line) : clock_(line == Line::Serial ? 20 : 50), line_(line) {
    tvtest::StartEnglishLink();
    if (line == Line::Serial) {
      std::string error;
      server_ = tvemu::PtyServer::Start(instrument_, &error);
      EXPECT_TRUE(server_) << error;
      if (server_) tvtest::UseSerialLink(*server_);
    } else {
      tvtest::UseOnlyTestInstruments();
      tv::Link().ScopeIOType = 0;
      plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_, true);
    }
    tv::ConnectScope();
    if (auto r = instrument_.Execute(":TIMEBASE:SCALE?")) scale_ = QString::fromStdString(r->bytes).trimmed();
    instrument_.ClearLog();
    ui_.messages.clear();
  }
  // Why a connection failed: whether the port opened, and the identity reply read.
  static std::string ConnectFailure() {
    return std::string("port ready: ") + (tv::Link().PortReady ? "yes" : "no") +
           "; identity reply: \"" + tv::Link().IdentityReply.toStdString() + "\"";
  }
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;
  ~Bench() {
    if (tv::Serial().MSComm1) tv::Serial().MSComm1->Close();
    plugged_.reset();
    server_.reset();
    tvtest::ResetLink();
  }

  // The line goes: the serial far end hangs up, the USB instrument is unplugged.
  void Drop() {
    if (line_ == Line::Serial) server_.reset();
    else plugged_->Unplug();
  }
  // The instrument's reply to `query` meets `trouble`, once.
  void Trouble(Trouble trouble, const std::string& query) {
    Fault f;
    f.match = query;
    f.count = 1;
    switch (trouble) {
      case Trouble::None:
      case Trouble::Drops: return;
      case Trouble::TimesOut: f.kind = Fault::NoReply; break;
      // Over RS-232 the reply comes after its wait gave up, before the next query's; over USB it
      // becomes ready only long after.
      case Trouble::Late: f.kind = Fault::LateReply, f.value = line_ == Line::Serial ? 1000 : 60000; break;
      // Two bytes of the text over RS-232; the message header and two bytes over USB.
      case Trouble::CutShort: f.kind = Fault::CutShort, f.value = line_ == Line::Serial ? 2 : 14; break;
    }
    instrument_.AddFault(f);
  }
  // The instrument's log once it holds `n` commands (the serial emulator logs from its own thread).
  Log Logged(size_t n) {
    tv::RealClock().WaitUntil([&] { return instrument_.Commands().size() >= n; }, 20);
    return instrument_.Commands();
  }
  QStringList Boxes() const {
    QStringList texts;
    for (const tv::MessageRequest& m : ui_.messages) texts << m.text;
    return texts;
  }

  tvemu::Instrument instrument_;
  QString scale_;  // the instrument's time base, as it answers it
  // Over RS-232 a tick gives the emulator up to 20 real ms; over USB virtual time runs as real
  // time does (at about twice its pace), so that the instrument's late replies (in real
  // milliseconds) fall inside the waits.
  tv::VirtualClock clock_;
  tv::ScopedClock clockScope_{clock_};
  tv::ScriptedUi ui_;
  tv::ScopedUi uiScope_{ui_};

 private:
  Line line_;
  std::unique_ptr<tvemu::PtyServer> server_;
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
};

// Runs `during` from a timer (after `afterMs`) or a click while a job waits for `outer` to come back.
void DuringJob(From from, int afterMs, const std::function<void()>& outer, const std::function<void()>& during) {
  tv::ClockTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &tv::ClockTimer::timeout, during);
  ClickTarget click(during);
  if (from == From::Timer) timer.start(afterMs);
  else QCoreApplication::postEvent(&click, new QEvent(QEvent::User));
  tv::QueueJob(nullptr, outer);
  EXPECT_FALSE(tv::JobsPending());  // without a link thread the queue has run off when this returns
}

struct Case {
  Line line;
  Trouble trouble;
  From from;
};

class JobDuringJob : public ::testing::TestWithParam<Case> {};

// A query asked while another job's query waits for its reply runs after it, reads its own reply
// or fails by itself, and every later query reads its own.
TEST_P(JobDuringJob, AQueryReadsItsOwnReplyOrFailsAndLaterQueriesReadTheirs) {
  const Case c = GetParam();
  Bench b(c.line);
  ASSERT_TRUE(tv::Link().Connected) << b.ConnectFailure();
  b.Trouble(c.trouble, ":TRIGGER:STATUS?");
  b.instrument_.AddFault({Fault::LateReply, 300, ":MEASURE:VPP?", 1});
  bool asked = false;
  QString outer, nested = "untouched";
  tv::LinkResult result;
  DuringJob(c.from, 100, [&] { outer = tv::QueryCommand(":MEASURE:VPP? CHANNEL1"); }, [&] {
    asked = true;
    tv::QueueJob(nullptr, [&] {
      if (c.trouble == Trouble::Drops) b.Drop();
      result = tv::QueryReply(":TRIGGER:STATUS?", nested);
    });
  });
  ASSERT_TRUE(asked);
  EXPECT_EQ(outer.trimmed(), "2.000E+00");
  if (c.trouble == Trouble::Drops) {
    EXPECT_FALSE(result);
    EXPECT_TRUE(nested.isEmpty());
    EXPECT_FALSE(tv::Link().Connected);
    EXPECT_FALSE(tv::QueryReply("*IDN?", nested));
    return;
  }
  // The queued query reached the instrument after the outer reply was in.
  EXPECT_EQ(b.Logged(2), (Log{":MEASURE:VPP? CHANNEL1", ":TRIGGER:STATUS?"}));
  if (c.trouble == Trouble::None) {
    EXPECT_TRUE(result);
    EXPECT_EQ(nested.trimmed(), "T'D");
  } else if (c.trouble == Trouble::CutShort && c.line == Line::Serial) {
    // What came is its own: the start of its reply, never another's.
    EXPECT_TRUE(QString("T'D").startsWith(nested.trimmed())) << nested.toStdString();
  } else {
    EXPECT_FALSE(result);
    EXPECT_TRUE(nested.isEmpty()) << nested.toStdString();
  }
  if (!tv::Link().Connected) {
    // A reply cut short over USB is a failed read: the link is down and said so once.
    EXPECT_EQ(c.line, Line::Usb);
    EXPECT_EQ(c.trouble, Trouble::CutShort);
    EXPECT_EQ(b.Boxes().size(), 1);
    return;
  }
  // Every later query reads its own reply, however late the troubled one's came.
  for (int i = 0; i < 2; ++i) {
    QString idn;
    EXPECT_TRUE(tv::QueryReply("*IDN?", idn));
    EXPECT_TRUE(idn.startsWith("VEXAL TECHNOLOGIES,")) << idn.toStdString();
    EXPECT_EQ(tv::QueryCommand(":TIMEBASE:SCALE?").trimmed(), b.scale_) << i;
  }
}

std::vector<Case> AllCases() {
  std::vector<Case> v;
  for (Line l : {Line::Serial, Line::Usb})
    for (Trouble t : {Trouble::None, Trouble::TimesOut, Trouble::Late, Trouble::CutShort, Trouble::Drops})
      for (From f : {From::Timer, From::Click}) v.push_back({l, t, f});
  return v;
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string s = std::string(Name(info.param.line)) + "_" + Name(info.param.trouble) + "_from_" + Name(info.param.from);
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Links, JobDuringJob, ::testing::ValuesIn(AllCases()), CaseName);

// What the user does while a job runs, on both links: the instrument's log holds every command of
// every job, whole and in the order done, and the user sees what each job's own end says.
TEST(JobQueue, WhatTheUserDoesDuringAJobRunsAfterItInOrder) {
  struct Scene {
    const char* name;
    std::function<void(Bench&)> run;
    Log log;
    bool connected;
    int boxes[2];  // RS-232, USB
  };
  const auto key = [](const char* k) { return [k] { tv::QueueJob(nullptr, [k] { tv::SendCommand(k); }); }; };
  const Scene scenes[] = {
      // Three keys 60 ms apart, the first one's pause still running when the others come.
      {"three quick keys",
       [&](Bench&) {
         tv::ClockTimer second, third;
         for (auto* t : {&second, &third}) t->setSingleShot(true);
         QObject::connect(&second, &tv::ClockTimer::timeout, key(":KEY:F2"));
         QObject::connect(&third, &tv::ClockTimer::timeout, key(":KEY:F3"));
         second.start(60);
         third.start(120);
         tv::QueueJob(nullptr, [] {
           tv::SendCommand(":KEY:F1");
           tv::LinkPause(200);  // the key's job goes on past both clicks
         });
       },
       {":KEY:F1", ":KEY:F2", ":KEY:F3"}, true, {0, 0}},
      // A key while a block is awaited (late): it follows the block, whole.
      {"a key during a block",
       [&](Bench& b) {
         b.instrument_.AddFault({Fault::LateReply, 300, ":WAVEFORM:DATA?", 1});
         DuringJob(From::Timer, 150, [] {
           QByteArray block;
           EXPECT_TRUE(tv::QueryBlock(":WAVEFORM:DATA? CHANNEL1", block));
           EXPECT_EQ(block.size(), 1024);
         }, key(":KEY:F1"));
       },
       {":WAVEFORM:DATA? CHANNEL1", ":KEY:F1"}, true, {0, 0}},
      // Two keys while a query goes unanswered: both go out after its time-out, in order.
      {"two keys after a query that timed out",
       [&](Bench& b) {
         b.instrument_.AddFault({Fault::NoReply, 0, ":MATH:DISPLAY?", 1});
         DuringJob(From::Timer, 100, [] { tv::QueryCommand(":MATH:DISPLAY?"); }, [&] {
           key(":KEY:F1")();
           key(":KEY:F2")();
         });
       },
       // Over USB a reply never ready is told ("Read USB time out!"); the link stays.
       {":MATH:DISPLAY?", ":KEY:F1", ":KEY:F2"}, true, {0, 1}},
      // Disconnect clicked while a connect waits for its identity: the connect ends, then the
      // disconnect unlocks the keys, and nothing follows the unlock.
      {"Disconnect during a connect",
       [&](Bench& b) {
         tv::DisconnectScope();
         b.Logged(1);  // the unlock reached the instrument before the log starts again
         b.instrument_.ClearLog();
         b.instrument_.AddFault({Fault::LateReply, 200, "*IDN?", 1});
         DuringJob(From::Click, 0, &tv::ConnectScope, [] { tv::QueueJob(nullptr, &tv::DisconnectScope); });
       },
       {":KEY:LOCK ENABLE", "*IDN?", ":MATH:DISPLAY?", ":KEY:LOCK DISABLE"}, false, {0, 0}},
      // Exit while a job runs and others wait: the waiting ones are dropped, the running one ends,
      // and the unlock is the last command.
      {"exit with jobs queued",
       [&](Bench& b) {
         b.instrument_.AddFault({Fault::LateReply, 200, ":MEASURE:VPP?", 1});
         DuringJob(From::Timer, 100, [] { tv::QueryCommand(":MEASURE:VPP? CHANNEL1"); }, [&] {
           key(":KEY:F1")();
           tv::CloseLink();
           key(":KEY:F2")();  // after the close: never queued
           EXPECT_FALSE(tv::LinkClosed());
         });
         EXPECT_TRUE(tv::LinkClosed());
         EXPECT_EQ(tv::SendCommand(":KEY:F3").fault, tv::LinkFault::LinkDown);
       },
       {":MEASURE:VPP? CHANNEL1", ":KEY:LOCK DISABLE"}, true, {0, 0}},
  };
  for (Line line : {Line::Serial, Line::Usb}) {
    for (const Scene& s : scenes) {
      SCOPED_TRACE(std::string(Name(line)) + ": " + s.name);
      Bench b(line);
      ASSERT_TRUE(tv::Link().Connected) << b.ConnectFailure();
      s.run(b);
      EXPECT_FALSE(tv::JobsPending());
      EXPECT_EQ(b.Logged(s.log.size()), s.log);
      EXPECT_EQ(tv::Link().Connected, s.connected);
      EXPECT_EQ(b.Boxes().size(), s.boxes[line == Line::Serial ? 0 : 1]) << b.Boxes().join(" | ").toStdString();
    }
  }
}

// A job whose window went before its turn never starts; one whose window goes while it runs ends
// its exchanges all the same.
TEST(JobQueue, AJobWhoseWindowWentNeverStarts) {
  Bench b(Line::Serial);
  ASSERT_TRUE(tv::Link().Connected) << b.ConnectFailure();
  auto window = std::make_unique<QObject>();
  QObject* gone = window.get();
  DuringJob(From::Timer, 50, [&] {
    tv::SendCommand(":KEY:F1");
    window.reset();  // closed while this job's pause runs
  }, [&] {
    tv::QueueJob(gone, [] { tv::SendCommand(":KEY:F2"); });
    tv::QueueJob(nullptr, [] { tv::SendCommand(":KEY:F3"); });
  });
  EXPECT_EQ(b.Logged(2), (Log{":KEY:F1", ":KEY:F3"}));
}

}  // namespace
