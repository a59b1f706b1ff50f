// Where a file dialog starts: the home folder the first time, then the folder last used for its
// kind of file; a remembered folder that is gone or unreadable starts it at home and stays
// remembered; a remembered value that is no folder path is read as absent and dropped from the
// settings file, whatever else the file holds.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/FileFolders.h"
#include "core/SettingsStore.h"
#include "support/TempSettings.h"

namespace {

using tv::FileDialogStart;
using tv::RememberFileFolder;

QString Stored(const QString& kind) { return tv::GetSetting(QLatin1String(tv::kFoldersSection), kind, QStringLiteral("(absent)")); }

TEST(FileFolders, EachKindStartsWhereItsLastFileWas) {
  tv::test::TempSettings settings;
  QTemporaryDir place;
  EXPECT_EQ(FileDialogStart(QStringLiteral("DataSheet")), QDir::homePath());
  RememberFileFolder(QStringLiteral("DataSheet"), QDir(place.path()).filePath(QStringLiteral("a.tvs")));
  EXPECT_EQ(FileDialogStart(QStringLiteral("DataSheet")), place.path());
  EXPECT_EQ(FileDialogStart(QStringLiteral("Waveform")), QDir::homePath());
  // On disk at once, for the next run.
  QFile file(settings.File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(QFile::encodeName(place.path())));
}

TEST(FileFolders, AFolderGoneOrUnreadableStartsAtHomeAndStaysRemembered) {
  tv::test::TempSettings settings;
  QTemporaryDir place;
  const QString gone = QDir(place.path()).filePath(QStringLiteral("gone"));
  const QString file = QDir(place.path()).filePath(QStringLiteral("plain.txt"));
  QFile(file).open(QIODevice::WriteOnly);
  const QString locked = QDir(place.path()).filePath(QStringLiteral("locked"));
  ASSERT_TRUE(QDir(place.path()).mkdir(QStringLiteral("locked")));
  QFile::setPermissions(locked, QFileDevice::Permissions());
  const bool lockHolds = geteuid() != 0;  // the superuser reads any folder
  for (const QString& folder : {gone, file, locked}) {
    if (folder == locked && !lockHolds) continue;
    tv::SaveSetting(QLatin1String(tv::kFoldersSection), QStringLiteral("Record"), folder);
    EXPECT_EQ(FileDialogStart(QStringLiteral("Record")), QDir::homePath()) << folder.toStdString();
    EXPECT_EQ(Stored(QStringLiteral("Record")), folder);
  }
  QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(FileFolders, GarbageIsReadAsAbsentAndNeverWrittenBack) {
  const struct {
    const char* what;
    QByteArray line;  // as it stands in the settings file
  } cases[] = {
      {"a relative path", "DataSheet=sheets/mine"},
      {"a drive letter path", "DataSheet=\"C:\\\\Data\""},
      {"a control character", "DataSheet=/tmp/a\\tb"},
      {"far too long", "DataSheet=/" + QByteArray(5000, 'a')},
      {"another type", "DataSheet=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x6QPoint\\0\\0\\0\\0\\x1\\0\\0\\0\\x2)"},
      {"a byte array", "DataSheet=@ByteArray(\\xff\\xfe\\x1)"},
      {"empty", "DataSheet="},
  };
  for (const auto& c : cases) {
    tv::test::TempSettings settings;
    {
      QFile file(settings.File());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("[General]\nStartupLoadSheet=1\n\n[Folders]\n" + c.line + "\nWaveform=/\n");
    }
    EXPECT_EQ(FileDialogStart(QStringLiteral("DataSheet")), QDir::homePath()) << c.what;
    EXPECT_EQ(FileDialogStart(QStringLiteral("Waveform")), QStringLiteral("/")) << c.what;
    ASSERT_TRUE(tv::SyncSettings());
    QFile file(settings.File());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_FALSE(after.contains("DataSheet")) << c.what << "\n" << after.toStdString();
    EXPECT_TRUE(after.contains("StartupLoadSheet=1")) << c.what;
    EXPECT_TRUE(after.contains("Waveform=/")) << c.what;
  }
}

}  // namespace
