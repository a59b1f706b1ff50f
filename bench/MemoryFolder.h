#pragma once
// A private folder for a benchmark's files, in memory (/dev/shm) where the system has it, so that
// the disk does not decide the figures; it goes with the program.
#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace tvbench {

inline QString MemoryFolder() {
  static QTemporaryDir dir = [] {
    const QString shm = QStringLiteral("/dev/shm");
    return QTemporaryDir((QDir(shm).exists() ? shm : QDir::tempPath()) + QStringLiteral("/tellovance-bench-XXXXXX"));
  }();
  return dir.isValid() ? dir.path() : QString();
}

}  // namespace tvbench
