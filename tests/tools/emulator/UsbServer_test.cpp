// ctest-labels: usb
// The emulator program's USB side on its local socket, reached through the driver's emulator
// backend and the access library, as the real program reaches it.
#include "UsbServer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "EmulatorSocketBus.h"
#include "Vexalusb4400_UI.h"
#include "support/UsbStandIn.h"

namespace {

// The driver is shared by the whole program, so each test gives it a bus of its own and must put
// back what it changed. No test may leave the socket bus or a short time-out to the next one.
class UsbServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time from meeting on one socket.
    path = (std::filesystem::temp_directory_path() / ("tv-usb-" + std::to_string(::getpid()) + ".sock")).string();
    server = tvemu::StartUsbServer(target, path);
    ASSERT_NE(server, nullptr);
    std::vector<std::unique_ptr<vexalusb::Bus>> buses;
    buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(path));
    vexalusb::Driver().SetBuses(std::move(buses));
  }
  // The time-out is restored first because one test shortens it. The refresh must come after the
  // server has gone and while the socket bus is still installed, for only then can that bus notice
  // the loss.
  void TearDown() override {
    vexalusb::Driver().SetBulkTimeoutMs(vexalusb::kDefaultBulkTimeoutMs);
    // Unplug what the bus attached, then drop the bus.
    server.reset();
    vexalusb::Driver().RefreshBuses();
    tvtest::UseOnlyTestInstruments();
  }

  // Message id 1 carries the command and id 2 asks for the reply, which the caller then fetches
  // with ReadUSB(). The request is not sent if the command failed.
  bool Query(const std::string& q) {
    return WriteUSB(0, 1, 1, static_cast<uint32_t>(q.size()), reinterpret_cast<const uint8_t*>(q.data())) &&
           WriteUSB(0, 2, 2, 0, nullptr);
  }

  std::string path;
  tvtest::ScriptTarget target;
  std::unique_ptr<tvemu::UsbServer> server;
};

TEST_F(UsbServerTest, ExchangesMessagesAndStatusOverTheSocket) {
  std::string image(74880, '\0');
  // The pattern repeats every 251 bytes, which does not divide the transfer sizes, so a lost,
  // doubled or swapped block would show as a difference.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>(i % 251);
  target.replies[":LCD:DATA?"] = image;
  EXPECT_EQ(server->SocketPath(), path);
  ASSERT_EQ(GetDeviceNum(), 1);

  uint8_t status[4] = {};
  ASSERT_EQ(WriteUSB(0, 1, 1, 10, reinterpret_cast<const uint8_t*>(":LCD:DATA?")), 1);
  // The status is polled between the command and the request for its reply; 1 means that a reply
  // is waiting.
  ASSERT_EQ(Vendor_Request_Read(0, 9, 0, 0, 4, status), 1);
  EXPECT_EQ(status[0], 1);
  ASSERT_EQ(WriteUSB(0, 2, 2, 0, nullptr), 1);
  std::vector<uint8_t> buf(74880);
  uint32_t size = static_cast<uint32_t>(buf.size());
  ASSERT_EQ(ReadUSB(0, &size, buf.data()), 1);
  EXPECT_EQ(size, 74880u);
  EXPECT_EQ(std::string(buf.begin(), buf.end()), image);
  EXPECT_EQ(target.received, std::vector<std::string>{":LCD:DATA?"});
}

TEST_F(UsbServerTest, ASilentBulkInEndsAfterTheBulkTimeOut) {
  target.replies["*IDN?"] = "VEXAL TECHNOLOGIES,VQ4102E,1,1\n";
  ASSERT_EQ(GetDeviceNum(), 1);
  // Set after the instrument was found, so the fault touches only the exchange. Query() still
  // succeeds, as it only writes.
  server->SetFault(tvemu::UsbFault::SilentBulkIn);
  vexalusb::Driver().SetBulkTimeoutMs(300);
  ASSERT_TRUE(Query("*IDN?"));
  uint8_t buf[257];
  uint32_t size = sizeof buf;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ReadUSB(0, &size, buf), 0);
  const auto waited = std::chrono::steady_clock::now() - start;
  // The lower limit sits a little under the 300 ms set above to allow for timer slack. It shows
  // that the read really waited instead of failing at once; the upper one catches a read that
  // ignores the setting.
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::seconds(5));
  // The instrument is still attached.
  server->SetFault(tvemu::UsbFault::None);
  EXPECT_EQ(GetDeviceNum(), 1);
}

TEST_F(UsbServerTest, AnInstrumentUnpluggedMidTransferLeavesAndComesBackWithANewUnit) {
  target.replies[":WAVEFORM:DATA? CHANNEL1"] = std::string(1024, 'w');
  ASSERT_EQ(GetDeviceNum(), 1);
  const auto before = vexalusb::Driver().DeviceNames();
  ASSERT_EQ(before.size(), 1u);
  server->SetFault(tvemu::UsbFault::UnplugMidTransfer);
  ASSERT_TRUE(Query(":WAVEFORM:DATA? CHANNEL1"));
  // The buffer is far larger than the 1024-byte reply, so the read can fail only because of the
  // unplugging, not for lack of room.
  std::vector<uint8_t> buf(6401);
  uint32_t size = static_cast<uint32_t>(buf.size());
  EXPECT_EQ(ReadUSB(0, &size, buf.data()), 0);
  EXPECT_EQ(GetDeviceNum(), 0);

  server->SetFault(tvemu::UsbFault::None);
  server->Replug();
  ASSERT_EQ(GetDeviceNum(), 1);
  const auto after = vexalusb::Driver().DeviceNames();
  ASSERT_EQ(after.size(), 1u);
  // The instrument returns under a different device name, so a name kept from before the
  // unplugging must not be used again.
  EXPECT_NE(after[0], before[0]);
}

}  // namespace
