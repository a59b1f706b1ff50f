#pragma once
// Every modal dialog of the frame (New Document, Open Document, Options, About, Page Setup) is
// shown through this runner, so that a test can fill in and close a dialog instead of waiting
// for a user.

#include <functional>

class QDialog;

namespace tv {

using DialogRunner = std::function<int(QDialog& dialog)>;

// Shows `dialog` modally (QDialog::exec) unless a test installed another runner.
int RunDialog(QDialog& dialog);

// Installs `runner` for the lifetime of the object (tests).
class ScopedDialogRunner {
 public:
  explicit ScopedDialogRunner(DialogRunner runner);
  ~ScopedDialogRunner();
  ScopedDialogRunner(const ScopedDialogRunner&) = delete;
  ScopedDialogRunner& operator=(const ScopedDialogRunner&) = delete;

 private:
  DialogRunner previous_;
};

}  // namespace tv
