#pragma once
// The emulator program as scripts/run.sh starts it ("--info FILE" in a folder of its own), for
// tests that talk to it as a separate process. It is killed when the object goes.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tvtest {

class EmulatorProcess {
 public:
  EmulatorProcess() = default;
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  // Starts the program with `options` and waits (at most 10 s) for its info file. The info lines
  // ("RS232 <pty>", "USB <socket>"); empty when it did not start.
  QStringList Start(const QStringList& options = {});
  QString Pty() const { return Value(QStringLiteral("RS232 ")); }
  QString UsbSocket() const { return Value(QStringLiteral("USB ")); }
  // A folder that lives as long as the object (for the program's own files).
  QString Dir() const { return dir_.path(); }

  // One line on the program's control input (an option without "--").
  bool Control(const QByteArray& line);
  // The commands the instrument has logged so far, asked through the control input.
  QStringList Commands();

  void Stop();

 private:
  QString Value(const QString& prefix) const;
  QTemporaryDir dir_;
  QProcess process_;
  QStringList info_;
  QByteArray output_;
};

}  // namespace tvtest
