// ctest-labels: usb link
// The USB link client against an in-process instrument: tags, the reply-ready poll, the readers
// and the failure table.
#include "link/USB_FUNC.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/LibraryLoader.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/UsbStandIn.h"
#include "text/StringRES.h"
#include "model/TransferBuffers.h"

namespace {

using tvemu::UsbFault;


// Checks the USB client functions one at a time against an in-process instrument whose replies are
// keyed by command text and whose faults are set on inst->usb. Each test starts with a fresh link
// marked connected by hand, so no connection handshake runs and the command and tag logs hold only
// what the test itself sent. A test then writes a command, reads the reply, and compares the
// result, the boxes shown and the link state. A failure can clear Connected, so tests that go on
// afterwards set it back.
class UsbClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::EnsureApplication();
    tvtest::UseOnlyTestInstruments();
    tv::LoadMessages(1);  // English
    tv::Link() = tv::LinkState{};
    tv::Link().Connected = true;
    tv::Link().ScopeIOType = 0;
    inst = std::make_unique<tvtest::PluggedInstrument>();
  }
  void TearDown() override { inst.reset(); }

  QStringList Boxes() const {
    QStringList l;
    for (const auto& m : ui.messages) l << m.text + " / " + m.title;
    return l;
  }

  tv::VirtualClock clock{0};
  tv::ScopedClock scopedClock{clock};
  tv::ScriptedUi ui;
  tv::ScopedUi scopedUi{ui};
  std::unique_ptr<tvtest::PluggedInstrument> inst;
};

TEST_F(UsbClientTest, TagsRunTo254ThenZeroAndAQueryUsesThree) {
  // The sequence is 252, 253, 254, 0, 1: 255 is skipped and 0 is an ordinary tag, so the wrap
  // falls between 254 and 0.
  tv::UsbClient().UsbTag = 252;
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    tv::NextUsbTag();
    seen.push_back(tv::UsbClient().UsbTag);
  }
  EXPECT_EQ(seen, (std::vector<int>{253, 254, 0, 1}));

  inst->target.replies["*IDN?"] = "VEXAL TECHNOLOGIES,VQ4102E,0001,1.0\n";
  // From 253 the command takes 254, the request for the reply takes 0, and one more step leaves
  // the counter at 1. That third step puts no message on the bus, which is why two tags are
  // logged.
  tv::UsbClient().UsbTag = 253;
  tv::UsbWrite("*IDN?");
  EXPECT_EQ(tv::UsbReadText(), "VEXAL TECHNOLOGIES,VQ4102E,0001,1.0\n");
  EXPECT_EQ(tv::UsbClient().UsbTag, 1);
  EXPECT_EQ(inst->usb.Tags(), (std::vector<std::uint8_t>{254, 0}));  // the command's, the request's
  EXPECT_TRUE(ui.messages.isEmpty()) << Boxes().join('\n').toStdString();
}

TEST_F(UsbClientTest, CommandsAreSentWholeWithoutTerminator) {
  // The prefix is 14 characters, and 14 + 243 = 257. The short command after it shows that the
  // long one ends where it should without a line feed.
  const QString longCommand = ":DISPLAY:TEXT " + QString(243, 'x');
  ASSERT_EQ(longCommand.size(), 257);
  tv::UsbWrite(longCommand);
  tv::UsbWrite(":RUN");
  EXPECT_EQ(inst->usb.Commands(), (std::vector<std::string>{longCommand.toStdString(), ":RUN"}));

  // Not connected: nothing is written, nothing is read.
  tv::Link().Connected = false;
  tv::UsbWrite(":STOP");
  EXPECT_EQ(inst->usb.Commands().size(), 2u);
  EXPECT_EQ(tv::UsbReadText(), "");
  EXPECT_TRUE(ui.messages.isEmpty());
}

TEST_F(UsbClientTest, FailureTable) {
  struct Case {
    const char* name;
    UsbFault fault;
    bool writeFails;
    QStringList boxes;
    bool staysConnected;
  };
  const Case cases[] = {
      {"status never ready", UsbFault::StatusNeverReady, false, {"Read USB time out! / USB Read Message"}, true},
      {"status poll fails", UsbFault::StatusStall, false, {"Can't Connect to USB Device! / USB Read Message"}, false},
      {"bulk read fails", UsbFault::BulkInFails, false, {"Can't Read data from USB Device! / USB Read Message"}, false},
      {"unplugged mid-transfer", UsbFault::UnplugMidTransfer, false,
       {"Can't Read data from USB Device! / USB Read Message"}, false},
      {"wrong message id", UsbFault::WrongMessageId, false,
       {"Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request! / Vexal Device",
        "Can't Read data from USB Device! / USB Read Message"},
       false},
      {"TransferSize 0", UsbFault::ZeroTransferSize, false, {"Can't Read data from USB Device! / USB Read Message"}, false},
      {"bulk write fails", UsbFault::BulkOutFails, true, {"Can't Connect to USB Device! / USB Send Message"}, false},
  };
  // Each row gets a new instrument, an empty box list and Connected set again, because the row
  // before may have dropped the link and left its fault on the old instrument.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    inst = std::make_unique<tvtest::PluggedInstrument>();
    inst->target.replies[":MEASURE:VPP?"] = std::string(300, '1');  // longer than the text buffer
    inst->target.replies[":TRIGGER:STATUS?"] = "AUTO" + std::string(195, ' ') + "\n";  // two reads
    inst->usb.SetFault(c.fault);
    ui.messages.clear();
    tv::Link().Connected = true;
    const tv::LinkResult written = tv::UsbWrite(":TRIGGER:STATUS?");
    QString reply;
    // When the write itself fails there is nothing to read: its result stands in for the read's,
    // and reply keeps its initial empty value.
    const tv::LinkResult read = c.writeFails ? written : tv::UsbReadText(reply);
    EXPECT_EQ(reply, "");
    // Every failure is one the link has told of.
    EXPECT_EQ(read, (tv::LinkResult{c.staysConnected ? tv::LinkFault::TimedOut : tv::LinkFault::LinkDown, true}));
    EXPECT_EQ(Boxes(), c.boxes);
    // The timeout is the one failure in the table that leaves the link up.
    EXPECT_EQ(tv::Link().Connected, c.staysConnected);
    EXPECT_EQ(ui.messages.back().icon, tv::MsgIcon::Exclamation);
  }

  // A reply longer than the 257-byte text buffer is a failed read, and nothing overruns.
  inst = std::make_unique<tvtest::PluggedInstrument>();
  inst->target.replies[":MEASURE:VPP?"] = std::string(300, '1');
  ui.messages.clear();
  tv::Link().Connected = true;
  tv::UsbWrite(":MEASURE:VPP?");
  EXPECT_EQ(tv::UsbReadText(), "");
  EXPECT_EQ(Boxes(), QStringList{"Can't Read data from USB Device! / USB Read Message"});
}

TEST_F(UsbClientTest, OpenUsbDeviceProbesTheStatus) {
  // No reply ready (status byte 0) still accepts the port.
  tv::OpenUsbDevice();
  EXPECT_TRUE(tv::Link().PortReady);
  EXPECT_TRUE(ui.messages.isEmpty());

  inst.reset();
  tv::OpenUsbDevice();
  EXPECT_FALSE(tv::Link().PortReady);
  EXPECT_EQ(Boxes(), QStringList{"Can't Connect to USB Device! / USB Init"});
}

TEST_F(UsbClientTest, BlockReaderToleratesOneFailedReadAfterAQuery) {
  QByteArray image(tv::kLcdImageSize, '\0');

  // Tolerance set: a failed read shows nothing, reports the size the library gave, clears the flag.
  inst->target.replies[":LCD:DATA?"] = std::string(10, 'i');
  inst->usb.SetFault(UsbFault::ZeroTransferSize);
  // The flag covers one failed read. The same fault stays set for the second query below, which
  // therefore shows its box and drops the link.
  tv::Link().ReadTolerance = true;
  tv::UsbWrite(":LCD:DATA?");
  const tv::UsbBlockRead tolerated = tv::UsbReadBlock(image);
  EXPECT_FALSE(tolerated.ok);
  EXPECT_EQ(tolerated.count, 0);
  EXPECT_FALSE(tv::Link().ReadTolerance);
  EXPECT_TRUE(ui.messages.isEmpty());
  EXPECT_TRUE(tv::Link().Connected);

  // Without it: the fixed English texts without "!".
  tv::UsbWrite(":LCD:DATA?");
  EXPECT_FALSE(tv::UsbReadBlock(image).ok);
  EXPECT_EQ(Boxes(), QStringList{"Can't Read data from USB Device / USB Read Message"});
  EXPECT_FALSE(tv::Link().Connected);

  ui.messages.clear();
  tv::Link().Connected = true;
  inst->usb.SetFault(UsbFault::StatusStall);
  // No command is written first: the status poll comes before the bulk read, so the stall is met
  // at once.
  EXPECT_FALSE(tv::UsbReadBlock(image).ok);
  EXPECT_EQ(Boxes(), QStringList{"Can't Connect to USB Device / USB Read Message"});

  // A good block lands in the caller's array from index 0.
  ui.messages.clear();
  tv::Link().Connected = true;
  inst->usb.SetFault(UsbFault::None);
  tv::UsbWrite(":LCD:DATA?");
  const tv::UsbBlockRead good = tv::UsbReadBlock(image);
  EXPECT_TRUE(good.ok);
  EXPECT_EQ(good.count, 10);
  // Eleven bytes are compared although ten arrived: the eleventh must still be the zero from the
  // caller's array, which shows that the reader did not write past its count.
  EXPECT_EQ(image.left(11), QByteArray("iiiiiiiiii") + '\0');
}

TEST_F(UsbClientTest, BlockRepliesAreReadWhole) {
  std::string block(1024, '\0');
  // Values run from 25 to 224 and repeat every 200 bytes. That period does not divide 512, so a
  // 512-byte piece read twice would show: index 512 must hold 25 + 112 = 137, not 25.
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(25 + i % 200);
  inst->target.replies[":WAVEFORM:DATA? CHANNEL1"] = block;
  tv::UsbWrite(":WAVEFORM:DATA? CHANNEL1");
  QByteArray bytes;
  ASSERT_TRUE(tv::UsbReadReply(bytes));
  EXPECT_EQ(bytes, QByteArray::fromStdString(block));

  // A failed read is told, and leaves nothing.
  inst->usb.SetFault(UsbFault::BulkInFails);
  tv::UsbWrite(":WAVEFORM:DATA? CHANNEL1");
  EXPECT_FALSE(tv::UsbReadReply(bytes));
  EXPECT_TRUE(bytes.isEmpty());
  EXPECT_EQ(Boxes(), QStringList{"Can't Read data from USB Device! / USB Read Message"});
}

TEST_F(UsbClientTest, AMissingLibraryFailsTheCallClearly) {
  QTemporaryDir empty;
  tv::ResetUsbLibrary();
  tv::Libraries().SetFolder(empty.path());
  tv::OpenUsbDevice();
  tv::UsbWrite(":RUN");
  EXPECT_FALSE(tv::Link().PortReady);
  ASSERT_GE(ui.messages.size(), 2);
  EXPECT_TRUE(ui.messages[0].text.startsWith("The USB library could not be loaded")) << ui.messages[0].text.toStdString();
  EXPECT_EQ(ui.messages[1].text + " / " + ui.messages[1].title, "Can't Connect to USB Device! / USB Init");
  EXPECT_TRUE(inst->usb.Commands().empty());
  // The folder setting outlives this test, while the temporary folder is deleted at its end, so
  // later tests need the default back.
  tv::Libraries().SetFolder(QString());
  tv::ResetUsbLibrary();
}

TEST_F(UsbClientTest, DeviceCountFromTheLibraryAndZeroWithoutIt) {
  EXPECT_EQ(tv::UsbDeviceCount(), 1);  // the plugged test instrument
  QTemporaryDir empty;
  tv::Libraries().SetFolder(empty.path());
  EXPECT_EQ(tv::UsbDeviceCount(), 0);
  EXPECT_TRUE(ui.messages.isEmpty());  // the Options list just shows no device
  // The calls that need the library fail, and its absence is told once, not once per export.
  tv::OpenUsbDevice();
  tv::UsbWrite(":RUN");
  tv::OpenUsbDevice();
  int told = 0;
  for (const auto& m : ui.messages) told += m.text.startsWith("The USB library could not be loaded") ? 1 : 0;
  EXPECT_EQ(told, 1) << Boxes().join('\n').toStdString();
  tv::Libraries().SetFolder(QString());
  // Restoring the folder is enough for the next count to find the library again; the earlier
  // failure does not stick.
  EXPECT_EQ(tv::UsbDeviceCount(), 1);
}

}  // namespace

