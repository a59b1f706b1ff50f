#include "sheet/RecentFiles.h"

#include <QAction>

#include "frame/SettingsStore.h"
#include "sheet/SheetState.h"

namespace tv {
namespace {

constexpr int kRecentCount = 4;

QString Key(int j) { return QStringLiteral("RecentFile%1").arg(j); }

void RefreshMenu(const RecentMenuBinding& menu, const QString& section) {
  const QStringList files = RecentFiles(section);
  if (files.isEmpty()) {
    if (menu.Root) menu.Root->setEnabled(false);
    return;
  }
  if (menu.Root) menu.Root->setEnabled(true);
  for (int k = 0; k < files.size() && k < kRecentCount; ++k) {
    if (menu.Entries[0]) menu.Entries[0]->setVisible(true);
    if (QAction* entry = menu.Entries[k]) {
      entry->setText(files[k]);
      entry->setVisible(true);
    }
  }
}

// The working copy of the list: the captions of the menu's entries when the main window has
// bound them, else the stored values.
QStringList Captions(const RecentMenuBinding& menu, const QString& section) {
  if (!menu.Entries[0]) return RecentFiles(section);
  QStringList captions;
  for (const QPointer<QAction>& entry : menu.Entries) captions << (entry ? entry->text() : QString());
  return captions;
}

void Insert(const RecentMenuBinding& menu, const QString& section, const QString& path) {
  const QStringList captions = Captions(menu, section);
  const int found = static_cast<int>(captions.indexOf(path));
  if (found >= 0 && found < kRecentCount) {
    for (int j = found + 1; j >= 2; --j) SaveSetting(section, Key(j), GetSetting(section, Key(j - 1)));
  } else {
    for (int j = kRecentCount - 1; j >= 1; --j) {
      const QString value = GetSetting(section, Key(j));
      if (!value.isEmpty()) SaveSetting(section, Key(j + 1), value);
    }
  }
  SaveSetting(section, Key(1), path);
}

}  // namespace

QStringList RecentFiles(const QString& section) {
  QStringList files;
  for (int j = 1; j <= kRecentCount; ++j) {
    const QString value = GetSetting(section, Key(j));
    if (value.isEmpty()) break;
    files << value;
  }
  return files;
}

void RefreshRecentCtrlMenu() { RefreshMenu(Sheet().RecentCtrlMenu, QLatin1String(kRecentCtrlSection)); }
void RefreshRecentSheetMenu() { RefreshMenu(Sheet().RecentSheetMenu, QLatin1String(kRecentSheetSection)); }

void InsertRecentCtrlFile(const QString& path) {
  Insert(Sheet().RecentCtrlMenu, QLatin1String(kRecentCtrlSection), path);
}
void InsertRecentSheetFile(const QString& path) {
  Insert(Sheet().RecentSheetMenu, QLatin1String(kRecentSheetSection), path);
}

void AddRecentCtrlFile(const QString& path) {
  InsertRecentCtrlFile(path);
  RefreshRecentCtrlMenu();
}
void AddRecentSheetFile(const QString& path) {
  InsertRecentSheetFile(path);
  RefreshRecentSheetMenu();
}

}  // namespace tv
