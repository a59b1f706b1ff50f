#pragma once
// Helpers for the main-window tests: a private settings folder, a fresh process-wide state and
// recorders for the frame's hooks.

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace tv::test {

// Points the settings store at an empty temporary folder for the lifetime of the object.
class TempSettings {
 public:
  TempSettings();
  ~TempSettings();
  QString Dir() const { return dir_.path(); }
  QString File() const;

 private:
  QTemporaryDir dir_;
  QByteArray previous_;
};

// Puts the frame's and the link's process-wide values and hooks back to their start values.
void ResetFrameState();

// Fills every hook with a recorder that appends the hook's name (and argument) to `calls`.
void RecordHooks(QStringList& calls);

}  // namespace tv::test
