/*
 * Doubles each "&" for display while the entry's data keeps the raw path; a null entry is skipped
 * or reads as empty.
 */
#include "core/MenuCaption.h"

#include <QAction>

namespace tv {

QString MenuCaption(const QString& text) {
  QString caption = text;
  return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

void SetPathEntry(QAction* entry, const QString& path) {
  if (!entry) return;
  entry->setText(MenuCaption(path));
  entry->setData(path);
}

QString EntryPath(const QAction* entry) { return entry ? entry->data().toString() : QString(); }

}  // namespace tv
