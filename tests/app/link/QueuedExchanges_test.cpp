// ctest-labels: link
// A query or command issued inside another exchange's wait, from a timer or a click handled there,
// waits its turn and gets its own reply on both links; whatever goes wrong with it (no reply, a late
// one, one cut short, the line gone) is its own caller's failure, and every later query reads its
// own reply.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <memory>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/ClockTimer.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/RS232Func.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/UsbStandIn.h"

namespace {

using tvemu::Fault;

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

// The instrument on either line, with the program's link connected to it.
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
      plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_);
    }
    tv::ConnectScope();
    if (auto r = instrument_.Execute(":TIMEBASE:SCALE?")) scale_ = QString::fromStdString(r->bytes).trimmed();
    instrument_.ClearLog();
    ui_.messages.clear();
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
  // The instrument took `command` (the serial emulator logs it from its own thread: waited for).
  bool Asked(const std::string& command) {
    return tv::RealClock().WaitUntil(
        [&] {
          for (const std::string& c : instrument_.Commands())
            if (c == command) return true;
          return false;
        },
        20);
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

// Runs `nested` from a timer or a click while the outer query waits 300 ms for its reply.
QString OuterQueryAround(Bench& b, From from, const std::function<void()>& nested, bool* ran) {
  b.instrument_.AddFault({Fault::LateReply, 300, ":MEASURE:VPP?", 1});
  const auto run = [&, ran] {
    *ran = true;
    EXPECT_TRUE(tv::Link().ExchangePending);
    nested();
  };
  tv::ClockTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &tv::ClockTimer::timeout, run);
  ClickTarget click(run);
  if (from == From::Timer) timer.start(100);
  else QCoreApplication::postEvent(&click, new QEvent(QEvent::User));
  return tv::QueryCommand(":MEASURE:VPP? CHANNEL1");
}

struct Case {
  Line line;
  Trouble trouble;
  From from;
};

class QueuedQuery : public ::testing::TestWithParam<Case> {};

TEST_P(QueuedQuery, ReadsItsOwnReplyOrFailsAndLaterQueriesReadTheirs) {
  const Case c = GetParam();
  Bench b(c.line);
  ASSERT_TRUE(tv::Link().Connected);
  b.Trouble(c.trouble, ":TRIGGER:STATUS?");
  bool ran = false;
  QString nested = "untouched";
  tv::LinkResult result;
  const QString outer = OuterQueryAround(b, c.from, [&] {
    if (c.trouble == Trouble::Drops) b.Drop();
    result = tv::QueryReply(":TRIGGER:STATUS?", nested);
  }, &ran);
  ASSERT_TRUE(ran);
  if (c.trouble == Trouble::Drops) {
    // The line went inside the outer wait: both are told they failed, nothing hangs, and nothing
    // goes out any more.
    EXPECT_TRUE(outer.isEmpty());
    EXPECT_FALSE(result);
    EXPECT_TRUE(nested.isEmpty());
    EXPECT_FALSE(tv::Link().Connected);
    EXPECT_FALSE(tv::QueryReply("*IDN?", nested));
    EXPECT_EQ(tv::QueuedExchanges(), 0);
    return;
  }
  EXPECT_EQ(outer.trimmed(), "2.000E+00");
  // The queued query reached the instrument after the outer reply was in.
  EXPECT_TRUE(b.Asked(":TRIGGER:STATUS?"));
  EXPECT_EQ(tv::QueuedExchanges(), 0);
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
    // A reply cut short over USB is a failed read: the link is down and said so; nothing waits.
    EXPECT_EQ(c.line, Line::Usb);
    EXPECT_EQ(c.trouble, Trouble::CutShort);
    EXPECT_FALSE(tv::QueryReply("*IDN?", nested));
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

INSTANTIATE_TEST_SUITE_P(Links, QueuedQuery, ::testing::ValuesIn(AllCases()), CaseName);

// Whatever the outer exchange is (a query, a block, the screen over USB), a query asked from a
// timer inside its wait reaches the instrument once the outer reply is in, and each gets its own.
TEST(QueuedQueryOuter, EveryOuterExchangeKeepsItsReplyAndTheQueuedQueryGetsItsOwn) {
  enum class Outer { Query, Block, Screen };
  for (Line line : {Line::Serial, Line::Usb}) {
    for (Outer outer : {Outer::Query, Outer::Block, Outer::Screen}) {
      if (outer == Outer::Screen && line == Line::Serial) continue;  // the screen comes over USB only
      SCOPED_TRACE(std::string(Name(line)) + " outer " + std::to_string(static_cast<int>(outer)));
      Bench b(line);
      ASSERT_TRUE(tv::Link().Connected);
      const char* late = outer == Outer::Query ? ":MEASURE:VPP?" : outer == Outer::Block ? ":WAVEFORM:DATA?" : ":LCD:DATA?";
      b.instrument_.AddFault({Fault::LateReply, 300, late, 1});
      QString nested;
      tv::LinkResult result;
      tv::ClockTimer timer;
      timer.setSingleShot(true);
      QObject::connect(&timer, &tv::ClockTimer::timeout, [&] { result = tv::QueryReply(":TRIGGER:STATUS?", nested); });
      timer.start(100);
      if (outer == Outer::Query) {
        EXPECT_EQ(tv::QueryCommand(":MEASURE:VPP? CHANNEL1").trimmed(), "2.000E+00");
      } else if (outer == Outer::Block) {
        QByteArray block;
        EXPECT_TRUE(tv::QueryBlock(":WAVEFORM:DATA? CHANNEL1", block));
        EXPECT_EQ(block.size(), 1024);
      } else {
        QByteArray image;
        EXPECT_TRUE(tv::ReadLcdImage(image));
        EXPECT_EQ(image.size(), 74880);
      }
      EXPECT_TRUE(result);
      EXPECT_EQ(nested.trimmed(), "T'D");
      EXPECT_TRUE(b.ui_.messages.isEmpty());
      EXPECT_EQ(tv::QueryCommand("*IDN?").section(u',', 0, 0), "VEXAL TECHNOLOGIES");
    }
  }
}

// A command issued inside another's wait reports how its own write went: written once its turn
// came, refused or failed when the line went meanwhile.
TEST(QueuedCommand, ReportsItsOwnResult) {
  for (Line line : {Line::Serial, Line::Usb}) {
    for (bool drop : {false, true}) {
      SCOPED_TRACE(std::string(Name(line)) + (drop ? " line drops" : " written"));
      Bench b(line);
      ASSERT_TRUE(tv::Link().Connected);
      tv::LinkResult sent{tv::LinkFault::BadReply};
      bool ran = false;
      OuterQueryAround(b, From::Timer, [&] {
        if (drop) b.Drop();
        sent = tv::SendCommand(":STOP");
      }, &ran);
      ASSERT_TRUE(ran);
      EXPECT_EQ(static_cast<bool>(sent), !drop);
      if (drop) EXPECT_EQ(sent.fault, tv::LinkFault::LinkDown);
      else EXPECT_TRUE(b.Asked(":STOP"));
    }
  }
}

}  // namespace
