#pragma once
// Output of a Wave picture: the bitmap export and the printed page (print, preview and PDF paint
// the same page).

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>

class QPagedPaintDevice;
class QPrintPreviewDialog;

namespace tv {

// Writes `image` as a Windows bitmap through a save file: a failure leaves an existing file
// whole. Returns the failure's description, empty on success.
QString SaveBitmapFile(const QImage& image, const QString& path);

// Where the picture goes on the letter page, in inches: x 0.6 (preview) or 1.1 (print), y 2.0,
// 7.28 × 5.2 (the 700 × 500-pixel picture at 96 pixels an inch).
QRectF PrintPlacementInches(bool preview);
// Lays out a letter page without margins on `device` and paints `picture` at its place. False
// when the device could not be painted on.
bool PaintPrintPage(QPagedPaintDevice& device, const QImage& picture, bool preview);
// Writes the page as a PDF file through a save file; the failure's description, empty on success.
QString SavePrintPdf(const QImage& picture, const QString& path, bool preview = false);

// The print instance of the Wave windows (the preview stays usable until the next print or
// preview, or until a Wave window closes).
struct WavePrintState {
  QPointer<QPrintPreviewDialog> PrintPage;
  QImage Picture;
};
WavePrintState& WavePrint();
void ReleasePrintPage();
// Opens the preview of `picture` (not modal) and keeps it in PrintPage.
QPrintPreviewDialog* ShowPrintPreview(const QImage& picture, QWidget* parent);
// Prints `picture` on the default printer; without a printer the page goes to a PDF file whose
// name the file dialog asks for. Returns the failure's description, empty on success or cancel.
QString PrintPicture(const QImage& picture, int language);

}  // namespace tv
