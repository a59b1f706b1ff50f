#include "frame/Main.h"

#include "core/FrameState.h"
#include "frame/FrameStyle.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "text/LoadLanguage.h"
#include "text/SystemErrors.h"

#include <QApplication>
#include <memory>

namespace tv {

int Main(QApplication& /*app*/) {
  QApplication::setStyle(new FrameStyle);  // the application owns it
  LoadLanguageSetting();
  InstallLibraryReports();
  auto splash = std::make_unique<frmSplash>();
  splash->ShowNow();
  auto main = std::make_unique<frmMain>();
  main->Load();  // the automatic connection runs here, while only the splash is visible
  splash.reset();
  main->show();
  return RunMainLoop();
}

int RunMainLoop() {
  Frame().MainLoopRunning = true;
  const int code = QApplication::exec();
  Frame().MainLoopRunning = false;
  return code;
}

void EndMainLoop() {
  if (Frame().MainLoopRunning) QCoreApplication::exit(0);
}

}  // namespace tv
