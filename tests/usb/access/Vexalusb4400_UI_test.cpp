// The access library's exports against in-process instruments: message framing, reading replies
// into the caller's buffer, control requests, device indices.
#include "Vexalusb4400_UI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <thread>

#include "LibusbBus.h"
#include "support/ExportedNames.h"
#include "support/UsbStandIn.h"

using Kind = tvemu::UsbInstrument::Transfer::Kind;

namespace {

// The message box callback takes no context argument, so what it records has to live in a global.
// SetUp() empties it, and tests with several cases empty it again between them.
std::vector<std::pair<std::string, std::string>> g_boxes;
void RecordBox(const char* text, const char* title) { g_boxes.emplace_back(text, title); }

class AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::UseOnlyTestInstruments();
    g_boxes.clear();
    RegisterMessageBoxCallback(&RecordBox);
  }
  // The test body's instruments are already destroyed when this runs, so a handle still counted
  // here was left open by a library call.
  void TearDown() override {
    RegisterMessageBoxCallback(nullptr);
    EXPECT_EQ(vexalusb::Driver().OpenHandleCount(), 0u) << "a call left a device open";
  }
};

// A reply message as the instrument sends it.
std::string Message(std::uint8_t id, std::uint8_t tag, const std::string& payload, std::uint32_t announced) {
  // The 12-byte header holds the id, the tag, the tag's complement, a zero and the size with its
  // lowest byte first. Message(2, 1, "abc", 3) starts 02 01 FE 00 03 00 00 00 01. `announced` is
  // independent of the payload's real length, so a test can build messages that promise more than
  // they hold.
  std::string m(12, '\0');
  m[0] = static_cast<char>(id);
  m[1] = static_cast<char>(tag);
  m[2] = static_cast<char>(~tag);
  for (int i = 0; i < 4; ++i) m[4 + i] = static_cast<char>((announced >> (8 * i)) & 0xFF);
  m[8] = 1;
  return m + payload;
}

TEST_F(AccessTest, CommandsGoOutAsAHeaderWriteThenPayloadWritesOfAtMost4096) {
  struct Case {
    std::uint32_t size;
    std::vector<std::uint32_t> writes;
  };
  // 9000 bytes are split into 4096 + 4096 + 808. A payload of exactly 4096 is not followed by an
  // empty write, and an empty command is the header alone.
  const Case cases[] = {{5, {12, 5}}, {9000, {12, 4096, 4096, 808}}, {4096, {12, 4096}}, {0, {12}}};
  tvtest::PluggedInstrument inst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // The cases share one instrument, so the log is cleared to count only this case's writes, and
    // the command is looked up as the latest one.
    inst.usb.ClearLog();
    const std::string cmd(c.size, 'A');
    ASSERT_EQ(WriteUSB(0, 1, 7, c.size, reinterpret_cast<const uint8_t*>(cmd.data())), 1);
    EXPECT_EQ(inst.Lengths(Kind::BulkOut), c.writes);
    EXPECT_EQ(inst.usb.Commands().back(), cmd);
  }
}

TEST_F(AccessTest, AVendorSpecificMessageIsTakenWholeAndTheNextCommandArrivesIntact) {
  tvtest::PluggedInstrument inst;
  const std::string vendor = "vendor";
  // Id 126 is not a command, so it appears in neither Commands() nor Tags(). Its six payload bytes
  // must still be consumed: left behind, they would be taken for the start of the next header.
  ASSERT_EQ(WriteUSB(0, 126, 4, static_cast<uint32_t>(vendor.size()), reinterpret_cast<const uint8_t*>(vendor.data())), 1);
  const std::string cmd = ":RUN";
  ASSERT_EQ(WriteUSB(0, 1, 5, static_cast<uint32_t>(cmd.size()), reinterpret_cast<const uint8_t*>(cmd.data())), 1);
  EXPECT_EQ(inst.usb.Commands(), std::vector<std::string>{":RUN"});
  EXPECT_EQ(inst.usb.Tags(), std::vector<std::uint8_t>{5});
}

TEST_F(AccessTest, HeaderFieldsFollowTheMessageId) {
  // What the instrument sees: capture the header bytes through a one-message target.
  struct Case {
    int msgId;
    int tag;
    std::uint32_t size;
    std::uint8_t header[12];
  };
  // Byte 2 is the complement of the tag's low byte: 254 gives 1, and 0x1FF is cut to 0xFF and
  // gives 0. Sizes go lowest byte first, so 0x12345 becomes 45 23 01 00. A request for a reply (id
  // 2) announces 64 and carries 0x0A, the line feed, in byte 9. Id 128 announces 0 although its
  // three payload bytes are written.
  const Case cases[] = {
      {1, 0, 5, {1, 0, 0xFF, 0, 5, 0, 0, 0, 1, 0, 0, 0}},
      {1, 254, 0x12345, {1, 254, 1, 0, 0x45, 0x23, 0x01, 0, 1, 0, 0, 0}},
      {2, 3, 0, {2, 3, 0xFC, 0, 64, 0, 0, 0, 1, 0x0A, 0, 0}},
      {2, 0x1FF, 999, {2, 0xFF, 0, 0, 64, 0, 0, 0, 1, 0x0A, 0, 0}},  // only the low byte counts
      {126, 9, 3, {126, 9, 0xF6, 0, 3, 0, 0, 0, 0, 0, 0, 0}},
      {128, 9, 3, {128, 9, 0xF6, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.msgId);
    // A fresh driver-side device per case; the header is the first 12 bytes written.
    struct Capture : vexalusb::LowerDevice {
      // Header and payload are appended in the order of the writes, so the first 12 bytes are the
      // header however the payload is split.
      std::string written;
      std::string Location() const override { return "capture"; }
      vexalusb::Activation ActivateConfiguration(std::uint32_t) override { return vexalusb::Activation::Ok; }
      void DeactivateConfiguration() override {}
      std::uint32_t MaxTransferSize(std::uint8_t) const override { return 4096; }
      vexalusb::UsbStatus Bulk(std::uint8_t, std::uint8_t* d, std::uint32_t n, std::uint32_t& t, std::uint32_t) override {
        written.append(reinterpret_cast<char*>(d), n);
        // Reporting the full length as transferred tells the driver that nothing is left over from
        // this write.
        t = n;
        return vexalusb::UsbStatus::Success;
      }
      vexalusb::UsbStatus Control(const vexalusb::SetupPacket&, std::uint8_t*, std::uint32_t& t, std::uint32_t) override {
        t = 0;
        return vexalusb::UsbStatus::Success;
      }
    };
    auto capture = std::make_unique<Capture>();
    // The driver takes ownership in PlugIn(), so this plain pointer is the test's only way to the
    // captured bytes. It must not be used after Unplug().
    Capture* seen = capture.get();
    const auto unit = vexalusb::Driver().PlugIn(std::move(capture));
    const std::string payload(c.msgId == 2 ? 0 : c.size, 'p');
    ASSERT_EQ(WriteUSB(0, c.msgId, c.tag, static_cast<uint32_t>(payload.size()),
                       reinterpret_cast<const uint8_t*>(payload.data())), 1);
    ASSERT_GE(seen->written.size(), 12u);
    // The length is given explicitly because the header contains zero bytes, at which a plain C
    // string would end.
    EXPECT_EQ(seen->written.substr(0, 12), std::string(reinterpret_cast<const char*>(c.header), 12));
    EXPECT_EQ(seen->written.size(), 12 + payload.size());
    // Each case writes to index 0, so its device has to go before the next one is plugged in.
    vexalusb::Driver().Unplug(*unit);
  }
}

TEST_F(AccessTest, ALongReplyIsReadAsA64ByteFirstReadThenReadsOfAtMost4096) {
  tvtest::PluggedInstrument inst;
  std::string image(74880, '\0');
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
  inst.target.replies[":LCD:DATA?"] = image;
  const std::string q = ":LCD:DATA?";
  ASSERT_EQ(WriteUSB(0, 1, 1, static_cast<uint32_t>(q.size()), reinterpret_cast<const uint8_t*>(q.data())), 1);
  ASSERT_EQ(WriteUSB(0, 2, 2, 0, nullptr), 1);
  // Forgets the two writes and whatever went with them, so that the log holds the reads alone.
  inst.usb.ClearLog();

  std::vector<uint8_t> buf(74880);
  uint32_t size = static_cast<uint32_t>(buf.size());
  ASSERT_EQ(ReadUSB(0, &size, buf.data()), 1);
  EXPECT_EQ(size, 74880u);
  // With its header the message is 74892 bytes. The first read of 64 brings 12 header and 52
  // payload bytes, which leaves 74828 = 18 x 4096 + 1100.
  std::vector<std::uint32_t> expected{64};
  expected.insert(expected.end(), 18, 4096);
  expected.push_back(1100);
  EXPECT_EQ(inst.Lengths(Kind::BulkIn), expected);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), image);

  // A short reply comes whole with the header in the first read.
  inst.usb.ClearLog();
  // Header and text make 18 bytes, which fit in the first read of 64, so no second read may
  // follow.
  inst.usb.InjectBulkIn(Message(2, 5, "VEXAL\n", 6));
  std::vector<uint8_t> text(257);
  size = 257;
  ASSERT_EQ(ReadUSB(0, &size, text.data()), 1);
  EXPECT_EQ(size, 6u);
  EXPECT_EQ(std::string(text.begin(), text.begin() + 6), "VEXAL\n");
  EXPECT_EQ(inst.Lengths(Kind::BulkIn), std::vector<std::uint32_t>{64});
}

TEST_F(AccessTest, BadReplyHeadersFail) {
  struct Case {
    const char* name;
    std::string raw;
    bool box;
  };
  // The two early endings take different paths: 12 + 40 bytes end inside the first read of 64,
  // while 12 + 5000 bytes end during the later reads. The five-byte case gives its length
  // explicitly because it contains a zero byte. Only the wrong id 1 raises a message box; the
  // other failures are silent.
  const Case cases[] = {
      {"message id 1", Message(1, 1, "abc", 3), true},
      {"message id 127 is taken", Message(127, 1, "abc", 3), false},
      {"TransferSize 0", Message(2, 1, "", 0), false},
      {"first read shorter than a header", std::string("\x02\x01\xFE\x00\x03", 5), false},
      {"message ends before its announced size", Message(2, 1, std::string(40, 'z'), 100), false},
      {"long message ends short", Message(2, 1, std::string(5000, 'z'), 9000), false},
  };
  tvtest::PluggedInstrument inst;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_boxes.clear();
    inst.usb.InjectBulkIn(c.raw);
    std::vector<uint8_t> buf(257);
    uint32_t size = 257;
    // The expected result comes from the case's name: only a name containing "127" expects
    // success. Take care when renaming or adding cases.
    const bool taken = std::string(c.name).find("127") != std::string::npos;
    EXPECT_EQ(ReadUSB(0, &size, buf.data()), taken ? 1 : 0);
    if (c.box) {
      ASSERT_EQ(g_boxes.size(), 1u);
      // The text is compared letter by letter, spelling included, so it has to change together
      // with the library's.
      EXPECT_EQ(g_boxes[0].first, "Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request!");
      EXPECT_EQ(g_boxes[0].second, "Vexal Device");
    } else {
      EXPECT_TRUE(g_boxes.empty());
    }
  }
}

TEST_F(AccessTest, ReadNeverWritesPastTheCallersCapacity) {
  tvtest::PluggedInstrument inst;
  // 300 bytes for a 257-byte buffer: the message is read to its end, the call fails, and the
  // bytes after the capacity stay untouched.
  const std::string payload(300, 'r');
  inst.usb.InjectBulkIn(Message(2, 1, payload, 300));
  // The 16 extra bytes of 0xEE act as a guard zone: any write past the 257 bytes announced as
  // capacity changes one of them.
  std::vector<uint8_t> buf(257 + 16, 0xEE);
  uint32_t size = 257;
  EXPECT_EQ(ReadUSB(0, &size, buf.data()), 0);
  // On return the size holds the message's full length, even when the call fails and only 257
  // bytes were stored. Callers must not take it for the number of valid bytes without checking the
  // result.
  EXPECT_EQ(size, 300u);
  EXPECT_EQ(std::string(buf.begin(), buf.begin() + 257), std::string(257, 'r'));
  for (std::size_t i = 257; i < buf.size(); ++i) ASSERT_EQ(buf[i], 0xEE) << i;

  // The next message starts clean.
  inst.usb.InjectBulkIn(Message(2, 2, "ok\n", 3));
  // The size is both input and output, so the capacity has to be set again before each read; it
  // still holds 300 from the call above.
  size = 257;
  EXPECT_EQ(ReadUSB(0, &size, buf.data()), 1);
  EXPECT_EQ(size, 3u);

  // Capacity 0 (or no buffer) stores nothing.
  inst.usb.InjectBulkIn(Message(2, 3, "x", 1));
  size = 0;
  EXPECT_EQ(ReadUSB(0, &size, buf.data()), 0);
  EXPECT_EQ(ReadUSB(0, nullptr, buf.data()), 0);
}

TEST_F(AccessTest, DeviceIndexSelectsTheNthInstrumentFound) {
  EXPECT_EQ(GetDeviceNum(), 0);
  tvtest::PluggedInstrument first;
  tvtest::PluggedInstrument second;
  EXPECT_EQ(GetDeviceNum(), 2);
  const std::string cmd = "*RST";
  // Indices count from 0 in the order found, so 1 means the second instrument, and the first must
  // see nothing of the command.
  ASSERT_EQ(WriteUSB(1, 1, 1, 4, reinterpret_cast<const uint8_t*>(cmd.data())), 1);
  EXPECT_TRUE(first.usb.Commands().empty());
  EXPECT_EQ(second.usb.Commands(), std::vector<std::string>{"*RST"});
  // 2 is the first index past the two instruments; the others are far beyond the end or negative.
  // Both writing and control requests must refuse them.
  for (int bad : {2, 126, 127, -1}) {
    EXPECT_EQ(WriteUSB(bad, 1, 1, 4, reinterpret_cast<const uint8_t*>(cmd.data())), 0) << bad;
    uint8_t status[4];
    EXPECT_EQ(Vendor_Request_Read(bad, 9, 0, 0, 4, status), 0) << bad;
  }
  // With the second instrument gone, index 1, valid until now, must be refused too.
  second.Unplug();
  EXPECT_EQ(GetDeviceNum(), 1);
  EXPECT_EQ(WriteUSB(1, 1, 1, 4, reinterpret_cast<const uint8_t*>(cmd.data())), 0);
}

TEST_F(AccessTest, StatusPollAndControlRequests) {
  tvtest::PluggedInstrument inst;
  inst.target.replies["*IDN?"] = "VEXAL TECHNOLOGIES,VQ4102E,1,2\n";
  // Filled with 7 so that the 0 expected from the first poll can only have been written by the
  // call. The status is 0 while nothing waits and 1 once the query has a reply.
  uint8_t status[4] = {7, 7, 7, 7};
  ASSERT_EQ(Vendor_Request_Read(0, 9, 0, 0, 4, status), 1);
  EXPECT_EQ(status[0], 0);
  const std::string q = "*IDN?";
  ASSERT_EQ(WriteUSB(0, 1, 1, 5, reinterpret_cast<const uint8_t*>(q.data())), 1);
  ASSERT_EQ(Vendor_Request_Read(0, 9, 0, 0, 4, status), 1);
  EXPECT_EQ(status[0], 1);
  const auto& poll = inst.usb.Log().back();
  // In a USB request type the top bit means device to host, the next two give the class or vendor
  // type, and the low bits the recipient. 0xC2 is thus a vendor read from an endpoint.
  EXPECT_EQ(poll.requestType, 0xC2);
  EXPECT_EQ(poll.request, 9);
  EXPECT_EQ(poll.length, 4u);

  // The other requests reach the instrument with their codes' request types; the reading forms
  // copy no more than the caller asked for.
  uint8_t data[8] = {};
  // The last argument picks the recipient: 1 gives an endpoint (0xA2), other values such as 0 and
  // 5 an interface (0xA1). Only three bytes are asked for, so data[3] has to keep its initial 0.
  ASSERT_EQ(Class_Request_Read(0, 7, 0, 0, 3, data, 1), 1);
  EXPECT_EQ(inst.usb.Log().back().requestType, 0xA2);
  EXPECT_EQ(data[2], 7);
  EXPECT_EQ(data[3], 0);
  ASSERT_EQ(Class_Request_Read(0, 7, 0, 0, 3, data, 0), 1);
  EXPECT_EQ(inst.usb.Log().back().requestType, 0xA1);
  ASSERT_EQ(Class_Request_Write(0, 1, 0, 0, 2, 1), 1);
  EXPECT_EQ(inst.usb.Log().back().requestType, 0xA2);
  ASSERT_EQ(Class_Request_Write(0, 1, 0, 0, 2, 5), 1);
  EXPECT_EQ(inst.usb.Log().back().requestType, 0xA1);
  ASSERT_EQ(Vendor_Request_Write(0, 3, 1, 2, 8), 1);
  EXPECT_EQ(inst.usb.Log().back().requestType, 0x42);
  // The request goes out without data, although 8 is passed as the last argument.
  EXPECT_EQ(inst.usb.Log().back().length, 0u);

  inst.usb.SetFault(tvemu::UsbFault::StatusStall);
  EXPECT_EQ(Vendor_Request_Read(0, 9, 0, 0, 4, status), 0);
}

TEST_F(AccessTest, WithoutAUsbBusNothingIsFoundAndNothingFails) {
  std::vector<std::unique_ptr<vexalusb::Bus>> buses;
  buses.push_back(vexalusb::MakeLibusbBus());
  vexalusb::Driver().SetBuses(std::move(buses));
  // With TV_USB_HARDWARE set, a real instrument may be connected, so the count is then left
  // unchecked.
  if (std::getenv("TV_USB_HARDWARE") == nullptr) { EXPECT_EQ(GetDeviceNum(), 0); }
  uint8_t status[4];
  uint32_t size = 4;
  EXPECT_EQ(Vendor_Request_Read(0, 9, 0, 0, 4, status), 0);
  EXPECT_EQ(ReadUSB(0, &size, status), 0);
  EXPECT_EQ(WriteUSB(0, 2, 1, 0, nullptr), 0);
  tvtest::UseOnlyTestInstruments();
}

// What the library answered to calls made from inside the wait for a transfer.
struct NestedCalls {
  // The starting values of 9 and -1 are none that the library answers with here, so a result left
  // at them shows that the nested call was not made. The wake counter is atomic because wakes may
  // come from another thread than the waiting one.
  int waits = 0;
  std::atomic<int> wakes{0};
  std::uint8_t write = 9;
  std::uint8_t status = 9;
  std::int32_t count = -1;
};
NestedCalls g_nested;

// Stands in for a caller's event loop: it tries three library calls while the transfer runs, then
// returns only when `ready` reports the end. Each wait overwrites the results of the one before,
// so the test sees those of the last.
void WaitMakingCalls(VexalusbReadyProc ready, void* context) {
  ++g_nested.waits;
  const std::uint8_t x = 'X';
  g_nested.write = WriteUSB(0, 1, 1, 1, &x);
  std::uint8_t status[4];
  g_nested.status = Vendor_Request_Read(0, 9, 0, 0, 4, status);
  g_nested.count = GetDeviceNum();
  while (!ready(context)) std::this_thread::yield();
}

void CountWake() { ++g_nested.wakes; }

TEST_F(AccessTest, TransfersRunWhileTheCallerWaitsAndCallsFromTheWaitAreRefused) {
  // Declared before the instrument that uses it, so that it is destroyed after it.
  tvtest::ScriptTarget target;
  tvtest::PluggedInstrument inst(target, true);
  // Besides checking the set-up, this gives the library the count that GetDeviceNum() repeats when
  // it is called from inside the wait.
  ASSERT_EQ(GetDeviceNum(), 1);
  RegisterWaitCallback(&WaitMakingCalls, &CountWake);
  const std::uint8_t cmd[] = {'*', 'R', 'S', 'T'};
  EXPECT_EQ(WriteUSB(0, 1, 3, 4, cmd), 1);
  RegisterWaitCallback(nullptr, nullptr);
  EXPECT_EQ(g_nested.waits, 2);  // the header, then the payload
  EXPECT_EQ(g_nested.wakes, 2);
  EXPECT_EQ(g_nested.write, 0);
  EXPECT_EQ(g_nested.status, 0);
  EXPECT_EQ(g_nested.count, 1);  // the count found last
  // Only the outer command arrived; the nested "X" was refused before it reached the instrument.
  EXPECT_EQ(target.received, std::vector<std::string>{"*RST"});
  // Without a wait the caller blocks, and the next call goes through again.
  EXPECT_EQ(WriteUSB(0, 1, 4, 1, cmd), 1);
  // The count stays at 2, which shows that the removed callback was not called for the last write.
  EXPECT_EQ(g_nested.waits, 2);
}

TEST(AccessLibraryFile, ExportsExactlyItsFunctions) {
  // The names are read from the built library itself, and comparing whole sets makes the test fail
  // for a missing export as well as for an extra one. A new export has to be added to the list
  // here.
  const std::set<std::string> names = tvtest::ExportedNames("libVexalusb4400_UI.so");
  const std::set<std::string> expected{"GetDeviceNum",        "WriteUSB",           "ReadUSB",
                                       "Vendor_Request_Read", "Vendor_Request_Write", "Class_Request_Read",
                                       "Class_Request_Write", "RegisterMessageBoxCallback", "RegisterWaitCallback"};
  EXPECT_EQ(names, expected);
}

}  // namespace
