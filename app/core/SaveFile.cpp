#include "core/SaveFile.h"

#include <QSaveFile>

namespace tv {

namespace {

// The save file every writer writes through. The system may write part of a block and then stop
// (a disk that fills on the way): the rest is written again, so that the write that fails is one
// that writes nothing, and the file takes the system's own reason for it. The file keeps no
// buffer of its own, where a write cut short would lose that reason; the writers hand it large
// blocks.
class WholeWritesFile final : public QSaveFile {
 public:
  using QSaveFile::QSaveFile;

 protected:
  qint64 writeData(const char* data, qint64 length) override {
    qint64 done = 0;
    while (done < length) {
      const qint64 n = QSaveFile::writeData(data + done, length - done);
      if (n <= 0) return -1;
      done += n;
    }
    return done;
  }
};

}  // namespace

FileSaveResult SaveWholeFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
  WholeWritesFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {false, file.errorString()};
  if (!write(file)) {
    // A writer that gave up by itself, with no failure of the system's, has no reason to give.
    QString reason = file.error() == QFileDevice::NoError ? QString() : file.errorString();
    file.cancelWriting();
    return {false, std::move(reason)};
  }
  if (!file.commit()) return {false, file.errorString()};
  return {true, {}};
}

FileSaveResult SaveWholeFile(const QString& path, const QByteArray& bytes) {
  return SaveWholeFile(path, [&bytes](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

}  // namespace tv
