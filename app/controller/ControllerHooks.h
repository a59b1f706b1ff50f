#pragma once
// Fills the main window's DSO Controller entries (the pane's maker, New, Open, OpenCtrl, Save and
// the control file's state) and installs the setup upload and download in the transfer runner.
// Called once from main before the main window is made, and from tests.

namespace tv {

void InstallControllerHooks();

}  // namespace tv
