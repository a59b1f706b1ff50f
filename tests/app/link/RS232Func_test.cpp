// ctest-labels: link
// The serial link: pauses and settings, the receive state machine chunk by chunk, and text and
// block replies from the simulated instrument over a real pseudo-terminal.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include "core/ProgramClock.h"
#include "link/RS232Func.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "text/StringRES.h"
#include "support/EmulatorLink.h"

using tvemu::Fault;

namespace {

QByteArray Prefixed(quint32 n, const QByteArray& payload) {
  QByteArray b;
  for (int i = 0; i < 4; ++i) b.append(static_cast<char>((n >> (8 * i)) & 0xFF));
  return b + payload;
}

QByteArray Bytes(const std::string& s) { return QByteArray(s.data(), static_cast<qsizetype>(s.size())); }

}  // namespace

TEST(SerialLink, PausesSettingsAndDevices) {
  struct Case { const char* baud; int length; int ms; };
  const Case cases[] = {
      {" 9600 ", 20, 66},   // 21 x 3.125 = 65.625
      {"9600", 3, 12},      // 4 x 3.125 = 12.5: the half goes to the even 12
      {"4800", 1, 12},      // 2 x 6.25 = 12.5
      {"19200", 10, 33},    // 3 ms from 19200 baud on
      {"38400", 10, 33},
      {"300", 0, 100},
      {"abc", 10, 33},      // no number: the shortest pause, never a division by zero
  };
  for (const Case& c : cases) EXPECT_EQ(tv::SerialPauseMs(c.baud, c.length), c.ms) << c.baud << " " << c.length;
  struct SettingsCase { const char* baud; const char* settings; };
  const SettingsCase settings[] = {
      {" 9600 ", "9600,n,8,1"},
      {"19200", "19200,n,8,1"},
      {"\t4800 \n", "\t4800 \n,n,8,1"},  // only blanks are removed
      {"  ", ",n,8,1"},
  };
  for (const SettingsCase& c : settings) EXPECT_EQ(tv::SerialSettingsText(c.baud), c.settings) << c.baud;

  tvtest::EnsureApplication();
  EXPECT_EQ(tv::SerialPortControl::DeviceFor(3), "/dev/ttyS2");
  tv::SaveSetting("IO Settings_VQ4400E", "COM3_Device", "/dev/ttyUSB0");
  EXPECT_EQ(tv::SerialPortControl::DeviceFor(3), "/dev/ttyUSB0");
  tv::DeleteSetting("IO Settings_VQ4400E", "COM3_Device");

  EXPECT_EQ(tv::CommEventText(1004), "Framing Error");
  EXPECT_EQ(tv::CommEventText(3), "Change in CTS Detected");
  EXPECT_EQ(tv::CommEventText(1005), "Unknown error or event");
}

// Replies fed to the receive handler in chunks, as the port delivers them.
TEST(SerialLink, ReceiveStateMachine) {
  struct Case {
    const char* name;
    bool binary;
    std::vector<QByteArray> chunks;
    bool complete;       // AwaitingReply ended
    bool failed;         // the read can never complete
    QByteArray payload;  // text before the line feed, or the block
  };
  const QByteArray big(65537, 'b');
  const std::vector<Case> cases = {
      {"text in three chunks", false, {"RU", "N an", "d more\nlost"}, true, false, "RUN and more"},
      {"text without line feed", false, {"RUN"}, false, false, ""},
      {"empty block", true, {Prefixed(0, "")}, true, false, ""},
      {"block in one chunk", true, {Prefixed(3, "abc")}, true, false, "abc"},
      {"2-byte first chunk", true, {QByteArray("\x03\x00", 2), QByteArray("\x00\x00xy", 4), "z"}, true, false, "xyz"},
      {"prefix one byte a chunk", true, {QByteArray(1, 2), QByteArray(1, 0), QByteArray(1, 0), QByteArray(1, 0), "ok"}, true, false, "ok"},
      {"block short of its prefix", true, {Prefixed(5, "abc")}, false, false, ""},
      // The count must match exactly: a chunk that carries bytes beyond the block never completes it.
      {"bytes beyond the block", true, {Prefixed(3, "abcde")}, false, false, ""},
      {"bytes beyond the block, later chunk", true, {Prefixed(3, "ab"), "cde"}, false, false, ""},
      {"bytes after the completing chunk", true, {Prefixed(3, "abc"), "de"}, true, false, "abc"},
      {"prefix larger than the buffer", true, {Prefixed(70000, "abc"), QByteArray(70000, 'x')}, false, true, ""},
      {"block that fills the buffer", true, {Prefixed(65537, big.left(30000)), big.mid(30000)}, true, false, big},
      {"line longer than the buffer", false, {QByteArray(40000, 'a'), QByteArray(40000, 'a'), "\n"}, false, true, ""},
  };
  for (const Case& c : cases) {
    tvtest::ResetLink();
    tv::SerialLinkState& s = tv::Serial();
    s.ReceiveMode = c.binary ? -1 : 0;
    s.AwaitingReply = true;
    for (const QByteArray& chunk : c.chunks) {
      if (c.binary) tv::SerialReceiveBinary(chunk);
      else tv::SerialReceiveText(chunk);
    }
    EXPECT_EQ(!s.AwaitingReply, c.complete) << c.name;
    EXPECT_EQ(s.ReplyFailed, c.failed) << c.name;
    EXPECT_LE(s.ReceivePosition, tv::kReceiveBufferSize) << c.name;
    if (!c.complete) {
      EXPECT_TRUE(tv::SerialBlockPayload().empty()) << c.name;
      continue;
    }
    if (c.binary) {
      const auto p = tv::SerialBlockPayload();
      EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(p.data()), static_cast<qsizetype>(p.size())), c.payload) << c.name;
    } else {
      EXPECT_EQ(s.ReplyText, QString::fromLatin1(c.payload)) << c.name;
    }
  }
}

class SerialLinkOverPty : public tvtest::EmulatorLink {};

TEST_F(SerialLinkOverPty, TextReplyInSeveralChunks) {
  ASSERT_TRUE(Connect());
  instrument_.AddFault({Fault::Chunked, 3, ":MEASURE:", 1});
  const std::uint64_t before = tv::Serial().Chunks;
  EXPECT_EQ(tv::QueryCommand(":MEASURE:FREQUENCY? CHANNEL1"), "1.000E+03");
  EXPECT_GE(tv::Serial().Chunks - before, 3u);
}

TEST_F(SerialLinkOverPty, BlocksOfManySizes) {
  ASSERT_TRUE(Connect());
  instrument_.SetChannelBlockLength(6401);
  struct Case { const char* query; int size; };
  const Case cases[] = {{":WAVEFORM:DATA? MATH", 0},       // Math off: an empty block
                        {":SYSTEM:DATA?", 116},
                        {":WAVEFORM:DATA? CHANNEL1", 6401},
                        {":WAVEFORM:DATA? XY", 2048}};
  for (const Case& c : cases) {
    tv::SendCommand(c.query);
    QByteArray payload("stale");
    ASSERT_TRUE(tv::ReadSerialBlock(payload)) << c.query;
    EXPECT_EQ(payload.size(), c.size) << c.query;
    EXPECT_EQ(payload, Bytes(instrument_.Execute(c.query)->bytes)) << c.query;
  }
  EXPECT_TRUE(tv::Link().Connected);
}

TEST_F(SerialLinkOverPty, BadBlocksEndCleanlyAndLeaveNoStrayStart) {
  ASSERT_TRUE(Connect());
  QByteArray payload;

  // A prefix larger than the receive buffer: a failed read at once, not a 10 s wait.
  instrument_.AddFault({Fault::HugePrefix, 70000, ":SYSTEM:DATA?", 1});
  tv::SendCommand(":SYSTEM:DATA?");
  qint64 t0 = clock_.NowMs();
  EXPECT_EQ(tv::ReadSerialBlock(payload), tv::LinkResult{tv::LinkFault::BadReply});
  EXPECT_LT(clock_.NowMs() - t0, 1000);
  EXPECT_EQ(tv::QueryCommand(":TRIGGER:STATUS?"), "T'D");

  // A 2-byte first chunk that is followed by the rest completes.
  instrument_.AddFault({Fault::Chunked, 2, ":SYSTEM:DATA?", 1});
  tv::SendCommand(":SYSTEM:DATA?");
  ASSERT_TRUE(tv::ReadSerialBlock(payload));
  EXPECT_EQ(payload.size(), 116);

  // A 2-byte first chunk and then silence ends by the tick limit.
  instrument_.AddFault({Fault::CutShort, 2, ":SYSTEM:DATA?", 1});
  tv::SendCommand(":SYSTEM:DATA?");
  t0 = clock_.NowMs();
  EXPECT_EQ(tv::ReadSerialBlock(payload), tv::LinkResult{tv::LinkFault::ShortBlock});
  EXPECT_GE(clock_.NowMs() - t0, 100 * tv::kTickMs);

  // Bytes beyond a block in the chunk that should complete it: the count never matches, the read
  // ends by the tick limit, and the bytes never start the next reply.
  instrument_.AddFault({Fault::TrailingBytes, 9, ":SYSTEM:DATA?", 1});
  tv::SendCommand(":SYSTEM:DATA?");
  t0 = clock_.NowMs();
  EXPECT_EQ(tv::ReadSerialBlock(payload), tv::LinkResult{tv::LinkFault::BadReply});
  EXPECT_GE(clock_.NowMs() - t0, 100 * tv::kTickMs);
  EXPECT_EQ(tv::QueryCommand(":TRIGGER:STATUS?"), "T'D");
  tv::SendCommand(":SYSTEM:DATA?");
  ASSERT_TRUE(tv::ReadSerialBlock(payload));
  EXPECT_EQ(payload, Bytes(instrument_.Execute(":SYSTEM:DATA?")->bytes));

  // The same after a text reply: the line is cut at its line feed and the rest is lost.
  instrument_.AddFault({Fault::TrailingBytes, 30, ":CHANNEL1:COUPLING?", 1});
  EXPECT_EQ(tv::QueryCommand(":CHANNEL1:COUPLING?"), "DC");
  EXPECT_EQ(tv::QueryCommand(":TIMEBASE:FORMAT?"), "Y-T");

  // Noise that arrives between exchanges.
  server_->Inject("\x10\x00\x00\x00garbage\n");
  clock_.WaitEvents(50);
  tv::SendCommand(":SYSTEM:DATA?");
  ASSERT_TRUE(tv::ReadSerialBlock(payload));
  EXPECT_EQ(payload.size(), 116);
  EXPECT_TRUE(tv::Link().Connected);
}

TEST_F(SerialLinkOverPty, SilenceEndsAQueryWithAnEmptyReply) {
  ASSERT_TRUE(Connect());
  instrument_.AddFault({Fault::NoReply, 0, ":ACQUIRE:", 1});
  const qint64 t0 = clock_.NowMs();
  QString reply = "stale";
  EXPECT_EQ(tv::QueryReply(":ACQUIRE:MODE?", reply), tv::LinkResult{tv::LinkFault::TimedOut});  // nobody told
  EXPECT_EQ(reply, "");
  EXPECT_GE(clock_.NowMs() - t0, 40 * tv::kTickMs);
  EXPECT_LT(clock_.NowMs() - t0, 45 * tv::kTickMs);
  EXPECT_TRUE(tv::Serial().AwaitingReply);  // left set, as after every abandoned reply
  EXPECT_TRUE(tv::Link().Connected);
  EXPECT_TRUE(Messages().isEmpty());
  // A reply without its line feed never completes either.
  instrument_.AddFault({Fault::NoLineFeed, 0, ":ACQUIRE:", 1});
  EXPECT_EQ(tv::QueryCommand(":ACQUIRE:MODE?"), "");
  EXPECT_EQ(tv::QueryCommand(":ACQUIRE:MODE?"), "REAL_TIME");
}

TEST_F(SerialLinkOverPty, FailedWritesMarkTheLinkDisconnected) {
  ASSERT_TRUE(Connect());
  lamps_.clear();
  tv::MSComm1().Close();
  const tv::LinkResult told{tv::LinkFault::LinkDown, true};
  EXPECT_EQ(tv::SendCommand(":RUN"), told);
  EXPECT_FALSE(tv::Link().Connected);
  // Every later exchange finds the link down, and knows the user has heard why.
  QString reply;
  EXPECT_EQ(tv::QueryReply(":TRIGGER:STATUS?", reply), told);
  EXPECT_EQ(lamps_, QList<bool>{false});
  ASSERT_EQ(ui_.messages.size(), 1);
  EXPECT_EQ(ui_.messages[0].title, "RS232 Send Message");
  EXPECT_EQ(ui_.messages[0].text, "The command could not be sent to the oscilloscope.");

  // The far end disappears.
  ASSERT_TRUE(Connect());
  StopEmulator();
  tv::SendCommand(":RUN");
  EXPECT_FALSE(tv::Link().Connected);
}

TEST_F(SerialLinkOverPty, PortThatCannotOpen) {
  tv::SaveSetting("IO Settings_VQ4400E", "COM1_Device", "/nonexistent/tty");
  EXPECT_FALSE(Connect());
  EXPECT_FALSE(tv::Link().PortReady);
  ASSERT_EQ(ui_.messages.size(), 1);  // the port's box, and no identity box
  // The table's words, then the system's own text of the refusal.
  EXPECT_TRUE(ui_.messages[0].text.startsWith("Invalid port number!\nThe system reports: ")) << ui_.messages[0].text.toStdString();
  EXPECT_GT(ui_.messages[0].text.size(), QStringLiteral("Invalid port number!\nThe system reports: ").size());
  EXPECT_EQ(ui_.messages[0].title, "RS232 Init");
  EXPECT_EQ(lamps_, QList<bool>{false});
  EXPECT_TRUE(instrument_.Log().empty());
}

TEST_F(SerialLinkOverPty, StatusTextsOfLineEvents) {
  tv::SerialCommEvent(1004, {});
  tv::SerialCommEvent(3, {});
  tv::Serial().ReceiveMode = 0;
  tv::SerialCommEvent(2, "x");  // data shows nothing
  EXPECT_EQ(statusTexts_, (QStringList{"Status: Framing Error", "Status: Change in CTS Detected"}));
  QTimer* timer = tv::Serial().CommTimer;
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), 2000);
  // A later event while the timer runs keeps its count going: the text clears 2 s after the first.
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < 60) tv::RealClock().WaitEvents(60 - static_cast<int>(waited.elapsed()));
  const int before = timer->remainingTime();
  tv::SerialCommEvent(1009, {});
  EXPECT_EQ(statusTexts_.last(), "Status: Parity Error");
  EXPECT_LE(before, 1950);
  EXPECT_LE(timer->remainingTime(), before);
  timer->setInterval(1);  // the 2 s, shortened
  timer->start();
  tv::RealClock().WaitEvents(50);
  timer->setInterval(2000);
  EXPECT_EQ(statusTexts_.last(), "Status: ");
  EXPECT_FALSE(tv::Serial().CommTimer->isActive());
}

TEST_F(SerialLinkOverPty, AHangUpEndsTheLinkOnce) {
  ASSERT_TRUE(Connect());
  lamps_.clear();
  int events = 0;
  QObject counter;
  QObject::connect(&tv::MSComm1(), &tv::SerialPortControl::OnComm, &counter, [&](int, const QByteArray&) { ++events; });
  StopEmulator();  // the far end goes away: every read would return end-of-file
  tv::RealClock().WaitUntil([] { return !tv::Link().Connected; }, 20);
  EXPECT_FALSE(tv::Link().Connected);
  EXPECT_FALSE(tv::MSComm1().PortOpen());
  EXPECT_EQ(lamps_, QList<bool>{false});
  ASSERT_EQ(Messages().size(), 1);
  // Nothing keeps firing afterwards.
  events = 0;
  const int texts = statusTexts_.size();
  tv::RealClock().WaitEvents(300);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(statusTexts_.size(), texts);
  EXPECT_EQ(Messages().size(), 1);
}

// A lost line is told in the program's words and language, under the title of what found it (a
// write, or a read with or without a reply awaited), with the system's text only when it is the
// cause.
TEST(SerialLink, ALostLineIsToldInTheProgramsWords) {
  struct Case {
    const char* name;
    int language;
    bool whileWriting, waiting;
    const char* systemError;
    const char* title;
    const char* text;
  };
  const Case cases[] = {
      {"read, nothing under way", 1, false, false, "", "RS232 Read Message",
       "The serial line to the oscilloscope was lost."},
      {"read, reply awaited", 1, false, true, "", "RS232 Read Message",
       "The serial line to the oscilloscope was lost while waiting for its reply."},
      {"read, reply awaited, Chinese", 0, false, true, "", "RS232读取信息", "等待示波器回应时，与示波器的串口连接已断开。"},
      {"write", 1, true, false, "", "RS232 Send Message",
       "The serial line to the oscilloscope was lost while a command was being sent."},
      {"write, system cause", 1, true, false, "Input/output error", "RS232 Send Message",
       "The serial line to the oscilloscope was lost while a command was being sent.\n"
       "The system reports: Input/output error"},
      {"write, system cause, Chinese", 0, true, false, "Input/output error", "RS232发送信息",
       "发送命令时，与示波器的串口连接已断开。\n系统报告：Input/output error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::StartEnglishLink();
    tv::LoadMessages(c.language);
    tv::ScriptedUi ui;
    tv::ScopedUi scope(ui);
    tv::Link().Connected = true;
    tv::Serial().AwaitingReply = c.waiting;
    tv::SerialHangUp(c.whileWriting, QString::fromUtf8(c.systemError));
    EXPECT_FALSE(tv::Link().Connected);
    EXPECT_EQ(tv::Serial().ReplyFailed, c.waiting);
    ASSERT_EQ(ui.messages.size(), 1);
    EXPECT_EQ(ui.messages[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(ui.messages[0].text, QString::fromUtf8(c.text));
  }
  tvtest::StartEnglishLink();
}

// The far end hanging up gives no system text of its own: what a read reports then was left by
// an earlier call ("File exists", "Resource temporarily unavailable"), so the box leaves it out.
TEST_F(SerialLinkOverPty, AHangUpFoundByAReadShowsNoStaleSystemText) {
  for (bool waiting : {false, true}) {
    SCOPED_TRACE(waiting ? "reply awaited" : "nothing under way");
    Restart();
    ASSERT_TRUE(Connect());
    if (waiting) {
      instrument_.AddFault({Fault::NoReply, 0, ":ACQUIRE:MODE?", 1});
      QTimer::singleShot(50, [this] { StopEmulator(); });
      EXPECT_EQ(tv::QueryCommand(":ACQUIRE:MODE?"), "");
    } else {
      StopEmulator();
      tv::RealClock().WaitUntil([] { return !tv::Link().Connected; }, 20);
    }
    EXPECT_FALSE(tv::Link().Connected);
    ASSERT_EQ(ui_.messages.size(), 1);
    EXPECT_EQ(ui_.messages[0].title, "RS232 Read Message");
    EXPECT_EQ(ui_.messages[0].text, waiting ? "The serial line to the oscilloscope was lost while waiting for its reply."
                                            : "The serial line to the oscilloscope was lost.");
  }
}

// A command longer than the line's buffer is wholly on its way before the pause after it starts.
TEST_F(SerialLinkOverPty, AWriteIsOnItsWayBeforeItsPause) {
  ASSERT_TRUE(Connect());
  struct PauseWatch : tv::VirtualClock {
    PauseWatch() : tv::VirtualClock(20) {}
    void Sleep(int ms) override {
      pending.push_back(tv::MSComm1().BytesPending());
      tv::VirtualClock::Sleep(ms);
    }
    std::vector<qint64> pending;
  } watch;
  tv::SetClock(&watch);
  const QString longCommand = ":SYSTEM:COMMENT " + QString(200000, QLatin1Char('x'));
  tv::SerialWrite(longCommand);
  tv::SetClock(&clock_);
  ASSERT_FALSE(watch.pending.empty());
  EXPECT_EQ(watch.pending.front(), 0);
  EXPECT_TRUE(tv::Link().Connected);
}

TEST_F(SerialLinkOverPty, ALateReplyNeverReachesALaterQuery) {
  ASSERT_TRUE(Connect());
  // Later than the 40 ticks of the text wait (20 real ms a tick here).
  instrument_.AddFault({Fault::LateReply, 1000, ":ACQUIRE:MODE?", 1});
  const QString first = tv::QueryCommand(":ACQUIRE:MODE?");
  EXPECT_TRUE(first.isEmpty() || first == "REAL_TIME") << first.toStdString();
  EXPECT_EQ(tv::QueryCommand(":TIMEBASE:FORMAT?"), "Y-T");
  EXPECT_EQ(tv::QueryCommand(":TRIGGER:STATUS?"), "T'D");

  // A block later than its 100 ticks does not spoil the next block.
  instrument_.AddFault({Fault::LateReply, 2100, ":WAVEFORM:DATA?", 1});
  QByteArray block;
  tv::SendCommand(":WAVEFORM:DATA? CHANNEL1");
  tv::ReadSerialBlock(block);
  tv::SendCommand(":WAVEFORM:DATA? CHANNEL2");
  ASSERT_TRUE(tv::ReadSerialBlock(block));
  EXPECT_EQ(block.size(), 1024);
  EXPECT_EQ(tv::QueryCommand(":TIMEBASE:FORMAT?"), "Y-T");
}

