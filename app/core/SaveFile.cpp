#include "core/SaveFile.h"

#include <QSaveFile>

namespace tv {

FileSaveResult SaveWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {false, file.errorString()};
  if (!write(file)) {
    // What is still buffered goes out first: a write the system refuses names its reason only
    // then. A writer that gave up by itself has none.
    file.flush();
    QString reason = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    file.cancelWriting();
    return {false, std::move(reason)};
  }
  if (!file.commit()) return {false, file.errorString()};
  return {true, {}};
}

FileSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
  return SaveWholeFile(path, [&bytes](QIODevice& file) {
    // A write the system cuts short is tried again for the rest, which then fails with its reason.
    for (qint64 done = 0; done < bytes.size();) {
      const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  });
}

}  // namespace tv
