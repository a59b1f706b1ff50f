#pragma once
// The picture output of every picture window (Wave, Memory Wave, Record, Virtual Panel): the
// bitmap export, and print, preview and PDF, which all paint the same page through one painter.
//
// Each window owns its print job (PrintJob): its print or preview never closes or touches another
// window's preview, and its preview goes with it when it closes. Where no real printer exists
// (Qt's default printer is then PDF output without a file name, the common case on a Linux
// desktop) Print asks for a PDF file and writes the page there. Files are written through save
// files, so a failure leaves nothing half-written and an existing file whole; every message is in
// the language in force.

#include <QImage>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QRectF>
#include <QString>
#include <functional>

#include "core/SaveFile.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace tv {

// Writes `image` as a Windows bitmap through a save file (a null image is not written).
FileSaveResult SaveBitmapFile(const QImage& image, const QString& path);

// The bitmap export of a window: the save dialog (asks before overwriting; a name without an
// ending gets ".bmp"), then `picture` saved there. A cancelled dialog does nothing; a failure
// says so with the file's path. True when the file was written.
bool ExportBitmap(const QImage& picture);

// Where the picture goes on the letter page, in inches: x 0.6 (preview) or 1.1 (print), y 2.0,
// 7.28 × 5.2 (the 700 × 500-pixel picture at 96 pixels an inch).
QRectF PrintPlacementInches(bool preview);
// Lays out a letter page without margins on `device` and paints `picture` at its place. False
// when the device could not be painted on.
bool PaintPrintPage(QPagedPaintDevice& device, const QImage& picture, bool preview);
// Writes the page as a PDF file through a save file; the failure's description, empty on success.
QString SavePrintPdf(const QImage& picture, const QString& path, bool preview = false);

// What every new printer of a print or preview passes through before it is used (tests point it
// at a PDF file, or leave it without one to stand for a machine without a printer).
struct PrintSettings {
  std::function<void(QPrinter&)> PrepareJob;
};
PrintSettings& PrintSetup();

// False for Qt's stand-in where no printer is installed: PDF output without a file name, or a
// native printer without a name.
bool IsRealPrinter(const QPrinter& printer);

// The print job of one window.
class PrintJob {
 public:
  explicit PrintJob(QWidget* window);
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  // Prints `picture` (closing this window's preview first); without a real printer the page goes
  // to a PDF file chosen in the save dialog. Failures are shown here. True when a page was
  // written or printed.
  bool Print(const QImage& picture);
  // Opens the preview of `picture` (not modal) in place of this window's earlier one.
  QPrintPreviewDialog* Preview(const QImage& picture);
  // This window's open preview, or null.
  QPrintPreviewDialog* OpenPreview() const { return preview_; }
  // Closes this window's preview (its window is closing).
  void Close();

 private:
  QPointer<QWidget> window_;
  QPointer<QPrintPreviewDialog> preview_;
};

}  // namespace tv
