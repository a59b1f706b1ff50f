#pragma once
// Plugs the Data Browser, the item operations and the recent-file lists into the main window's
// hooks. Called once before the main window is made.

namespace tv {

void InstallSheetHooks();

}  // namespace tv
