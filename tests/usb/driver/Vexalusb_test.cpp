// The driver's device objects, dispatch operations and control codes, against in-process
// instruments.
#include "Vexalusb.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include "EmulatorSocketBus.h"
#include "support/UsbStandIn.h"

using namespace vexalusb;
using Kind = tvemu::UsbInstrument::Transfer::Kind;

namespace {

// Sinks set by the trace tests capture local strings by reference, so TearDown clears the sink
// before a later trace could write into a string that is gone. SetUp leaves the driver with test
// instruments, which lets the tests below count interface paths exactly.
class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { tvtest::UseOnlyTestInstruments(); }
  void TearDown() override { Trace().SetSink({}); }

  // Searches the interface paths for the unit's device name and opens the match. The closing '#'
  // in the pattern keeps unit 1 from matching the path of unit 10. An instrument whose path is not
  // listed gives kInvalidHandle, so callers can assert on the handle.
  static int OpenUnit(std::uint32_t unit) {
    for (const std::string& p : GetInterfacePaths(kDeviceInterfaceGuid))
      if (p.find("VexalusbDevice" + std::to_string(unit) + "#") != std::string::npos) return OpenDevice(p);
    return kInvalidHandle;
  }
};

// Expected units are counted from NextUnit(), so the result does not depend on how many
// instruments earlier tests in the same process plugged in.
TEST_F(DriverTest, UnitNumbersGrowInPlugOrderAndAreNeverReused) {
  const std::uint32_t first = Driver().NextUnit();
  auto a = std::make_unique<tvtest::PluggedInstrument>();
  auto b = std::make_unique<tvtest::PluggedInstrument>();
  auto c = std::make_unique<tvtest::PluggedInstrument>();
  ASSERT_EQ(c->unit, first + 2);
  EXPECT_EQ(Driver().DeviceNames().back(), "\\Device\\VexalusbDevice" + std::to_string(first + 2));

  // Removing c frees first + 2, yet the next instrument must get first + 3. A client that
  // remembers the old name can then not reach a different instrument by it.
  c.reset();  // unplugged
  auto again = std::make_unique<tvtest::PluggedInstrument>();
  EXPECT_EQ(again->unit, first + 3);

  // The units left are first, first + 1 and first + 3, so index 2 is the newcomer. Paths carry the
  // interface GUID in lower case, while GuidText gives upper case; a comparison between the two
  // must allow for that.
  const auto paths = GetInterfacePaths(kDeviceInterfaceGuid);
  ASSERT_EQ(paths.size(), 3u);
  EXPECT_NE(paths[0].find("VexalusbDevice" + std::to_string(first) + "#"), std::string::npos);
  EXPECT_NE(paths[2].find("VexalusbDevice" + std::to_string(first + 3) + "#"), std::string::npos);
  EXPECT_NE(paths[0].find("{d169fd78-d0e3-41d7-849f-c71799b86678}"), std::string::npos);
  EXPECT_EQ(GuidText(kDeviceInterfaceGuid), "{D169FD78-D0E3-41D7-849F-C71799B86678}");
  EXPECT_TRUE(GetInterfacePaths(Guid{1, 2, 3, {4}}).empty());
}

// 9000 bytes are queued, more than the two reads can take, so a result of 4096 shows the pipe's
// limit and not a lack of data.
TEST_F(DriverTest, BulkTransfersAreCutToThePipesMaximumAndZeroLengthCompletesAtOnce) {
  tvtest::PluggedInstrument inst;
  inst.usb.InjectBulkIn(std::string(9000, 'x'));
  const int h = OpenUnit(*inst.unit);
  ASSERT_NE(h, kInvalidHandle);
  std::vector<std::uint8_t> buf(9000);
  // A value no call should return, so the zero below proves that the count was written.
  std::uint32_t got = 99;

  ASSERT_TRUE(ReadDevice(h, buf.data(), 0, &got));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(WriteDevice(h, buf.data(), 0, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(inst.usb.Log().empty()) << "a zero-length transfer reaches the instrument";

  ASSERT_TRUE(ReadDevice(h, buf.data(), 4096, &got));
  EXPECT_EQ(got, 4096u);
  // The request above the maximum is cut, not split into several transfers: the log holds one
  // entry of 4096 for this call. A caller that wants 9000 bytes has to loop on `got`.
  ASSERT_TRUE(ReadDevice(h, buf.data(), 9000, &got));
  EXPECT_EQ(got, 4096u);
  ASSERT_TRUE(WriteDevice(h, buf.data(), 5000, &got));
  EXPECT_EQ(got, 4096u);
  EXPECT_EQ(inst.Lengths(Kind::BulkIn), (std::vector<std::uint32_t>{4096, 4096}));
  EXPECT_EQ(inst.Lengths(Kind::BulkOut), (std::vector<std::uint32_t>{4096}));
  EXPECT_EQ(inst.usb.Log().front().timeoutMs, Driver().BulkTimeoutMs());
  EXPECT_TRUE(CloseDevice(h));
}

TEST_F(DriverTest, ControlCodesBuildTheirRequests) {
  // One row per control code. `wLengthSent` is what the setup packet carries, which can differ
  // from the length in the caller's block, and `returned` is the byte count reported back to the
  // caller.
  struct Case {
    std::uint32_t code;
    std::uint8_t requestType;
    std::uint16_t wLengthSent;
    std::uint32_t timeoutMs;
    std::uint32_t returned;
  };
  // Bit 0x80 of the request type means device to host. It is clear just for VENDOR_WRITE (0x42),
  // which also sends wLength 0 although the block says 8. The other two write codes go out as
  // device-to-host requests with length 8 and still report 0 bytes returned.
  const Case cases[] = {
      {VEXALUSB_IOCTL_READ, 0xA2, 8, 75000, 8},          {VEXALUSB_IOCTL_WRITE, 0xA2, 8, 105000, 0},
      {VEXALUSB_IOCTL_VENDOR_READ, 0xC2, 8, 75000, 8},   {VEXALUSB_IOCTL_VENDOR_WRITE, 0x42, 0, 105000, 0},
      {VEXALUSB_IOCTL_IREAD, 0xA1, 8, 75000, 8},         {VEXALUSB_IOCTL_IWRITE, 0xA1, 8, 105000, 0},
  };
  tvtest::PluggedInstrument inst;
  const int h = OpenUnit(*inst.unit);
  ASSERT_NE(h, kInvalidHandle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    inst.usb.ClearLog();
    std::uint8_t in[4096] = {};
    std::uint8_t out[4096] = {};
    // The value and index differ in each of their bytes, so exchanged fields or a wrong byte order
    // would show in the log.
    PutControlBlock({0x21, 0x1234, 0x5678, 8}, in);
    std::uint32_t returned = 77;
    ASSERT_TRUE(DeviceIoControl(h, c.code, in, sizeof in, out, sizeof out, &returned));
    EXPECT_EQ(returned, c.returned);
    ASSERT_EQ(inst.usb.Log().size(), 1u);
    const auto& t = inst.usb.Log()[0];
    EXPECT_EQ(t.kind, Kind::Control);
    EXPECT_EQ(t.requestType, c.requestType);
    EXPECT_EQ(t.request, 0x21);
    EXPECT_EQ(t.value, 0x1234);
    EXPECT_EQ(t.index, 0x5678);
    EXPECT_EQ(t.length, c.wLengthSent);
    EXPECT_EQ(t.timeoutMs, c.timeoutMs);
    // Byte 7 is the last of the eight requested, so finding the request number there shows that
    // the reply reached the caller's buffer to its end.
    if (c.returned) { EXPECT_EQ(out[7], 0x21); }
  }

  // Not one of the six, or a block that does not fit: refused before any USB request.
  inst.usb.ClearLog();
  // The block takes seven bytes, and wLength starts at byte 5. It is 4 here, which fits the
  // output, so the first refusal below comes from the control code alone.
  std::uint8_t block[7] = {9, 0, 0, 0, 0, 4, 0};
  std::uint8_t out[8];
  std::uint32_t returned = 5;
  EXPECT_FALSE(DeviceIoControl(h, 0x222018, block, 7, out, 8, &returned));
  EXPECT_EQ(LastStatus(), STATUS_INVALID_PARAMETER);
  EXPECT_EQ(returned, 0u);
  // Six bytes cut off the upper half of wLength, so the block is refused as incomplete even though
  // that byte would be zero.
  EXPECT_FALSE(DeviceIoControl(h, VEXALUSB_IOCTL_VENDOR_READ, block, 6, out, 8, &returned));
  EXPECT_EQ(LastStatus(), STATUS_INVALID_PARAMETER);
  block[5] = 64;  // wLength beyond the 8-byte system buffer
  EXPECT_FALSE(DeviceIoControl(h, VEXALUSB_IOCTL_VENDOR_READ, block, 7, out, 8, &returned));
  EXPECT_EQ(LastStatus(), STATUS_INVALID_PARAMETER);
  EXPECT_TRUE(inst.usb.Log().empty());
  CloseDevice(h);
}

// A failed pipe is the one error that still lets the instrument appear: its row has `appears` true
// although the trace reports a failure. The other failures leave no interface path to open.
TEST_F(DriverTest, StartResultDecidesWhetherTheInstrumentAppears) {
  struct Case {
    Activation activation;
    const char* trace;
    bool appears;
  };
  const Case cases[] = {
      {Activation::Ok, "USB Configuration OK\n", true},
      {Activation::InterfaceNotFound, "Could not locate interface\n", false},
      {Activation::NoConfigurationDescriptor, "Could not get configuration descriptor\n", false},
      {Activation::ConfigurationRefused, "Board did not accept configuration URB\n", false},
      {Activation::InterfaceInitFailed, "Failed to initialize interface object\n", false},
      {Activation::NoDeviceDescriptor, "Failed to get device descriptor\n", false},
      {Activation::PipeOpenFailed, "Failed to open pipe object\n", true},
      {Activation::Other, "Unexpected error activating USB configuration\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trace);
    std::string trace;
    // The sink has to be in place before the instrument is constructed, because adding and
    // starting the device happen during that construction.
    Trace().SetSink([&](const std::string& t) { trace += t; });
    tvtest::PluggedInstrument inst(c.activation);
    EXPECT_NE(trace.find("AddDevice called\nEntering VexalusbDevice::VexalusbDevice (constructor)\n"), std::string::npos);
    EXPECT_NE(trace.find(std::string("Entering VexalusbDevice::OnStartDevice\n") + c.trace), std::string::npos);
    // The instrument of the previous pass left at the end of its scope, so the count is 1 or 0 for
    // this case alone.
    EXPECT_EQ(GetInterfacePaths(kDeviceInterfaceGuid).size(), c.appears ? 1u : 0u);
    Trace().SetSink({});
  }
}

TEST_F(DriverTest, TraceChannelIsOffByDefaultAndNamesEachHandler) {
  // The environment variable can switch the channel on for a whole run, so the default is checked
  // just when it is unset.
  if (!std::getenv("VEXALUSB_TRACE")) { EXPECT_FALSE(Trace().Enabled()); }

  std::string trace;
  Trace().SetSink([&](const std::string& t) { trace += t; });
  tvtest::PluggedInstrument inst;
  // Three bytes against a read of 64 give the short count that the trace line "got 3 bytes"
  // reports.
  inst.usb.InjectBulkIn("abc");
  const int h = OpenUnit(*inst.unit);
  std::uint8_t buf[64];
  std::uint32_t got = 0;
  ReadDevice(h, buf, 64, &got);
  WriteDevice(h, buf, 3, &got);
  CloseDevice(h);
  inst.Unplug();
  // Each text is looked up on its own in the whole trace, so this list checks presence and not
  // order.
  for (const char* expected : {"Entering VexalusbDevice::Create, IRP_MJ_CREATE",
                               "VexalusbDevice::Create Status 0x00000000\n",
                               "Entering VexalusbDevice::Read, IRP_MJ_READ length 64\n",
                               "Read() got 3 bytes from USB\n", "Wrote 3 bytes to USB\n",
                               "Entering CleanUp, IRP_MJ_CLEANUP\n", "VexalusbDevice::Close Status 0x00000000\n",
                               "Entering VexalusbDevice::DefaultPnp with IRP minor function=IRP_MN_SURPRISE_REMOVAL\n",
                               "Entering VexalusbDevice::OnRemoveDevice\n"})
    EXPECT_NE(trace.find(expected), std::string::npos) << expected;

  EXPECT_EQ(PnpMinorName(14), "<unknown minor function>");
  EXPECT_EQ(PnpMinorName(24), "IRP_MN_QUERY_LEGACY_BUS_INFORMATION");
  EXPECT_EQ(PnpMinorName(25), "<unknown minor function>");

  // A second driver object, so its entry trace can be compared in full without touching the
  // devices of the shared driver. The string is emptied first because the comparison is for
  // equality.
  DriverObject fresh;
  trace.clear();
  fresh.DriverEntry(3);
  EXPECT_EQ(trace, "In DriverEntry\nm_bBreakOnEntry loaded from registry, resulting value: [3]\n");
}

TEST_F(DriverTest, AnInstrumentThatLeavesFailsOpenHandlesAndIsRemoved) {
  auto inst = std::make_unique<tvtest::PluggedInstrument>();
  const std::uint32_t unit = *inst->unit;
  const int h = OpenUnit(unit);
  ASSERT_NE(h, kInvalidHandle);

  inst->usb.Unplug();  // gone from the bus: the next transfer finds no device
  std::uint8_t buf[8];
  std::uint32_t got = 0;
  // The failing read is what tells the driver that the instrument has gone. It reports
  // NOT_CONNECTED and the unit is removed, so the next call on the same handle finds no device
  // behind it and reports NO_SUCH_DEVICE.
  EXPECT_FALSE(ReadDevice(h, buf, 8, &got));
  EXPECT_EQ(LastStatus(), STATUS_DEVICE_NOT_CONNECTED);
  EXPECT_FALSE(Driver().HasDevice(unit));
  EXPECT_FALSE(WriteDevice(h, buf, 8, &got));
  EXPECT_EQ(LastStatus(), STATUS_NO_SUCH_DEVICE);
  // The handle outlives its device and must still be closed by its owner; the open count drops to
  // zero after that.
  EXPECT_TRUE(CloseDevice(h));
  EXPECT_EQ(Driver().OpenHandleCount(), 0u);
  EXPECT_TRUE(GetInterfacePaths(kDeviceInterfaceGuid).empty());
}

TEST_F(DriverTest, ABulkReadTheInstrumentNeverAnswersTimesOut) {
  tvtest::PluggedInstrument inst;
  inst.usb.SetFault(tvemu::UsbFault::SilentBulkIn);
  const int h = OpenUnit(*inst.unit);
  std::uint8_t buf[64];
  std::uint32_t got = 5;
  EXPECT_FALSE(ReadDevice(h, buf, 64, &got));
  EXPECT_EQ(LastStatus(), STATUS_TIMEOUT);
  EXPECT_EQ(got, 0u);
  CloseDevice(h);
}

// A bus instrument's bulk transfer runs on the driver's worker thread while the caller waits as
// told; a transfer asked from inside that wait runs after the first.
TEST_F(DriverTest, BulkTransfersRunOnTheWorkerWhileTheCallerWaits) {
  // Records the thread next to the command, which is how the test later tells the worker from the
  // caller.
  struct Target : tvemu::CommandTarget {
    std::optional<tvemu::Reply> Execute(const std::string& command) override {
      commands.push_back(command);
      threads.push_back(std::this_thread::get_id());
      return std::nullopt;
    }
    std::vector<std::string> commands;
    std::vector<std::thread::id> threads;
  } target;
  tvtest::PluggedInstrument inst(target, true);
  const int h = OpenUnit(*inst.unit);
  ASSERT_NE(h, kInvalidHandle);
  // Puts a 12-byte header with the text length in byte 4 before the text: ":STOP" gives 17 bytes
  // with a 5 there. One byte holds the length, which is enough for these short commands.
  auto message = [](const std::string& text) {
    std::string m(12, '\0');
    m[0] = 1;
    m[4] = static_cast<char>(text.size());
    m[8] = 1;
    return m + text;
  };
  int waits = 0;
  std::atomic<int> wakes{0};
  IoWait how;
  // Called once for each transfer. The first call starts a second write, whose own wait is call 2
  // and just polls; without the test on `waits` the nested writes would recurse without end.
  // `ready` must be polled until it is true, since returning earlier would end the wait before the
  // transfer is done.
  how.wait = [&](const std::function<bool()>& ready) {
    if (++waits == 1) {
      const std::string second = message(":RUN");
      std::uint32_t done = 0;
      EXPECT_TRUE(WriteDevice(h, second.data(), static_cast<std::uint32_t>(second.size()), &done));
    }
    while (!ready()) std::this_thread::yield();
  };
  // The counter is atomic because the wake may come from the worker while the test thread is
  // polling.
  how.wake = [&] { ++wakes; };
  Driver().SetIoWait(how);
  const std::string first = message(":STOP");
  std::uint32_t done = 0;
  EXPECT_TRUE(WriteDevice(h, first.data(), static_cast<std::uint32_t>(first.size()), &done));
  // The hooks capture this test's locals by reference, so they are taken out before those locals
  // end.
  Driver().SetIoWait({});
  EXPECT_EQ(done, first.size());
  EXPECT_EQ(waits, 2);
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(target.commands, (std::vector<std::string>{":STOP", ":RUN"}));
  ASSERT_EQ(target.threads.size(), 2u);
  EXPECT_NE(target.threads[0], std::this_thread::get_id());
  CloseDevice(h);
}

// The emulator program's socket: a peer that accepts and then never answers must not hang a read.
TEST_F(DriverTest, SocketBackendEndsASilentTransferAfterItsTimeOut) {
  const std::string path = (std::filesystem::temp_directory_path() / ("vexalusb-silent-" + std::to_string(getpid()))).string();
  ::unlink(path.c_str());
  const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
  ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // Listening is enough for a client's connect to succeed, since the kernel completes it without
  // an accept. The driver thus meets silence after connecting and not a refused connection.
  ASSERT_EQ(::listen(server, 1), 0);

  std::vector<std::unique_ptr<Bus>> buses;
  buses.push_back(std::make_unique<EmulatorSocketBus>(path));
  Driver().SetBuses(std::move(buses));
  const auto start = std::chrono::steady_clock::now();
  // The hello is never answered either: no instrument appears, after the exchange's time-out.
  EXPECT_TRUE(GetInterfacePaths(kDeviceInterfaceGuid).empty());
  const auto waited = std::chrono::steady_clock::now() - start;
  // The bound is loose on purpose of being stable on a slow machine: it shows that the exchange
  // ends, not how long its time-out is.
  EXPECT_LT(waited, std::chrono::seconds(10));
  Driver().SetBuses({});
  ::close(server);
  ::unlink(path.c_str());
}

}  // namespace
