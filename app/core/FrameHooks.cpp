/*
 * Keeps the one shared hook table and answers null for an empty main-window entry, so callers must
 * test what they get.
 */
#include "core/FrameHooks.h"

namespace tv {

FrameHooks& Hooks() {
  static FrameHooks hooks;
  return hooks;
}

QWidget* MainWindowWidget() {
  return Hooks().MainWindow ? Hooks().MainWindow() : nullptr;
}

QMdiArea* DocumentArea() {
  return Hooks().DocumentArea ? Hooks().DocumentArea() : nullptr;
}

QWidget* PaneWindow(const QString& key) {
  return Hooks().PaneWindow ? Hooks().PaneWindow(key) : nullptr;
}

}  // namespace tv
