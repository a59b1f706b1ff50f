// ctest-labels: usb link
// The command layer over USB against the simulated instrument: in-process through the driver,
// and the emulator program through its socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include "EmulatorSocketBus.h"
#include "Instrument.h"
#include "core/ProgramClock.h"
#include "link/USB_FUNC.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/EmulatorProcess.h"
#include "support/UsbStandIn.h"

namespace {

using tvemu::UsbFault;

// Runs the command layer over USB: ConnectScope, QueryCommand, SendCommand and ReadLcdImage, with
// the driver carrying the messages to a simulated instrument. Fixture tests plug instrument_ into
// the driver in-process, connect, set a fault where one is wanted, then compare the commands
// received, the boxes and the link state. Connect clears the log and the boxes after the
// handshake, so those checks see only what came later. The last two tests hand the driver a socket
// bus to the emulator program instead, and put the test-only buses back for the tests that follow.
class UsbLink : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::StartEnglishLink();
    tvtest::UseOnlyTestInstruments();
    tv::Link().ScopeIOType = 0;
    plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_);
  }
  void TearDown() override {
    plugged_.reset();
    tvtest::ResetLink();
  }
  QStringList Messages() const {
    QStringList out;
    for (const auto& m : ui_.messages) out.append(m.text);
    return out;
  }
  bool Connect() {
    tv::ConnectScope();
    instrument_.ClearLog();
    ui_.messages.clear();
    return tv::Link().Connected;
  }

  tvemu::Instrument instrument_;
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
  tv::VirtualClock clock_{0};
  tv::ScopedClock clockScope_{clock_};
  tv::ScriptedUi ui_;
  tv::ScopedUi uiScope_{ui_};
};

TEST_F(UsbLink, ConnectScopeConnectsOverUsb) {
  tv::ConnectScope();
  EXPECT_TRUE(tv::Link().Connected);
  EXPECT_TRUE(tv::Link().PortReady);
  EXPECT_EQ(tv::Link().ModelName, "VQ4102CE");
  EXPECT_TRUE(instrument_.KeysLocked());
  // The comparison is exact: the keys are locked first, the identity comes next, and nothing else
  // is sent while connecting.
  const std::vector<std::string> expected{":KEY:LOCK ENABLE", "*IDN?", ":MATH:DISPLAY?"};
  EXPECT_EQ(instrument_.Commands(), expected);
  EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();

  // No instrument on the bus: the probe fails.
  tvtest::ResetLink();
  ui_.messages.clear();
  plugged_.reset();
  tv::ConnectScope();
  EXPECT_FALSE(tv::Link().Connected);
  EXPECT_FALSE(tv::Link().PortReady);
  EXPECT_EQ(Messages(), QStringList{"Can't Connect to USB Device!"});
  EXPECT_EQ(ui_.messages[0].title, "USB Init");
}

TEST_F(UsbLink, AQueryAdvancesTheTagByThree) {
  ASSERT_TRUE(Connect());
  // From 252 the command takes 253 and the request 254, and the third step wraps to 0. Only the
  // last two logged tags are compared, because connecting has already logged its own.
  tv::UsbClient().UsbTag = 252;
  const qint64 before = clock_.NowMs();
  const QString reply = tv::QueryCommand("*IDN?");
  EXPECT_TRUE(reply.startsWith("VEXAL TECHNOLOGIES,VQ4102CE,")) << reply.toStdString();
  // The reply was ready at once: the query cost a poll interval, not a whole tick.
  EXPECT_LT(clock_.NowMs() - before, tv::kTickMs);
  EXPECT_TRUE(reply.endsWith("\n"));
  EXPECT_EQ(tv::UsbClient().UsbTag, 0);
  const auto& tags = plugged_->usb.Tags();
  ASSERT_GE(tags.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(tags.end() - 2, tags.end()), (std::vector<std::uint8_t>{253, 254}));
}

TEST_F(UsbLink, StatusNeverReadyTimesOutAndKeepsTheLink) {
  ASSERT_TRUE(Connect());
  plugged_->usb.SetFault(UsbFault::StatusNeverReady);
  const qint64 before = clock_.NowMs();
  EXPECT_EQ(tv::QueryCommand(":MATH:DISPLAY?"), "");
  // The clock is virtual, so the wait can be checked to the millisecond: exactly the full tick
  // limit.
  EXPECT_EQ(clock_.NowMs() - before, tv::kUsbReplyTicks * tv::kTickMs);
  EXPECT_EQ(Messages(), QStringList{"Read USB time out!"});
  EXPECT_EQ(ui_.messages[0].title, "USB Read Message");
  EXPECT_TRUE(tv::Link().Connected);
}

TEST_F(UsbLink, AFailingBulkReadMarksTheLinkDisconnected) {
  ASSERT_TRUE(Connect());
  plugged_->usb.SetFault(UsbFault::BulkInFails);
  EXPECT_EQ(tv::QueryCommand("*IDN?"), "");
  EXPECT_EQ(Messages(), QStringList{"Can't Read data from USB Device!"});
  EXPECT_FALSE(tv::Link().Connected);
  // Down now: nothing more is written.
  instrument_.ClearLog();
  // The log was just cleared, so an entry now could only be this command; with the link down it is
  // dropped before it reaches the bus.
  tv::SendCommand(":RUN");
  EXPECT_TRUE(instrument_.Commands().empty());
}

TEST_F(UsbLink, TheInstrumentsReplyFaultsShapeItsUsbMessages) {
  using tvemu::Fault;
  const QString idn = "VEXAL TECHNOLOGIES,VQ4102CE,VQ0000001,1.02.004\n";
  struct Case {
    const char* name;
    Fault::Kind kind;
    long long value;
    QString reply;
    QStringList boxes;
    bool staysConnected;
  };
  // The identity text is 47 bytes with its line feed. USB ends a reply by its message size, so
  // without the line feed the other 46 bytes still complete, and 10 trailing bytes are left out.
  // Cut at 30 of 47, the read fails and even the part that came is not returned.
  const Case cases[] = {
      {"no reply", Fault::NoReply, 0, "", {"Read USB time out!"}, true},
      {"no line feed", Fault::NoLineFeed, 0, idn.chopped(1), {}, true},
      {"trailing bytes", Fault::TrailingBytes, 10, idn, {}, true},
      {"cut short", Fault::CutShort, 30, "", {"Can't Read data from USB Device!"}, false},
      {"size beyond the buffer", Fault::HugePrefix, 100000, "", {"Can't Read data from USB Device!"}, false},
      {"garbage", Fault::Garbage, 40, "",
       {"Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request!", "Can't Read data from USB Device!"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tvtest::ResetLink();
    tv::Link().ScopeIOType = 0;
    ASSERT_TRUE(Connect());
    Fault f;
    f.kind = c.kind;
    f.value = c.value;
    f.match = "*IDN?";
    // The fault is added only after Connect, because connecting also asks for the identity and
    // would use up this single count.
    f.count = 1;
    instrument_.AddFault(f);
    EXPECT_EQ(tv::QueryCommand("*IDN?"), c.reply);
    EXPECT_EQ(Messages(), c.boxes);
    EXPECT_EQ(tv::Link().Connected, c.staysConnected);
  }
}

TEST_F(UsbLink, ReadLcdImageReturnsTheScreen) {
  ASSERT_TRUE(Connect());
  QByteArray image;
  ASSERT_TRUE(tv::ReadLcdImage(image));
  ASSERT_EQ(image.size(), 74880);
  // The first command takes the picture and the second fetches it, so the order matters. The log
  // is compared before the direct Execute below, which asks the instrument without using the link.
  const std::vector<std::string> expected{":HARDCOPY", ":LCD:DATA?"};
  EXPECT_EQ(instrument_.Commands(), expected);
  const auto screen = instrument_.Execute(":LCD:DATA?");  // the image the last ":HARDCOPY" took
  ASSERT_TRUE(screen);
  EXPECT_EQ(image.toStdString(), screen->bytes);
  EXPECT_TRUE(Messages().isEmpty());

  // Only over USB with link type 0.
  for (int type : {1, 2}) {
    instrument_.ClearLog();
    tv::Link().ScopeIOType = type;
    QByteArray untouched("x");
    EXPECT_FALSE(tv::ReadLcdImage(untouched));
    EXPECT_EQ(untouched, "x");
    EXPECT_TRUE(instrument_.Commands().empty());
  }
}

// The emulator program, as scripts/run.sh starts it, reached through its USB socket.
TEST(UsbLinkProgram, ConnectsToTheEmulatorProgramOverUsb) {
  tvtest::StartEnglishLink();
  tvtest::EmulatorProcess emulator;
  emulator.Start();
  const QString socket = emulator.UsbSocket();
  ASSERT_FALSE(socket.isEmpty());
  std::vector<std::unique_ptr<vexalusb::Bus>> buses;
  // The driver owns the socket bus from SetBuses on, and ConnectScope then reaches the emulator
  // program through it.
  buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(socket.toStdString()));
  vexalusb::Driver().SetBuses(std::move(buses));

  tv::ScriptedUi ui;
  tv::ScopedUi uiScope(ui);
  tv::Link().ScopeIOType = 0;
  tv::ConnectScope();
  EXPECT_TRUE(tv::Link().Connected);
  EXPECT_EQ(tv::Link().ModelName, "VQ4102CE");
  QByteArray image;
  EXPECT_TRUE(tv::ReadLcdImage(image));
  EXPECT_EQ(image.size(), 74880);
  EXPECT_TRUE(ui.messages.isEmpty());
  tv::DisconnectScope();

  emulator.Stop();
  vexalusb::Driver().RefreshBuses();  // the instrument leaves with the program
  tvtest::UseOnlyTestInstruments();
  tvtest::ResetLink();
}

// The emulator program's USB faults, chosen on its command line and on its control input.
TEST(UsbLinkProgram, UsbFaultsAreChosenByOptionAndOnTheControlInput) {
  struct Case {
    const char* fault;
    QStringList boxes;
    bool connected;
  };
  // The fault decides how far connecting gets. A stalled status fails the opening probe, so one
  // box is shown. With never-ready the probe passes, since it accepts a status without a reply,
  // and the identity query is the first to fail: its own box comes first, then the connection's. A
  // wrong id adds the "Vexal Device" box before both.
  const Case cases[] = {
      {"none", {}, true},
      {"status-stall", {"Can't Connect to USB Device! / USB Init"}, false},
      {"never-ready", {"Read USB time out! / USB Read Message", "Device not found! / Connect to Oscilloscope"}, false},
      {"wrong-id",
       {"Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request! / Vexal Device",
        "Can't Read data from USB Device! / USB Read Message", "Device not found! / Connect to Oscilloscope"},
       false},
  };
  auto boxes = [](const tv::ScriptedUi& ui) {
    QStringList l;
    for (const auto& m : ui.messages) l << m.text + " / " + m.title;
    return l;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    tvtest::StartEnglishLink();
    tvtest::EmulatorProcess emulator;
    emulator.Start({"--usb-fault", c.fault});
    ASSERT_FALSE(emulator.UsbSocket().isEmpty());
    std::vector<std::unique_ptr<vexalusb::Bus>> buses;
    buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(emulator.UsbSocket().toStdString()));
    vexalusb::Driver().SetBuses(std::move(buses));
    tv::VirtualClock clock{0};
    tv::ScopedClock clockScope{clock};
    tv::ScriptedUi ui;
    tv::ScopedUi uiScope(ui);
    tv::Link().ScopeIOType = 0;
    tv::ConnectScope();
    EXPECT_EQ(boxes(ui), c.boxes);
    EXPECT_EQ(tv::Link().Connected, c.connected);

    // Cleared on the control input, the next connection goes through.
    if (!c.connected) {
      ASSERT_TRUE(emulator.Control("usb-fault none"));
      emulator.Commands();  // the control input is read in order: the fault is cleared once this answers
      ui.messages.clear();
      // The same program and link state are used again, without a reset: a failed connection must
      // not stand in the way of the next one.
      tv::ConnectScope();
      EXPECT_TRUE(tv::Link().Connected);
      EXPECT_EQ(boxes(ui), QStringList{});
    }
    // The order matters: the program stops, the refresh lets the driver drop the instrument that
    // left, and then the test-only buses replace the socket bus before the next row or test.
    emulator.Stop();
    vexalusb::Driver().RefreshBuses();
    tvtest::UseOnlyTestInstruments();
    tvtest::ResetLink();
  }
}

}  // namespace
