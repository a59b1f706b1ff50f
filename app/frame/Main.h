#pragma once
// The program's start-up: language, splash window, the main window's load, then the main window.

class QApplication;

namespace tv {

// Runs the program in `app` until the main window closes; returns the exit code.
int Main(QApplication& app);

}  // namespace tv
