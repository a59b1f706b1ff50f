// The process's driver as the program gets it: with VEXALUSB_EMULATOR naming the emulator
// program's socket, its instrument is found beside whatever libusb finds (nothing on a machine
// without a USB bus).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "UsbServer.h"
#include "Vexalusb.h"
#include "Vexalusb4400_UI.h"
#include "support/UsbStandIn.h"

TEST(EmulatorEnvironment, TheDriverFindsTheEmulatorNamedByTheEnvironment) {
  const std::string path =
      (std::filesystem::temp_directory_path() / ("tv-usb-env-" + std::to_string(::getpid()) + ".sock")).string();
  tvtest::ScriptTarget target;
  target.replies["*IDN?"] = "VEXAL TECHNOLOGIES,VQ4102CE,1,1\n";
  auto server = tvemu::StartUsbServer(target, path);
  ASSERT_NE(server, nullptr);
  ::setenv("VEXALUSB_EMULATOR", path.c_str(), 1);  // before the driver's first use in this process

  const int expected = std::getenv("TV_USB_HARDWARE") ? GetDeviceNum() : 1;
  ASSERT_EQ(GetDeviceNum(), expected);
  const int dev = expected - 1;  // the emulator's instrument is found last
  ASSERT_EQ(WriteUSB(dev, 1, 1, 5, reinterpret_cast<const uint8_t*>("*IDN?")), 1);
  uint8_t status[4] = {};
  ASSERT_EQ(Vendor_Request_Read(dev, 9, 0, 0, 4, status), 1);
  EXPECT_EQ(status[0], 1);
  ASSERT_EQ(WriteUSB(dev, 2, 2, 0, nullptr), 1);
  uint8_t reply[257];
  uint32_t size = sizeof reply;
  ASSERT_EQ(ReadUSB(dev, &size, reply), 1);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), size), "VEXAL TECHNOLOGIES,VQ4102CE,1,1\n");

  server.reset();  // the emulator program ends: its instrument leaves
  EXPECT_EQ(GetDeviceNum(), expected - 1);
}
