#pragma once
// What the program installs before its main window: the hooks through which the frame opens each
// subsystem's windows. main() calls it, and so does whatever starts the main window as the program
// does (the benchmarks, the window tests).
#include "controller/ControllerHooks.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "wave/frmWave.h"

namespace tv {

inline void InstallProgramWindows() {
  InstallSheetHooks();
  InstallRecordWindows();
  InstallMemoryWaveWindows();
  InstallControllerHooks();
  InstallMeasureWindows();
  InstallWaveWindows();
}

}  // namespace tv
