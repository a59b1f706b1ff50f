#pragma once
// Whether each caption of a window shows whole at its font, measured here from the font and the
// style independently of the program, and a screenshot of a window into <build>/screens.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace tvtest {

// What a caption needs, measured here from the font and the style, independently of the program.
inline int Needs(QWidget* w, QString& text) {
  const QFontMetrics fm(w->font());
  const QStyle* s = w->style();
  if (auto* l = qobject_cast<QLabel*>(w)) {
    text = l->text();
    if (l->wordWrap() || text.isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(text)) return 0;
    return fm.horizontalAdvance(text) + 2 * l->margin() + 2 * l->frameWidth() + (l->indent() > 0 ? l->indent() : 0);
  }
  if (auto* p = qobject_cast<QPushButton*>(w)) {
    text = p->text();
    if (text.isEmpty()) return 0;
    const int icon = p->icon().isNull() ? 0 : p->iconSize().width() + 4;
    QString shown = text;
    shown.remove(QLatin1Char('&'));
    return fm.horizontalAdvance(shown) + icon + s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, p);
  }
  if (auto* b = qobject_cast<QAbstractButton*>(w)) {
    text = b->text();
    return text.isEmpty() ? 0 : b->sizeHint().width();  // the style adds the indicator, icon and margins
  }
  if (auto* g = qobject_cast<QGroupBox*>(w)) {
    text = g->title();
    return text.isEmpty() ? 0 : g->minimumSizeHint().width();
  }
  if (auto* c = qobject_cast<QComboBox*>(w)) {
    int longest = fm.horizontalAdvance(c->currentText());
    text = c->currentText();
    for (int i = 0; i < c->count(); ++i) {
      const int need = fm.horizontalAdvance(c->itemText(i));
      if (need > longest) {
        longest = need;
        text = c->itemText(i);
      }
    }
    if (text.isEmpty()) return 0;
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    return s->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(longest, fm.height()), c).width();
  }
  return 0;
}

// The room a control has: its width, less what its parents (up to its window, or its frame in the
// document area, which the area scrolls) cut off on the right.
inline int Room(QWidget* w) {
  int right = w->width();
  QPoint at(0, 0);
  for (QWidget* c = w; c && !c->isWindow() && !qobject_cast<QMdiSubWindow*>(c) && c->parentWidget();
       c = c->parentWidget()) {
    at = c->mapToParent(at);
    right = std::min(right, c->parentWidget()->width() - at.x());
  }
  return right;
}

inline void Check(const QString& window, QWidget* root, QStringList& cut) {
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(root) && w != root) continue;
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // the box's own editor
    QString text;
    const int need = Needs(w, text);
    const int room = Room(w);
    if (need > 0 && need > room)
      cut << QStringLiteral("%1: %2 \"%3\" needs %4, has %5").arg(window, w->objectName(), text).arg(need).arg(room);
    if (auto* view = qobject_cast<QTreeView*>(w)) {
      QHeaderView* h = view->header();
      for (int i = 0; i < h->count(); ++i) {
        if (h->isSectionHidden(i)) continue;
        const int has = std::min(h->sectionSize(i), view->viewport()->width() - h->sectionViewportPosition(i));
        const int wants = std::max(h->sectionSizeHint(i), static_cast<QAbstractItemView*>(view)->sizeHintForColumn(i));
        if (wants > has)
          cut << QStringLiteral("%1: %2 column %3 \"%4\" needs %5, has %6")
                     .arg(window, w->objectName()).arg(i)
                     .arg(view->model()->headerData(i, Qt::Horizontal).toString()).arg(wants).arg(has);
      }
    }
  }
}

inline void Shoot(const QString& name, QWidget* w) {
  const QString dir = qEnvironmentVariable("TV_BINARY_DIR", QDir::currentPath()) + QStringLiteral("/screens");
  QDir().mkpath(dir);
  w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace tvtest


namespace tvtest {

// The captions under `root` that a language switch sets (labels, buttons, group titles, the
// entries of lists, the headers of trees and tables, the titles of the document area's windows),
// each under its place among its parent's children, so that two looks at one window compare.
inline QMap<QString, QString> Captions(QWidget* root) {
  QMap<QString, QString> found;
  auto place = [root](QWidget* w) {
    QStringList path;
    for (QWidget* p = w; p && p != root; p = p->parentWidget()) {
      const QWidget* parent = p->parentWidget();
      const int index = parent ? parent->children().indexOf(p) : 0;
      path.prepend(p->objectName() + QLatin1Char('#') + QString::number(index));
    }
    return path.join(QLatin1Char('/'));
  };
  QList<QWidget*> all = root->findChildren<QWidget*>();
  all.prepend(root);
  for (QWidget* w : all) {
    if (!w->isVisibleTo(root) && w != root) continue;
    const QString at = place(w);
    if (auto* l = qobject_cast<QLabel*>(w)) found[at] = l->text();
    else if (auto* b = qobject_cast<QAbstractButton*>(w)) found[at] = b->text();
    else if (auto* g = qobject_cast<QGroupBox*>(w)) found[at] = g->title();
    else if (auto* c = qobject_cast<QComboBox*>(w)) {
      QStringList items;
      for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
      found[at] = items.join(QLatin1Char('|'));
    } else if (auto* h = qobject_cast<QHeaderView*>(w); h && h->model()) {
      QStringList heads;
      for (int i = 0; i < h->count(); ++i) heads << h->model()->headerData(i, h->orientation()).toString();
      found[at] = heads.join(QLatin1Char('|'));
    }
    if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) found[at + QStringLiteral(":title")] = w->windowTitle();
  }
  return found;
}

// The texts of `now` that differ from `before`, one line each.
inline QStringList Differences(const QString& window, const QMap<QString, QString>& before,
                               const QMap<QString, QString>& now) {
  QStringList lines;
  for (auto it = now.cbegin(); it != now.cend(); ++it)
    if (before.contains(it.key()) && before[it.key()] != it.value())
      lines << QStringLiteral("%1: %2 shows \"%3\", a fresh window \"%4\"").arg(window, it.key(), it.value(), before[it.key()]);
  return lines;
}

// True when `text` holds a Chinese character.
inline bool HasHan(const QString& text) {
  for (const QChar c : text)
    if (c.script() == QChar::Script_Han) return true;
  return false;
}

}  // namespace tvtest
