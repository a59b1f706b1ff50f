// Tellovance: the PC companion of the VQ4400E oscilloscopes.
#include "frame/FontWarmUp.h"
#include "frame/FrameWidgets.h"
#include "frame/Main.h"
#include "InstallWindows.h"

#include <QApplication>

int main(int argc, char** argv) {
  tv::StartFontWarmUp();  // the splash waits for it before its first text
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tellovance"));
  QApplication::setOrganizationName(QStringLiteral("Tellovance"));
  // With TELLOVANCE_REPORT_SHOWN set the program prints "shown" once the main window has painted
  // and ends at once (start-up timing); users never set it.
  tv::FirstPaintReport reporter(QStringLiteral("frmMain"));
  if (qEnvironmentVariableIsSet("TELLOVANCE_REPORT_SHOWN")) app.installEventFilter(&reporter);
  tv::InstallProgramWindows();
  return tv::Main(app);
}
