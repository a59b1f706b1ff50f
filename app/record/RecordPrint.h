#pragma once
// Printing a Record frame: the 700 x 500 drawing placed on a letter page, 2.0 in from the top,
// 7.28 x 5.2 in, 1.1 in from the left for print and 0.6 in for the preview. The same painting
// serves a printer, a PDF file and the preview.

#include <QImage>
#include <functional>

class QPrinter;

namespace tv {

constexpr int kRecordPrintWidth = 700, kRecordPrintHeight = 500;

// Paints `image` on the printer's first page; false when the printer could not be painted on.
bool PaintRecordPage(QPrinter& printer, const QImage& image, bool preview);

// Process-wide print settings of the Record windows: `PrepareJob` sees every new print job's
// printer before it is painted on (tests point it at a PDF file).
struct RecordPrinting {
  std::function<void(QPrinter&)> PrepareJob;
};
RecordPrinting& RecordPrint();

}  // namespace tv
