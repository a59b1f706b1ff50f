#include "frame/Main.h"

#include "core/FrameState.h"
#include "frame/FrameStyle.h"
#include "frame/frmMain.h"
#include "frame/frmSplash.h"
#include "link/LinkThread.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"
#include "text/SystemErrors.h"

#include <QApplication>
#include <memory>

namespace tv {

int Main(QApplication& /*app*/) {
  QApplication::setStyle(new FrameStyle);  // the application owns it
  LoadLanguageSetting();
  InstallLibraryReports();
  StartLinkThread();
  auto splash = std::make_unique<frmSplash>();
  splash->ShowNow();
  auto main = std::make_unique<frmMain>();
  main->Load();  // the automatic connection starts here
  splash.reset();
  main->show();
  const int code = RunMainLoop();
  // However the loop ended, the keys go back to the user before the program does.
  FinishLink();
  return code;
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
