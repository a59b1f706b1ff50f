#include "core/CaptionFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTreeView>
#include <QTableView>
#include <QVariant>
#include <algorithm>
#include <vector>

namespace tv {

namespace {

constexpr char kReserved[] = "tvReservedCaption";
// A control's place before the fitting moved it, and the place the fitting gave it: fitting again
// (a language switch) starts from the design place unless the window has placed it anew since.
constexpr char kDesignPlace[] = "tvDesignPlace";
constexpr char kFittedPlace[] = "tvFittedPlace";
constexpr char kKeepPlace[] = "tvKeepPlace";
constexpr char kWraps[] = "tvWrapsToWidth";
// A window's width before the fitting widened it, and the width the fitting gave it.
constexpr char kDrawnWidth[] = "tvDrawnWidth";
constexpr char kFittedWidth[] = "tvFittedWidth";

QRect DesignPlace(const QWidget* w) {
  const QVariant fitted = w->property(kFittedPlace);
  if (!fitted.isValid()) return w->geometry();
  const QRect design = w->property(kDesignPlace).toRect();
  if (fitted.toRect() == w->geometry()) return design;
  // Moved by the window since, at the width the fitting gave it: its design width at the new place.
  if (fitted.toRect().size() == w->size()) return QRect(w->pos(), design.size());
  return w->geometry();
}

int Reserved(const QWidget* control, int width) {
  const QString text = control->property(kReserved).toString();
  return text.isEmpty() ? 0 : QFontMetrics(control->font()).horizontalAdvance(text) + width;
}

int ComboWidth(const QComboBox* box) {
  const QFontMetrics fm(box->font());
  int text = fm.horizontalAdvance(box->currentText());
  for (int i = 0; i < box->count(); ++i) text = std::max(text, fm.horizontalAdvance(box->itemText(i)));
  if (box->isEditable() && box->lineEdit()) text = std::max(text, fm.horizontalAdvance(box->lineEdit()->text()));
  text = std::max(text, Reserved(box, 0));
  QStyleOptionComboBox opt;
  opt.initFrom(box);
  opt.editable = box->isEditable();
  opt.frame = box->hasFrame();
  // The editor keeps a few pixels of its own beside the text.
  const int editorRoom = box->isEditable() ? 6 : 0;
  return box->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text + editorRoom, fm.height()), box).width();
}

// Columns of a list or table widen to their header and cells; the view asks for the room they
// then take beyond what it shows.
int ViewWidth(QAbstractItemView* view) {
  QHeaderView* header = nullptr;
  if (auto* tree = qobject_cast<QTreeView*>(view)) header = tree->header();
  else if (auto* table = qobject_cast<QTableView*>(view)) header = table->horizontalHeader();
  if (!header || header->count() == 0) return view->width();
  const int last = header->count() - 1;
  int length = 0;
  for (int i = 0; i <= last; ++i) {
    if (header->isSectionHidden(i)) continue;
    const int want = std::max(header->sectionSizeHint(i), view->sizeHintForColumn(i));
    // A stretched last column only takes the room left; it counts what it lacks.
    if (want > header->sectionSize(i) && !(i == last && header->stretchLastSection())) header->resizeSection(i, want);
    length += std::max(want, header->sectionSize(i));
  }
  return view->width() + std::max(0, length - view->viewport()->width());
}

// Controls with their own inside that must not be rearranged here.
bool Opaque(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractScrollArea*>(w) ||
         qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabWidget*>(w);
}

// Fits the children of `box` and returns the width `box` then needs: its controls' right edge
// plus the room it keeps to their right.
int FitBox(QWidget* box);
int FitLayout(QWidget* box);

int NeededWidth(QWidget* w) {
  if (auto* view = qobject_cast<QAbstractItemView*>(w)) return ViewWidth(view);
  if (auto* group = qobject_cast<QGroupBox*>(w)) return std::max(FitBox(group), CaptionWidth(group));
  if (!Opaque(w)) return FitBox(w);
  return CaptionWidth(w);
}

// Inside a layout a control asks for its least width and the layout makes the room.
int FitLayout(QWidget* box) {
  for (QObject* o : box->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow()) continue;
    const int need = NeededWidth(w);
    if (w->minimumWidth() == w->maximumWidth()) {
      if (need > w->width()) w->setFixedWidth(need);
    } else if (CaptionWidth(w) > 0 && need > w->minimumWidth()) {
      // Before the first show a control's width is not yet the layout's: its least width counts.
      w->setMinimumWidth(need);
    }
  }
  box->layout()->activate();
  return std::max(box->width(), box->layout()->minimumSize().width());
}

int FitBox(QWidget* box) {
  if (box->layout()) return FitLayout(box);
  struct Child {
    QWidget* w;
    QRect was;
    int grow = 0;
    int shift = 0;
  };
  std::vector<Child> children;
  for (QObject* o : box->children()) {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w || w->isWindow() || w->property(kKeepPlace).toBool()) continue;
    children.push_back({w, DesignPlace(w)});
  }
  bool any = false;
  for (Child& c : children) {
    c.grow = std::max(0, NeededWidth(c.w) - c.was.width());
    any = any || c.grow > 0;
  }
  if (!any) return box->width();
  // A control moves along by the most that any control wholly to its left moved and grew.
  std::sort(children.begin(), children.end(), [](const Child& a, const Child& b) { return a.was.left() < b.was.left(); });
  for (std::size_t i = 0; i < children.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (children[j].was.right() < children[i].was.left())
        children[i].shift = std::max(children[i].shift, children[j].shift + children[j].grow);
    }
  }
  int rightWas = 0, rightNow = 0;
  for (const Child& c : children) {
    rightWas = std::max(rightWas, c.w->geometry().right() + 1);
    const QRect now(c.was.left() + c.shift, c.was.top(), c.was.width() + c.grow, c.was.height());
    rightNow = std::max(rightNow, now.right() + 1);
    if (now == c.w->geometry()) continue;
    if (c.w->minimumWidth() == c.w->maximumWidth()) c.w->setFixedWidth(now.width());
    c.w->setGeometry(now);
    c.w->setProperty(kDesignPlace, c.was);
    c.w->setProperty(kFittedPlace, now);
  }
  return box->width() + rightNow - rightWas;
}

// The window at the width its fitted controls need (see FitCaptions).
void Grow(QWidget* window, int need) {
  // A window still at the width an earlier fitting gave it goes back as far as its drawn width when
  // its captions now need less (a switch back to the shorter language); one the user sized keeps it.
  const QVariant fitted = window->property(kFittedWidth);
  const bool ownWidth = fitted.isValid() && fitted.toInt() == window->width();
  if (ownWidth) need = std::max(need, window->property(kDrawnWidth).toInt());
  if (need == window->width() || (need < window->width() && !ownWidth)) return;
  if (!ownWidth) window->setProperty(kDrawnWidth, window->width());
  window->setProperty(kFittedWidth, need);
  const int grow = need - window->width();
  if (window->minimumWidth() == window->maximumWidth()) window->setFixedWidth(need);
  // A shown frame in the document area sizes its window; before that the window's own size counts.
  auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
  if (frame && frame->isVisible()) {
    int width = frame->width() + grow;
    // One that wraps what does not fit takes no more than its area's whole inside.
    if (window->property(kWraps).toBool() && frame->mdiArea())
      width = std::min(width, std::max(frame->width(), frame->mdiArea()->contentsRect().width()));
    frame->resize(width, frame->height());
  } else {
    window->resize(need, window->height());
  }
}

}  // namespace

int CaptionWidth(const QWidget* control) {
  if (auto* label = qobject_cast<const QLabel*>(control)) {
    if (label->wordWrap()) return 0;
    const int frame = label->sizeHint().width() - QFontMetrics(label->font()).horizontalAdvance(label->text());
    return std::max(label->text().isEmpty() ? 0 : label->sizeHint().width(), Reserved(label, frame));
  }
  if (auto* push = qobject_cast<const QPushButton*>(control)) {
    if (push->text().isEmpty()) return 0;
    // The style's own size hint keeps a wide least width for push buttons; only the text counts.
    const QStyle* s = push->style();
    int w = QFontMetrics(push->font()).horizontalAdvance(push->text()) +
            2 * (s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, push) / 2 +
                 s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, push));
    if (!push->icon().isNull()) w += push->iconSize().width() + 4;
    return w;
  }
  if (auto* button = qobject_cast<const QAbstractButton*>(control)) {
    return button->text().isEmpty() ? 0 : button->sizeHint().width();
  }
  if (auto* group = qobject_cast<const QGroupBox*>(control)) {
    if (group->title().isEmpty()) return 0;
    return group->minimumSizeHint().width();
  }
  if (auto* combo = qobject_cast<const QComboBox*>(control)) return ComboWidth(combo);
  if (auto* edit = qobject_cast<const QLineEdit*>(control)) {
    // Only a reserved value: typed texts (paths, names) scroll in their box. The frame and the
    // editor's own margins go beside the text.
    return Reserved(edit, 2 * edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit) + 6);
  }
  return 0;
}

void ReserveCaption(QWidget* control, const QString& text) {
  if (control) control->setProperty(kReserved, text);
}

int RightEdge(const QWidget* window, std::initializer_list<const char*> names) {
  int right = 0;
  for (const char* name : names) {
    if (auto* c = window->findChild<QWidget*>(QLatin1String(name), Qt::FindDirectChildrenOnly))
      right = std::max(right, c->geometry().right() + 1);
  }
  return right;
}

void KeepPlace(QWidget* area, bool keep) {
  if (area) area->setProperty(kKeepPlace, keep);
}

void WrapsToWidth(QWidget* window) {
  if (window) window->setProperty(kWraps, true);
}

void FitCaptions(QWidget* window) {
  if (!window) return;
  Grow(window, FitBox(window));
  if (window->property(kWraps).toBool()) {
    QEvent rearrange(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(window, &rearrange);
  }
}

}  // namespace tv
