// The emulator session of scripts/run.sh (scripts/emulator-session.sh), run twice as a user would:
// the second run keeps the language and the recent files of the first, each run points the link
// at its own pseudo-terminal, and nothing is left in the temporary folder or the session folder,
// with or without a desktop session's runtime folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "support/EmulatorLink.h"

namespace {

struct SessionRun {
  int exitCode = -1;
  QByteArray out;
  QByteArray err;
};

SessionRun RunSession(const QProcessEnvironment& env) {
  QProcess session;
  session.setProcessEnvironment(env);
  session.start(QStringLiteral("bash"), {qEnvironmentVariable("TV_SOURCE_DIR") + QStringLiteral("/scripts/emulator-session.sh"),
                                          qEnvironmentVariable("TV_BINARY_DIR") + QStringLiteral("/bin")});
  SessionRun run;
  if (!session.waitForStarted(10000)) return run;
  // A message box left open would keep the program running: bounded, then killed.
  if (!session.waitForFinished(120000)) {
    session.kill();
    session.waitForFinished(5000);
  }
  run.exitCode = session.exitStatus() == QProcess::NormalExit ? session.exitCode() : -1;
  run.out = session.readAllStandardOutput();
  run.err = session.readAllStandardError();
  return run;
}

QString Stored(const QString& ini, const QString& key) {
  QSettings settings(ini, QSettings::IniFormat);
  return settings.value(key).toString();
}

TEST(EmulatorSession, KeepsItsSettingsFromRunToRunAndLeavesNothingBehind) {
  tvtest::EnsureApplication();
  QTemporaryDir home, temp, runtime;
  ASSERT_TRUE(home.isValid() && temp.isValid() && runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), home.path());
  env.remove(QStringLiteral("XDG_STATE_HOME"));  // the default place under the home folder
  env.remove(QStringLiteral("XDG_CONFIG_HOME"));
  env.remove(QStringLiteral("TELLOVANCE_CONFIG_DIR"));
  env.insert(QStringLiteral("TMPDIR"), temp.path());
  // The first run as under a virtual display (no runtime folder: Qt would make one in the
  // temporary folder), the second as in a desktop session.
  env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QStringLiteral("TELLOVANCE_REPORT_SHOWN"), QStringLiteral("1"));  // ends once painted
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));

  const QString session = home.filePath(QStringLiteral(".local/state/tellovance/emulator-session"));
  const QString ini = session + QStringLiteral("/config/Tellovance.ini");

  const SessionRun first = RunSession(env);
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  EXPECT_TRUE(first.out.contains("shown")) << first.out.toStdString();
  ASSERT_TRUE(QFile::exists(ini));
  EXPECT_TRUE(Stored(ini, QStringLiteral("IO Settings_VQ4400E/COM1_Device")).startsWith(QStringLiteral("/dev/pts/")));
  EXPECT_EQ(Stored(ini, QStringLiteral("IO Settings_VQ4400E/ScopeIOType")), QStringLiteral("2"));

  // What the user chose in the first run, as the program stores it (Qt writes the whole file).
  {
    QSettings settings(ini, QSettings::IniFormat);
    settings.setValue(QStringLiteral("Tellovance_Language/Language"), QStringLiteral("0"));
    settings.setValue(QStringLiteral("Recent Sheet_VQ4400E/RecentFile1"), QStringLiteral("/data/bench.tvs"));
    settings.setValue(QStringLiteral("IO Settings_VQ4400E/COM1_Device"), QStringLiteral("/dev/pts/gone"));
  }

  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  const SessionRun second = RunSession(env);
  ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
  EXPECT_TRUE(second.out.contains("shown")) << second.out.toStdString();
  EXPECT_EQ(Stored(ini, QStringLiteral("Tellovance_Language/Language")), QStringLiteral("0"));
  EXPECT_EQ(Stored(ini, QStringLiteral("Recent Sheet_VQ4400E/RecentFile1")), QStringLiteral("/data/bench.tvs"));
  const QString device = Stored(ini, QStringLiteral("IO Settings_VQ4400E/COM1_Device"));
  EXPECT_TRUE(device.startsWith(QStringLiteral("/dev/pts/")) && device != QStringLiteral("/dev/pts/gone"))
      << device.toStdString();

  const auto left = [](const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  EXPECT_TRUE(left(temp.path()).isEmpty()) << left(temp.path()).join(u' ').toStdString();
  EXPECT_EQ(left(session), QStringList({"config", "emulator.log"}));
  EXPECT_TRUE(left(home.filePath(QStringLiteral(".config/Tellovance"))).isEmpty());  // the user's own
}

}  // namespace
