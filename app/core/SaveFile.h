#pragma once
// The one way the program writes a file: through a save file, so that a failure leaves nothing
// half-written and a file of the same name as it was. Every export, document and picture writer
// goes through it and tells its failure with the system's own description of it.

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace tv {

// How a save ended: saved, or not with the system's description of the failure (empty when the
// writer gave up with no failure of the system's, such as a picture with nothing to write).
struct FileSaveResult {
  bool saved = false;
  QString systemError;
  explicit operator bool() const { return saved; }
};

// Writes the file at `path` through `write`, which returns false when it could not write the
// whole of it. The file takes the place of an old one only when everything was written.
FileSaveResult SaveWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write);
// The same for bytes ready to go.
FileSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace tv
