/*
 * Both lists run through the same Refresh and Insert, told apart only by the RecentMenu they are
 * given. Insert looks a path up in the menu's working copy but shifts the stored values, and
 * Refresh then carries the stored list back into the menu. The AddRecent functions do both in that
 * order; after an Insert alone the menu still shows the old list.
 */
#include "sheet/RecentFiles.h"

#include <QAction>
#include <QMenu>

#include "core/MenuCaption.h"
#include "core/SettingsStore.h"
#include "sheet/SheetState.h"

namespace tv {
namespace {

constexpr int kRecentCount = 4;

QString Key(int j) { return QStringLiteral("RecentFile%1").arg(j); }

// One list's submenu of the main window's File menu: its root entry and its four entries, whose
// paths are the program's working copy of the list (the captions show them with "&" as typed).
struct RecentMenu {
  QString section;
  QString root;   // "mnuRecentSheetRoot"
  QString entry;  // "mnuFileRecentSheet(%1)"

  // A submenu is enabled through its menuAction, so a QMenu is turned into that action; a plain
  // action is taken as it is. Null when the name finds neither.
  QAction* Root() const {
    QObject* o = MainWindowControl(root);
    if (auto* menu = qobject_cast<QMenu*>(o)) return menu->menuAction();
    return qobject_cast<QAction*>(o);
  }
  QAction* Entry(int k) const { return qobject_cast<QAction*>(MainWindowControl(entry.arg(k))); }
};

RecentMenu SheetMenu() {
  return {QLatin1String(kRecentSheetSection), QStringLiteral("mnuRecentSheetRoot"), QStringLiteral("mnuFileRecentSheet(%1)")};
}
RecentMenu CtrlMenu() {
  return {QLatin1String(kRecentCtrlSection), QStringLiteral("mnuRecentCtrlRoot"), QStringLiteral("mnuFileRecentCtrl(%1)")};
}

// Entries count from 0 and keys from 1: files[0], read from RecentFile1, goes to Entry(0). An
// empty list only disables the root and leaves the entries as they were.
void Refresh(const RecentMenu& menu) {
  const QStringList files = RecentFiles(menu.section);
  QAction* root = menu.Root();
  if (files.isEmpty()) {
    if (root) root->setEnabled(false);
    return;
  }
  if (root) root->setEnabled(true);
  for (int k = 0; k < files.size() && k < kRecentCount; ++k) {
    if (QAction* first = menu.Entry(0)) first->setVisible(true);
    if (QAction* entry = menu.Entry(k)) {
      SetPathEntry(entry, files[k]);
      entry->setVisible(true);
    }
  }
}

// The working copy of the list: the entries' paths when the main window has them, else the
// stored values.
QStringList Captions(const RecentMenu& menu) {
  if (!menu.Entry(0)) return RecentFiles(menu.section);
  QStringList captions;
  for (int k = 0; k < kRecentCount; ++k) {
    QAction* entry = menu.Entry(k);
    captions << EntryPath(entry);
  }
  return captions;
}

void Insert(const RecentMenu& menu, const QString& path) {
  const QString& section = menu.section;
  const int found = static_cast<int>(Captions(menu).indexOf(path));
  if (found >= 0 && found < kRecentCount) {
    // A known path moves to the front. Found at index 2, RecentFile2 goes to 3 and RecentFile1 to
    // 2, while RecentFile4 stays. Running from the high key down copies each value before it is
    // overwritten; index 0 needs no shift.
    for (int j = found + 1; j >= 2; --j) SaveSetting(section, Key(j), GetSetting(section, Key(j - 1)));
  } else {
    // A new path shifts 3 to 4, 2 to 3 and 1 to 2, so a full list loses its fourth path.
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

void RefreshRecentCtrlMenu() { Refresh(CtrlMenu()); }
void RefreshRecentSheetMenu() { Refresh(SheetMenu()); }
void InsertRecentCtrlFile(const QString& path) { Insert(CtrlMenu(), path); }
void InsertRecentSheetFile(const QString& path) { Insert(SheetMenu(), path); }

void AddRecentCtrlFile(const QString& path) {
  InsertRecentCtrlFile(path);
  RefreshRecentCtrlMenu();
}
void AddRecentSheetFile(const QString& path) {
  InsertRecentSheetFile(path);
  RefreshRecentSheetMenu();
}

}  // namespace tv
