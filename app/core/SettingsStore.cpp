#include "core/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace tv {
namespace {

QSettings& Store() {
  static std::unique_ptr<QSettings> store;
  const QString path = SettingsFilePath();
  if (!store || store->fileName() != path) {
    if (store) store->sync();
    store = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }
  return *store;
}

QString Key(const QString& section, const QString& key) { return section + QLatin1Char('/') + key; }

}  // namespace

QString SettingsFilePath() {
  QString dir = qEnvironmentVariable("TELLOVANCE_CONFIG_DIR");
  if (dir.isEmpty()) {
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tellovance");
  }
  return QDir(dir).filePath(QStringLiteral("Tellovance.ini"));
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
  const QVariant v = Store().value(Key(section, key));
  return v.isValid() ? v.toString() : defaultValue;
}

bool HasSetting(const QString& section, const QString& key) { return Store().contains(Key(section, key)); }

void SaveSetting(const QString& section, const QString& key, const QString& value) {
  Store().setValue(Key(section, key), value);
}

void DeleteSetting(const QString& section, const QString& key) {
  if (key.isEmpty()) Store().remove(section);
  else Store().remove(Key(section, key));
}

bool SyncSettings() {
  QSettings& s = Store();
  QDir().mkpath(QFileInfo(s.fileName()).absolutePath());
  s.sync();
  return s.status() == QSettings::NoError;
}

}  // namespace tv
