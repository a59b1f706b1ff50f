#pragma once
// The two recent-file lists (control files and Data Sheet files): four full paths each, newest
// first, kept in the settings store under "Recent Ctrl_VQ4400E" and "Recent Sheet_VQ4400E" as
// "RecentFile1" .. "RecentFile4", and shown in the main window's File menu (the submenus
// "mnuRecentCtrlRoot" and "mnuRecentSheetRoot" with the entries "mnuFileRecentCtrl(k)" and
// "mnuFileRecentSheet(k)", found by their object names).

#include <QString>
#include <QStringList>

namespace tv {

inline constexpr char kRecentCtrlSection[] = "Recent Ctrl_VQ4400E";
inline constexpr char kRecentSheetSection[] = "Recent Sheet_VQ4400E";

// The stored list of a section, "RecentFile1" first, up to the first missing or empty value.
QStringList RecentFiles(const QString& section);

void RefreshRecentCtrlMenu();
void RefreshRecentSheetMenu();
void InsertRecentCtrlFile(const QString& path);
void InsertRecentSheetFile(const QString& path);
void AddRecentCtrlFile(const QString& path);
void AddRecentSheetFile(const QString& path);

}  // namespace tv
