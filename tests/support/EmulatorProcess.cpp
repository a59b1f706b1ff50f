/*
 * Runs the emulator as a child process and talks to it through two channels: an info file read
 * once at the start, and its standard input and output for control lines and their answers. Start
 * has to succeed before the info values mean anything; until then they are empty.
 */
#include "support/EmulatorProcess.h"

#include <QFile>

#include "core/ProgramClock.h"

namespace tvtest {

EmulatorProcess::~EmulatorProcess() { Stop(); }

QStringList EmulatorProcess::Start(const QStringList& options) {
  const QString program = qEnvironmentVariable("TV_BINARY_DIR") + QStringLiteral("/bin/tellovance-emulator");
  const QString info = dir_.filePath(QStringLiteral("emulator.info"));
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start(program, QStringList{QStringLiteral("--info"), info} + options);
  if (!process_.waitForStarted(10000)) return {};
  // The file appears whole: the program renames it into place.
  tv::RealClock().WaitUntil([&] { return QFile::exists(info); }, 100);
  QFile f(info);
  // A wait that ran out shows up here as a file that cannot be opened, and gives the same empty
  // list as a failed start.
  if (!f.open(QIODevice::ReadOnly)) return {};
  info_ = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  return info_;
}

QString EmulatorProcess::Value(const QString& prefix) const {
  for (const QString& line : info_)
    if (line.startsWith(prefix)) return line.mid(prefix.size());
  return {};
}

bool EmulatorProcess::Control(const QByteArray& line) {
  if (process_.state() != QProcess::Running) return false;
  process_.write(line + '\n');
  return process_.waitForBytesWritten(5000);
}

QStringList EmulatorProcess::Commands() {
  if (!Control("log")) return {};
  const QByteArray end = "LOG END\n";
  tv::RealClock().WaitUntil(
      [&] {
        // Output is gathered across polls, because the end mark may arrive split over two reads.
        output_ += process_.readAllStandardOutput();
        return output_.contains(end);
      },
      50);
  const qsizetype at = output_.indexOf(end);
  if (at < 0) return {};
  QStringList commands;
  for (const QByteArray& line : output_.left(at).split('\n')) {
    if (!line.startsWith("LOG ")) continue;
    // In "LOG 120 *IDN?" the search from index 4 finds the blank at 7, so the command starts at 8.
    const qsizetype blank = line.indexOf(' ', 4);  // after the milliseconds
    if (blank > 0) commands << QString::fromLatin1(line.mid(blank + 1));
  }
  // Whatever came after the end mark stays for the next call.
  output_.remove(0, at + end.size());
  return commands;
}

void EmulatorProcess::Stop() {
  if (process_.state() == QProcess::NotRunning) return;
  process_.kill();
  process_.waitForFinished(5000);
}

}  // namespace tvtest
