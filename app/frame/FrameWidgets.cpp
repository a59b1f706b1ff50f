/*
 * Builds widgets shared by several windows and reports the first paint of a chosen window. The
 * report works as an event filter: it watches paint events, matches the top-level window's name
 * and then queues the message and the exit.
 */
#include "frame/FrameWidgets.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace tv {

// Both buttons are children of `owner` and are handed back through the reference parameters. The
// row itself has no parent until the caller adds it to a layout.
QHBoxLayout* ButtonRow(QWidget* owner, QPushButton*& first, const QString& firstName, const QString& firstText,
                       QPushButton*& second, const QString& secondName, const QString& secondText) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  first = new QPushButton(firstText, owner);
  first->setObjectName(firstName);
  first->setDefault(true);
  second = new QPushButton(secondText, owner);
  second->setObjectName(secondName);
  row->addWidget(first);
  row->addWidget(second);
  return row;
}

QLabel* ProductTitle(QWidget* parent, const QString& name, double scale) {
  auto* title = new QLabel(QStringLiteral("Tellovance for VQ 4400E Series"), parent);
  title->setObjectName(name);
  QFont big = title->font();
  big.setPointSizeF(big.pointSizeF() * scale);
  big.setBold(true);
  title->setFont(big);
  return title;
}

// A filter may also see objects that are not widgets, so isWidgetType() guards the cast. done_
// limits the report to one, and returning false lets the painting go on.
bool FirstPaintReport::eventFilter(QObject* watched, QEvent* e) {
  if (!done_ && e->type() == QEvent::Paint && watched->isWidgetType()) {
    QWidget* window = static_cast<QWidget*>(watched)->window();
    if (windowName_.isEmpty() || (window && window->objectName() == windowName_)) {
      done_ = true;
      // Reported once the whole first frame has been painted, not when its first widget starts.
      QTimer::singleShot(0, QCoreApplication::instance(), [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
  }
  return false;
}

}  // namespace tv
