#pragma once
// Helpers for the main-window tests: a private settings folder, a fresh process-wide state and
// recorders for the frame's hooks.

#include <QStringList>
#include <memory>

#include "support/TempSettings.h"

namespace tv::test {

// Puts the frame's and the link's process-wide values and hooks back to their start values.
void ResetFrameState();

// A fresh frame for one test: the values and hooks above back to their start, English, and a
// private settings folder that lasts as long as the returned object.
std::unique_ptr<TempSettings> FreshFrame();

// The open Data Sheet back to none: empty item tables, no path, not modified, the Data Browser
// not yet loaded in this run.
void ResetSheetState();

// Fills every hook with a recorder that appends the hook's name (and argument) to `calls`.
void RecordHooks(QStringList& calls);

}  // namespace tv::test
