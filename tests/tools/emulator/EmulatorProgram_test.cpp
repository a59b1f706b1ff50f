// ctest-labels: link
// The emulator program as run.sh starts it: "--info FILE" names its pseudo-terminal, options
// choose identity and state, the standard input takes further options while it serves, and the
// program's link connects to it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "controller/ControllerSettings.h"
#include "frame/ProgramClock.h"
#include "frame/RS232Func.h"
#include "frame/SettingsStore.h"
#include "frame/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "text/StringRES.h"

namespace {

class EmulatorProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    tvtest::EnsureApplication();
    tv::LoadMessages(1);
    tv::LoadStateLabels(1);
    tvtest::ResetLink();
  }
  void TearDown() override {
    if (tv::Serial().MSComm1) tv::Serial().MSComm1->Close();
    if (process_.state() != QProcess::NotRunning) {
      process_.terminate();
      process_.waitForFinished(5000);
    }
    tvtest::ResetLink();
  }

  // Starts the program and returns the lines of its info file.
  QStringList Start(const QStringList& options) {
    const QString program = qEnvironmentVariable("TV_BINARY_DIR") + "/bin/tellovance-emulator";
    const QString info = dir_.path() + "/emulator.info";
    process_.start(program, QStringList{"--info", info} + options);
    if (!process_.waitForStarted(5000)) return {};
    tv::RealClock().WaitUntil([&] { return QFile::exists(info); }, 50);
    QFile f(info);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  }

  QTemporaryDir dir_;
  QProcess process_;
};

}  // namespace

TEST_F(EmulatorProgram, InfoNamesThePseudoTerminalAndTheLinkConnects) {
  const QStringList lines = Start({"--model", "VQ4062E", "--set", ":MATH:DISPLAY ON"});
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

  // Options on the standard input while it serves.
  process_.write("identity other-maker\n");
  process_.waitForBytesWritten(2000);
  tv::RealClock().WaitUntil([&] { return tv::QueryCommand("*IDN?").startsWith("Vexal"); }, 30);
  tv::ConnectScope();
  EXPECT_FALSE(tv::Link().Connected);
  ASSERT_EQ(ui.messages.size(), 1);
  EXPECT_EQ(ui.messages[0].text, "Device not found!");
}

TEST_F(EmulatorProgram, BadOptionsAreRefused) {
  for (const QStringList& args : {QStringList{"--identity", "sideways"}, QStringList{"--fault", "late=x"},
                                  QStringList{"--nonsense"}}) {
    QProcess p;
    p.start(qEnvironmentVariable("TV_BINARY_DIR") + "/bin/tellovance-emulator", args);
    ASSERT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 2) << args.join(' ').toStdString();
  }
}
