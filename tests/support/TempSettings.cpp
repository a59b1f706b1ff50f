/*
 * Redirects the settings folder through an environment variable while the object lives.
 */
#include "support/TempSettings.h"

#include <QDir>

#include "core/SettingsStore.h"

namespace tv::test {

TempSettings::TempSettings() : previous_(qgetenv("TELLOVANCE_CONFIG_DIR")) {
  qputenv("TELLOVANCE_CONFIG_DIR", dir_.path().toLocal8Bit());
}

TempSettings::~TempSettings() {
  SyncSettings();
  // An empty earlier value counts as unset, so the variable is removed then.
  if (previous_.isEmpty()) qunsetenv("TELLOVANCE_CONFIG_DIR");
  else qputenv("TELLOVANCE_CONFIG_DIR", previous_);
}

QString TempSettings::File() const { return QDir(dir_.path()).filePath(QStringLiteral("Tellovance.ini")); }

}  // namespace tv::test
