#pragma once
// The real main window with every kind of window the program opens, installed as the program's
// start installs them: a fresh frame with a private settings folder, scripted message boxes and
// file dialogs, the main window loaded and shown at 1400 x 1000.
#include <memory>

#include "controller/ControllerHooks.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "support/FrameFixture.h"
#include "wave/frmWave.h"

namespace tvtest {

// What the program's main() installs before its main window.
inline void InstallProgramWindows() {
  tv::InstallSheetHooks();
  tv::InstallRecordWindows();
  tv::InstallMemoryWaveWindows();
  tv::InstallControllerHooks();
  tv::InstallMeasureWindows();
  tv::InstallWaveWindows();
}

class ProgramWindows {
 public:
  ProgramWindows() {
    main.Load();
    main.resize(1400, 1000);
    main.show();
  }

 private:
  // Made before the main window, in this order.
  std::unique_ptr<tv::test::TempSettings> settings_ = tv::test::FreshFrame();
  bool installed_ = (InstallProgramWindows(), true);

 public:
  tv::ScriptedUi ui;

 private:
  tv::ScopedUi scoped_{ui};

 public:
  tv::frmMain main;
};

}  // namespace tvtest
