#pragma once
// A mouse move over a widget, as the window system delivers it, and the pointer the widget then
// shows: its own shape, or none when it shows its parent's (the default).
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <optional>

namespace tvtest {

inline void MoveMouseOver(QWidget* w) {
  const QPointF at(5, 5);
  QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
}

inline std::optional<Qt::CursorShape> OwnPointer(const QWidget* w) {
  if (!w->testAttribute(Qt::WA_SetCursor)) return std::nullopt;
  return w->cursor().shape();
}

}  // namespace tvtest
