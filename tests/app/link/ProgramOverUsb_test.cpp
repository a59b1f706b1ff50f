// ctest-labels: usb
// The real program, started with the emulator program's USB socket and a settings file that asks
// for the USB link at start-up, connects over USB: the instrument logs the key lock and the
// identity query, and the program shows its main window.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/ProgramClock.h"
#include "support/EmulatorLink.h"
#include "support/EmulatorProcess.h"

namespace {

TEST(ProgramOverUsb, StartsAndConnectsToTheEmulatorOverUsb) {
  tvtest::EnsureApplication();
  tvtest::EmulatorProcess emulator;
  emulator.Start();
  const QString socket = emulator.UsbSocket();
  ASSERT_FALSE(socket.isEmpty()) << "the emulator serves no USB side";

  // Only the USB link is configured: whatever the instrument hears came over USB.
  const QString config = QDir(emulator.Dir()).filePath(QStringLiteral("config"));
  ASSERT_TRUE(QDir().mkpath(config));
  QFile ini(QDir(config).filePath(QStringLiteral("Tellovance.ini")));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[General_VQ4400E]\r\nStartupCheckHardware=True\r\n\r\n[IO Settings_VQ4400E]\r\nScopeIOType=0\r\n");
  ini.close();

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TELLOVANCE_CONFIG_DIR"), config);
  env.insert(QStringLiteral("VEXALUSB_EMULATOR"), socket);
  env.insert(QStringLiteral("TELLOVANCE_REPORT_SHOWN"), QStringLiteral("1"));  // ends once painted
  QProcess program;
  program.setProcessEnvironment(env);
  program.start(qEnvironmentVariable("TV_BINARY_DIR") + QStringLiteral("/bin/Tellovance"), {});
  ASSERT_TRUE(program.waitForStarted(10000));
  // A message box left open would keep it running: bounded, then killed.
  const bool finished = program.waitForFinished(60000);
  if (!finished) {
    program.kill();
    program.waitForFinished(5000);
  }
  const QByteArray out = program.readAllStandardOutput();
  ASSERT_TRUE(finished) << "the program did not reach its main window";
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("shown")) << out.toStdString();

  const QStringList commands = emulator.Commands();
  ASSERT_GE(commands.size(), 2) << commands.join(QLatin1Char('|')).toStdString();
  EXPECT_EQ(commands[0], QStringLiteral(":KEY:LOCK ENABLE"));
  EXPECT_EQ(commands[1], QStringLiteral("*IDN?"));
}

}  // namespace
