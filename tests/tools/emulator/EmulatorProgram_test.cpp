// ctest-labels: link
// The emulator program as run.sh starts it: "--info FILE" names its pseudo-terminal, options
// choose identity and state, the standard input takes further options while it serves, and the
// program's link connects to it.
#include <gtest/gtest.h>

#include <QProcess>

#include "model/ControllerSettings.h"
#include "core/ProgramClock.h"
#include "link/RS232Func.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/EmulatorProcess.h"

namespace {

class EmulatorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::StartEnglishLink();
  }
  void TearDown() override {
    if (tv::Serial().MSComm1) tv::Serial().MSComm1->Close();
    emulator_.Stop();
    tvtest::ResetLink();
  }

  tvtest::EmulatorProcess emulator_;
};

}  // namespace

TEST_F(EmulatorProgram, InfoNamesThePseudoTerminalAndTheLinkConnects) {
  const QStringList lines = emulator_.Start({"--model", "VQ4062E", "--set", ":MATH:DISPLAY ON"});
  ASSERT_FALSE(lines.isEmpty());
  ASSERT_TRUE(lines[0].startsWith("RS232 /dev/pts/")) << lines[0].toStdString();
  for (const QString& l : lines.mid(1)) EXPECT_TRUE(l.startsWith("USB ")) << l.toStdString();

  tv::SaveSetting("IO Settings_VQ4400E", "COM1_Device", lines[0].mid(6));
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
  tv::ScriptedUi ui;
  tv::ScopedUi uiScope(ui);
  tv::ConnectScope();
  EXPECT_TRUE(tv::Link().Connected);
  EXPECT_EQ(tv::Link().ModelName, "VQ4062E");
  EXPECT_EQ(tv::Link().BandwidthClass, 2);
  EXPECT_EQ(tv::ControllerSettings().MathDisplay, "ON");
  EXPECT_FALSE(tv::IsColorModel());
  // The command log, read through the control input: the "--set" command, then the link's.
  const QStringList commands = emulator_.Commands();
  ASSERT_GE(commands.size(), 3);
  EXPECT_EQ(commands.mid(0, 3), QStringList({":MATH:DISPLAY ON", ":KEY:LOCK ENABLE", "*IDN?"}));

  // Options on the standard input while it serves.
  ASSERT_TRUE(emulator_.Control("identity other-maker"));
  tv::RealClock().WaitUntil([&] { return tv::QueryCommand("*IDN?").startsWith("Vexal"); }, 30);
  tv::ConnectScope();
  EXPECT_FALSE(tv::Link().Connected);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].text, "Device not found!");
}

TEST_F(EmulatorProgram, BadOptionsAreRefused) {
  for (const QStringList& args : {QStringList{"--identity", "sideways"}, QStringList{"--fault", "late=x"},
                                  QStringList{"--usb-fault", "sideways"}, QStringList{"--nonsense"}}) {
    QProcess p;
    p.start(qEnvironmentVariable("TV_BINARY_DIR") + "/bin/tellovance-emulator", args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}
