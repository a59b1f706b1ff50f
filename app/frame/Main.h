#pragma once
// The program's start-up: language, splash window, the main window's load, then the main window.

class QApplication;

namespace tv {

// Runs the program in `app` until the main window closes; returns the exit code.
int Main(QApplication& app);

// The program's main event loop: it ends when the main window closes, whatever other window is
// still up (EndMainLoop). Returns the exit code.
int RunMainLoop();
// Ends the main event loop, when it runs.
void EndMainLoop();

}  // namespace tv
