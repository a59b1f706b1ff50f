#include "core/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <memory>

namespace tv {
namespace {

std::unique_ptr<QSettings>& StoreHeld() {
  static std::unique_ptr<QSettings> store;
  return store;
}

QSettings& Store() {
  std::unique_ptr<QSettings>& store = StoreHeld();
  const QString path = SettingsFilePath();
  if (!store || store->fileName() != path) {
    if (store) store->sync();
    store = std::make_unique<QSettings>(path, QSettings::IniFormat);
  }
  return *store;
}

// Whether the file holds every value of `store` as `store` holds it.
bool FileHolds(const QSettings& store) {
  const QSettings file(store.fileName(), QSettings::IniFormat);
  if (file.status() != QSettings::NoError) return false;
  const QStringList keys = store.allKeys();
  return std::all_of(keys.begin(), keys.end(), [&](const QString& key) { return file.value(key) == store.value(key); });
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
  if (s.status() == QSettings::NoError) return true;
  // The store keeps the first failure it met, also one of reading the file (a garbled file read at
  // the start): whether this write failed, the file itself tells. Once the file holds the values,
  // a store read from it anew starts clean.
  if (!FileHolds(s)) return false;
  StoreHeld() = std::make_unique<QSettings>(s.fileName(), QSettings::IniFormat);
  return true;
}

}  // namespace tv
