#include "core/FileFolders.h"

#include <QDir>
#include <QFileInfo>

#include "core/SettingsStore.h"

namespace tv {
namespace {

// Longer than any path the system takes.
constexpr int kLongestPath = 4096;

// A folder path as the program writes one: absolute, of printable characters, not too long.
bool FolderPathForm(const QString& text) {
  if (text.isEmpty() || text.size() > kLongestPath || !QDir::isAbsolutePath(text)) return false;
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QChar::ReplacementCharacter) return false;
  return true;
}

}  // namespace

QString FileDialogStart(const QString& kind) {
  const QString section = QLatin1String(kFoldersSection);
  const QString stored = GetSetting(section, kind);
  if (!FolderPathForm(stored)) {
    // Not a folder path at all: read as absent, and not written back as it was.
    if (HasSetting(section, kind)) DeleteSetting(section, kind);
    return QDir::homePath();
  }
  const QFileInfo folder(stored);
  if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) return QDir::homePath();
  return folder.absoluteFilePath();
}

void RememberFileFolder(const QString& kind, const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!FolderPathForm(folder)) return;
  SaveSetting(QLatin1String(kFoldersSection), kind, folder);
  SyncSettings();  // kept for the next run also when this one ends without the settings' save
}

QString AskFileName(FileDialogRequest request, const QString& kind) {
  request.initialDir = FileDialogStart(kind);
  const QString path = Ui().FileName(request);
  if (!path.isEmpty()) RememberFileFolder(kind, path);
  return path;
}

}  // namespace tv
