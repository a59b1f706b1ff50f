#pragma once
// The real main window with every kind of window the program opens, installed as the program's
// start installs them: a fresh frame with a private settings folder, scripted message boxes and
// file dialogs, the main window loaded and shown at 1400 x 1000.
#include <memory>

// The installs name every subsystem's windows: including their headers here links their layers.
#include "InstallWindows.h"
#include "controller/ControllerHooks.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "wave/frmWave.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "support/FrameFixture.h"

namespace tvtest {

using tv::InstallProgramWindows;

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
