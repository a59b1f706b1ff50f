/*
 * Fills two places of the sheet's window-factory table, so each call of a factory builds and
 * returns a new window.
 */
#include "measure/MeasureWindows.h"

#include "measure/frmData.h"
#include "measure/frmMeasure.h"
#include "sheet/SheetState.h"

namespace tv {

void InstallMeasureWindows() {
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::Measure)] = []() -> QWidget* { return new frmMeasure; };
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::Data)] = []() -> QWidget* { return new frmData; };
}

}  // namespace tv
