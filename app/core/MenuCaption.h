#pragma once
// Names and paths shown in menu captions. A menu caption reads a single "&" as the mark of an
// access key, so a name such as "Scope A&B" would show as "Scope AB" with the B underlined.

#include <QString>

class QAction;

namespace tv {

// `text` as a caption that shows it as typed: every "&" doubled.
QString MenuCaption(const QString& text);

// A menu entry that stands for a file (the recent-file lists): its caption shows the path, and
// the entry keeps the path itself, which the commands take.
void SetPathEntry(QAction* entry, const QString& path);
QString EntryPath(const QAction* entry);

}  // namespace tv
