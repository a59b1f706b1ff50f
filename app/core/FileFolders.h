#pragma once
// Every file dialog starts in the folder last used for its kind of file (Data Sheets, control
// files, waveform files, ...), remembered in the settings across runs; the user's home folder the
// first time. A remembered folder that is gone or cannot be read starts the dialog in the home
// folder and stays remembered; a remembered value that is no folder path at all is dropped.

#include <QString>

#include "core/UiService.h"

namespace tv {

inline constexpr char kFoldersSection[] = "Folders";

// The folder a dialog for files of `kind` starts in.
QString FileDialogStart(const QString& kind);

// Remembers the folder of `path`, just chosen in a dialog for files of `kind`.
void RememberFileFolder(const QString& kind, const QString& path);

// The file dialog of `request`, started in the folder of `kind` and remembering the folder of the
// file chosen. Returns the chosen full path, or an empty text when the user cancelled.
QString AskFileName(FileDialogRequest request, const QString& kind);

}  // namespace tv
