/*
 * Exports a finished picture as a bitmap file, as a PDF page, on a printer or in a preview. The
 * last three all go through PaintPrintPage, which sets up the page and places the picture, so they
 * differ only in the device and the left margin. Failures travel back as text, with an empty
 * string for success. One WavePrintState holds the open preview and its picture, and
 * ShowPrintPreview releases the previous preview before it fills that state again.
 */
#include "wave/WaveOutput.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include "core/UiService.h"

namespace tv {

QString SaveBitmapFile(const QImage& image, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  if (!image.save(&file, "BMP")) {
    file.cancelWriting();
    return QStringLiteral("The bitmap could not be written.");
  }
  if (!file.commit()) return file.errorString();
  return {};
}

QRectF PrintPlacementInches(bool preview) { return {preview ? 0.6 : 1.1, 2.0, 7.28, 5.2}; }

bool PaintPrintPage(QPagedPaintDevice& device, const QImage& picture, bool preview) {
  if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
  device.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                   QPageLayout::Inch));
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const QRectF in = PrintPlacementInches(preview);
  const double dx = device.logicalDpiX(), dy = device.logicalDpiY();
  // Inches times dots per inch give device units: at 300 dots the print position 1.1 becomes 330
  // and the width 7.28 becomes 2184.
  painter.drawImage(QRectF(in.x() * dx, in.y() * dy, in.width() * dx, in.height() * dy), picture);
  return painter.end();
}

QString SavePrintPdf(const QImage& picture, const QString& path, bool preview) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString();
  {
    // The writer lives in this block alone, so it is gone before commit closes the file it writes
    // to.
    QPdfWriter pdf(&file);
    pdf.setResolution(300);
    if (!PaintPrintPage(pdf, picture, preview)) {
      file.cancelWriting();
      return QStringLiteral("The page could not be printed.");
    }
  }
  if (!file.commit()) return file.errorString();
  return {};
}

WavePrintState& WavePrint() {
  static WavePrintState state;
  return state;
}

void ReleasePrintPage() {
  WavePrintState& p = WavePrint();
  if (p.PrintPage) {
    // Closing a WA_DeleteOnClose dialog only schedules its deletion, so the pointer still holds
    // for the next call, and asking for deletion twice is harmless.
    p.PrintPage->close();
    p.PrintPage->deleteLater();
  }
  p.PrintPage = nullptr;
  p.Picture = QImage();
}

QPrintPreviewDialog* ShowPrintPreview(const QImage& picture, QWidget* parent) {
  ReleasePrintPage();
  WavePrintState& p = WavePrint();
  p.Picture = picture;
  auto* dialog = new QPrintPreviewDialog(parent);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [dialog](QPrinter* printer) {
    // The picture of this preview, also when a later one has replaced the kept picture.
    PaintPrintPage(*printer, dialog->property("picture").value<QImage>(), true);
  });
  // Must be set before show, since the paint handler reads the picture from here.
  dialog->setProperty("picture", picture);
  p.PrintPage = dialog;
  dialog->show();
  return dialog;
}

QString PrintPicture(const QImage& picture, int language) {
  if (QPrinterInfo::availablePrinters().isEmpty()) {
    FileDialogRequest request;
    request.save = true;
    request.title = language == 0 ? QString::fromUtf8("打印") : QStringLiteral("Print");
    request.filter = QStringLiteral("PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    const QString path = Ui().FileName(request);
    if (path.isEmpty()) return {};
    const QString failure = SavePrintPdf(picture, path);
    return failure.isEmpty() ? failure : FileErrorText(failure, path);
  }
  QPrinter printer(QPrinter::HighResolution);
  if (!PaintPrintPage(printer, picture, false)) return QStringLiteral("The page could not be printed.");
  return {};
}

}  // namespace tv
