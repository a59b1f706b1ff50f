#include "frame/HelpWindow.h"

#include <QEvent>
#include <QUrl>

// Outside the namespace: the resource's initialiser is a global function.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace tv {

void RegisterHelpGuides() {
  static const bool registered = (InitHelpResource(), true);
  (void)registered;
}

HelpWindow::HelpWindow(QWidget* home) : QTextBrowser(home), home_(home) {
  RegisterHelpGuides();
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowFlags(Qt::Window);
  setAttribute(Qt::WA_DeleteOnClose, false);  // closing only hides it: the next F1 shows it again
  setOpenExternalLinks(true);
  resize(760, 640);
  // The window's title is the guide's own title, in the guide's language.
  connect(this, &QTextBrowser::sourceChanged, this, [this] { setWindowTitle(documentTitle()); });
}

QUrl HelpWindow::GuideUrl(const QString& file) {
  if (file.startsWith(u':')) return QUrl(QStringLiteral("qrc") + file);
  return QUrl::fromLocalFile(file);
}

void HelpWindow::ShowGuide(const QString& file, QWidget* over) {
  Reparent(over ? over : home_.data());
  const QUrl url = GuideUrl(file);
  // The same guide keeps the place the reader had reached.
  if (source().adjusted(QUrl::RemoveFragment) != url) setSource(url);
  show();
  raise();
  activateWindow();
}

void HelpWindow::Reparent(QWidget* owner) {
  if (!owner || parentWidget() == owner) return;
  if (QWidget* previous = parentWidget(); previous && previous != home_) previous->removeEventFilter(this);
  const bool shown = isVisible();
  const QRect place = geometry();
  setParent(owner, Qt::Window);
  setGeometry(place);
  if (owner != home_) owner->installEventFilter(this);
  if (shown) show();
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* e) {
  // The dialog that held the guide closes: the guide stays open, with the main window.
  if (watched == parentWidget() && watched != home_ && e->type() == QEvent::Hide) Reparent(home_);
  return QTextBrowser::eventFilter(watched, e);
}

}  // namespace tv
