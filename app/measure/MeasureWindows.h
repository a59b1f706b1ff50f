#pragma once
// Makes the sheet open Measure items in frmMeasure and Wave Data items in frmData.

namespace tv {

void InstallMeasureWindows();

}  // namespace tv
