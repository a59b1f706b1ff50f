/*
 * Works out window rectangles from plain numbers and moves nothing itself. Size is settled before
 * position, because the furthest allowed left and top depend on it. The overload taking a window
 * finds the screen area and minimum size, then hands them on.
 */
#include "core/ScreenPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace tv {

QRect PlaceOnScreen(const QRect& stored, const QSize& minimum, const QRect& area) {
  if (area.isEmpty()) return stored;
  // std::clamp needs its low bound no greater than its high one: a minimum of 800 in an area 600
  // wide counts as 600.
  auto fit = [](int value, int low, int high) { return std::clamp(value, std::min(low, high), high); };
  const int width = fit(stored.width(), minimum.width(), area.width());
  const int height = fit(stored.height(), minimum.height(), area.height());
  const int left = std::clamp(stored.x(), area.left(), area.left() + area.width() - width);
  const int top = std::clamp(stored.y(), area.top(), area.top() + area.height() - height);
  return {left, top, width, height};
}

QRect PlaceOnScreen(const QRect& stored, const QWidget& window) {
  // The centre of a huge rectangle may lie far off every screen: the primary one takes it then.
  const QPoint centre(stored.x() / 2 + (stored.x() + stored.width()) / 2,
                      stored.y() / 2 + (stored.y() + stored.height()) / 2);
  QScreen* screen = QGuiApplication::screenAt(centre);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return stored;
  const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
  return PlaceOnScreen(stored, minimum, screen->availableGeometry());
}

QPoint CascadeInside(const QRect& frame, const QRect& area, const QList<QPoint>& others, int step) {
  if (area.contains(frame) || frame.width() > area.width() || frame.height() > area.height()) return frame.topLeft();
  // With a step of zero the loop below would test one taken place for ever.
  step = std::max(step, 1);
  // A 300x200 frame in an 800x600 area at the origin, step 20, tries (0,0), (20,20) and so on up
  // to (400,400).
  for (QPoint at = area.topLeft(); area.contains(QRect(at, frame.size())); at += QPoint(step, step))
    if (!others.contains(at)) return at;
  return area.topLeft();
}

QPoint GrowInside(const QRect& frame, const QRect& area) {
  auto along = [](int at, int size, int start, int room) {
    return size > room ? at : std::clamp(at, start, start + room - size);
  };
  return {along(frame.x(), frame.width(), area.x(), area.width()), along(frame.y(), frame.height(), area.y(), area.height())};
}

}  // namespace tv
