#pragma once
// Waits for what the windows do right after a user's step, by its condition rather than by a fixed
// time: a machine under load takes longer, and an idle one need not wait at all.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "sheet/SheetItemWindow.h"

namespace tvtest {

// Runs the events already posted (deferred deletes among them) once, as the window thread does
// before anything else can happen: what a step posted has then been handled.
inline void RunPostedEvents() {
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Every item window open has taken its first tick (it marks its record's window open and restores
// it from the record there). False when one has not within `timeoutMs`.
inline bool SettleItemWindows(int timeoutMs = 10000) {
  RunPostedEvents();
  return QTest::qWaitFor(
      [] {
        for (QWidget* w : QApplication::allWidgets())
          if (auto* item = qobject_cast<tv::SheetItemWindow*>(w); item && item->FirstTickPending()) return false;
        return true;
      },
      timeoutMs);
}

}  // namespace tvtest
