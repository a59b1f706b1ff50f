#pragma once
// A private settings folder for one test.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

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

}  // namespace tv::test
