/*
 * Turns pointer numbers into Qt cursors, for one widget or the whole screen. MouseControl keeps a
 * chosen number and a count of waits, and Apply rebuilds the application's override cursor from
 * both after each change. A followed widget copies only the chosen number, not the wait count.
 */
#include "core/MouseControl.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <algorithm>

namespace tv {
namespace {

Qt::CursorShape ShapeOf(int number) {
  switch (number) {
    case 1: return Qt::ArrowCursor;
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5: case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

class PointerFollower : public QObject {
 public:
  explicit PointerFollower(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::HoverMove || event->type() == QEvent::Enter)
      SetMousePointer(static_cast<QWidget*>(watched), MouseControl1().Cursor());
    return false;
  }
};

}  // namespace

void SetMousePointer(QWidget* widget, int number) {
  if (number == 0) widget->unsetCursor();
  else widget->setCursor(QCursor(ShapeOf(number)));
}

void FollowScreenPointer(QWidget* widget) {
  widget->setMouseTracking(true);
  // The widget is the filter's parent and deletes it.
  new PointerFollower(widget);
}

void MouseControl::SetCursor(int newValue) {
  cursor_ = newValue;
  Apply();
}

void MouseControl::SetBusy(bool on) {
  // Waits nest: two on need two off, and a surplus off stays at 0.
  busy_ = on ? busy_ + 1 : std::max(0, busy_ - 1);
  Apply();
}

void MouseControl::Apply() {
  // Without a GUI application the values are kept but no cursor is touched.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  // One override at most: the pointer is either the default or the shape last set (the hourglass
  // of a long wait when none is set).
  while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  // A chosen pointer wins over a wait: cursor 2 with one wait gives 2, cursor 0 with one wait
  // gives 11, and neither leaves no override.
  const int shape = cursor_ != 0 ? cursor_ : busy_ > 0 ? 11 : 0;
  if (shape != 0) QGuiApplication::setOverrideCursor(QCursor(ShapeOf(shape)));
}

MouseControl& MouseControl1() {
  static MouseControl control;
  return control;
}

}  // namespace tv
