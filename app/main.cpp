// Tellovance: the PC companion of the VQ4400E oscilloscopes.
#include "frame/FrameWidgets.h"
#include "frame/Main.h"
#include "sheet/SheetHooks.h"

#include <QApplication>

#include <fontconfig/fontconfig.h>

#include <thread>

int main(int argc, char** argv) {
  // Reading the font configuration and caches is the largest single cost of the first text drawn
  // (the splash). It needs nothing of Qt, so it runs while the application object starts up; the
  // thread is joined before any widget asks for a font, so Qt finds the configuration ready.
  std::thread fontWarmUp([] { FcInit(); });
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tellovance"));
  QApplication::setOrganizationName(QStringLiteral("Tellovance"));
  // With TELLOVANCE_REPORT_SHOWN set the program prints "shown" once the main window has painted
  // and ends at once (start-up timing); users never set it.
  tv::FirstPaintReport reporter(QStringLiteral("frmMain"));
  if (qEnvironmentVariableIsSet("TELLOVANCE_REPORT_SHOWN")) app.installEventFilter(&reporter);
  tv::InstallSheetHooks();
  fontWarmUp.join();
  return tv::Main(app);
}
