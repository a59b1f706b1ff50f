/*
 * Keeps one process-wide runner slot that scoped overrides replace and restore, so nested
 * overrides must end in reverse order.
 */
#include "core/DialogRunner.h"

#include <QDialog>

namespace tv {
namespace {

DialogRunner& Current() {
  static DialogRunner runner;
  return runner;
}

}  // namespace

int RunDialog(QDialog& dialog) { return Current() ? Current()(dialog) : dialog.exec(); }

// The moved-from slot is left unspecified, so the body must assign it.
ScopedDialogRunner::ScopedDialogRunner(DialogRunner runner) : previous_(std::move(Current())) {
  Current() = std::move(runner);
}

ScopedDialogRunner::~ScopedDialogRunner() { Current() = std::move(previous_); }

}  // namespace tv
