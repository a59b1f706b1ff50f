/*
 * Loads the library anew on each call and turns a missing export or a negative count into 0.
 */
#include "frame/UsbDeviceCount.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tv {

int UsbDeviceCount() {
  using GetDeviceNumFn = int (*)();
  // Without an application object Qt cannot give the program's folder.
  const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
  QLibrary library(QDir(dir).filePath(QStringLiteral("libVexalusb4400_UI.so")));
  auto fn = reinterpret_cast<GetDeviceNumFn>(library.resolve("GetDeviceNum"));
  if (!fn) return 0;
  const int n = fn();
  return n > 0 ? n : 0;
}

}  // namespace tv
