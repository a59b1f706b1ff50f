/*
 * Places an image at a fixed spot on a portrait Letter page and keeps the one settings object the
 * process shares.
 */
#include "record/RecordPrint.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

namespace tv {

bool PaintRecordPage(QPrinter& printer, const QImage& image, bool preview) {
  printer.setPageSize(QPageSize(QPageSize::Letter));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setFullPage(true);  // positions count from the paper's edge
  QPainter p;
  if (!p.begin(&printer)) return false;
  const double dpi = printer.resolution();
  // Inches times dots per inch: at 600 dpi the left edge is 660 for print.
  const QRectF place((preview ? 0.6 : 1.1) * dpi, 2.0 * dpi, 7.28 * dpi, 5.2 * dpi);
  p.drawImage(place, image);
  return p.end();
}

RecordPrinting& RecordPrint() {
  static RecordPrinting printing;
  return printing;
}

}  // namespace tv
