#pragma once
// The per-user settings store: INI text, application "Tellovance", one group per section, every
// value stored as text. TELLOVANCE_CONFIG_DIR names another folder for Tellovance.ini (the
// emulator session and tests use it so the user's own settings are never touched).

#include <QString>

namespace tv {

// Full path of the settings file in force.
QString SettingsFilePath();

// The stored text of section/key, or `defaultValue` when the key is missing.
QString GetSetting(const QString& section, const QString& key, const QString& defaultValue = QString());

// Whether section/key holds any value, of whatever form.
bool HasSetting(const QString& section, const QString& key);

// Stores `value` as text.
void SaveSetting(const QString& section, const QString& key, const QString& value);

// Removes a key, or the whole section when `key` is empty.
void DeleteSetting(const QString& section, const QString& key = QString());

// Writes pending changes to disk; false when the file could not be written.
bool SyncSettings();

}  // namespace tv
