/*
 * Answers the style's requests for a few standard icons with line drawings and passes the rest to
 * the base style. standardIcon maps the request to a mark, takes the ink from the widget's palette
 * and looks the pair up in drawn_; on a miss, Drawn paints the icon and it is kept for later
 * requests.
 */
#include "frame/FrameStyle.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace tv {
namespace {

enum class Mark { Chevron, ChevronDown, Cross, Float };

QIcon Drawn(Mark mark, const QColor& ink) {
  QIcon icon;
  // Each size is painted on its own rather than stretched from one pixmap. The coordinates below
  // lie on a 10 by 10 grid, so at size 20 the point (8, 5) lands on pixel position (16, 10).
  for (int size : {10, 16, 20}) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ink, size / 10.0 + 0.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.scale(size / 10.0, size / 10.0);
    switch (mark) {
      case Mark::Chevron:
        p.drawPolyline(QPolygonF({QPointF(2, 2.5), QPointF(4.5, 5), QPointF(2, 7.5)}));
        p.drawPolyline(QPolygonF({QPointF(5.5, 2.5), QPointF(8, 5), QPointF(5.5, 7.5)}));
        break;
      case Mark::ChevronDown:
        p.drawPolyline(QPolygonF({QPointF(2.5, 2), QPointF(5, 4.5), QPointF(7.5, 2)}));
        p.drawPolyline(QPolygonF({QPointF(2.5, 5.5), QPointF(5, 8), QPointF(7.5, 5.5)}));
        break;
      case Mark::Cross:
        p.drawLine(QPointF(2.5, 2.5), QPointF(7.5, 7.5));
        p.drawLine(QPointF(7.5, 2.5), QPointF(2.5, 7.5));
        break;
      case Mark::Float:
        p.setPen(QPen(ink, size / 16.0 + 0.4));
        p.drawRect(QRectF(1.5, 3.5, 5, 5));
        p.drawPolyline(QPolygonF({QPointF(3.5, 3.5), QPointF(3.5, 1.5), QPointF(8.5, 1.5), QPointF(8.5, 6.5),
                                  QPointF(6.5, 6.5)}));
        break;
    }
    icon.addPixmap(pm);
  }
  return icon;
}

}  // namespace

QIcon FrameStyle::standardIcon(StandardPixmap sp, const QStyleOption* option, const QWidget* widget) const {
  Mark mark;
  switch (sp) {
    case SP_ToolBarHorizontalExtensionButton: mark = Mark::Chevron; break;
    case SP_ToolBarVerticalExtensionButton: mark = Mark::ChevronDown; break;
    case SP_TitleBarCloseButton:
    case SP_DockWidgetCloseButton: mark = Mark::Cross; break;
    case SP_TitleBarNormalButton: mark = Mark::Float; break;
    // Leaves before `mark` is read, so it needs no initial value.
    default: return QProxyStyle::standardIcon(sp, option, widget);
  }
  const QColor ink = widget ? widget->palette().color(QPalette::WindowText) : QColor(40, 40, 40);
  // The colour is part of the key, so a palette change leads to a new drawing instead of an icon
  // in the old ink.
  const std::pair<int, QRgb> key(static_cast<int>(mark), ink.rgba());
  auto found = drawn_.constFind(key);
  if (found == drawn_.constEnd()) found = drawn_.insert(key, Drawn(mark, ink));
  return *found;
}

}  // namespace tv
