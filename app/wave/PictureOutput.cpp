#include "wave/PictureOutput.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include "core/FileFolders.h"
#include "core/SaveFile.h"
#include "core/UiService.h"
#include "text/LoadLanguage.h"
#include "text/WindowTexts.h"
#include "text/SystemErrors.h"

namespace tv {
namespace {

const QString kTitle = QStringLiteral("Tellovance");

QString Text(OutputText text) { return OutputTextOf(text, Language()); }

// A file that could not be written: the reason in the language in force, the system's
// description, then the file's path.
void ShowNotWritten(const QString& description, const QString& path) {
  ShowMessage(FileFailureText(Text(OutputFileNotWritten), path, description), kTitle,
              MsgButtons::Ok, MsgIcon::Critical);
}

// The save dialog of an output file of `kind`; empty when cancelled. A name without an ending
// gets `suffix`.
QString AskFileToWrite(const QString& kind, OutputText title, OutputText filter, const QString& suffix) {
  FileDialogRequest request;
  request.save = true;  // asks before overwriting
  request.title = Text(title);
  request.filter = Text(filter);
  request.defaultSuffix = suffix;
  return AskFileName(request, kind);
}

// A fresh printer of a print or preview, set up as the settings say.
void Prepare(QPrinter& printer) {
  if (PrintSetup().PrepareJob) PrintSetup().PrepareJob(printer);
}

}  // namespace

FileSaveResult SaveBitmapFile(const QImage& image, const QString& path) {
  return SaveWholeFile(path, [&image](QIODevice& file) { return !image.isNull() && image.save(&file, "BMP"); });
}

bool ExportBitmap(const QImage& picture) {
  const QString path = AskFileToWrite(QStringLiteral("Bitmap"), OutputExportTitle, OutputBitmapFilter, QStringLiteral("bmp"));
  if (path.isEmpty()) return false;
  const FileSaveResult saved = SaveBitmapFile(picture, path);
  if (!saved) ShowNotWritten(saved.systemError, path);
  return bool(saved);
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
  painter.drawImage(QRectF(in.x() * dx, in.y() * dy, in.width() * dx, in.height() * dy), picture);
  if (!painter.end()) return false;
  auto* printer = dynamic_cast<QPrinter*>(&device);
  return !printer || printer->printerState() != QPrinter::Error;
}

QString SavePrintPdf(const QImage& picture, const QString& path, bool preview) {
  const FileSaveResult saved = SaveWholeFile(path, [&](QIODevice& file) {
    QPdfWriter pdf(&file);  // writes the page out as it goes, before the file is committed
    pdf.setResolution(300);
    return PaintPrintPage(pdf, picture, preview);
  });
  if (saved) return {};
  // A page that could not be painted, with no failure of the system's behind it.
  return saved.systemError.isEmpty() ? Text(OutputPrintFailed) : saved.systemError;
}

PrintSettings& PrintSetup() {
  static PrintSettings settings;
  return settings;
}

bool IsRealPrinter(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

// ---- A window's print job ----------------------------------------------------------------

PrintJob::PrintJob(QWidget* window) : window_(window) {}

PrintJob::~PrintJob() { Close(); }

void PrintJob::Close() {
  if (preview_) {
    preview_->close();
    preview_->deleteLater();
  }
  preview_ = nullptr;
}

bool PrintJob::Print(const QImage& picture) {
  Close();
  QPrinter printer(QPrinter::HighResolution);
  Prepare(printer);
  if (!IsRealPrinter(printer)) {
    const QString path = AskFileToWrite(QStringLiteral("Pdf"), OutputPrintTitle, OutputPdfFilter, QStringLiteral("pdf"));
    if (path.isEmpty()) return false;
    const QString failure = SavePrintPdf(picture, path);
    if (failure.isEmpty()) return true;
    ShowNotWritten(failure, path);
    return false;
  }
  if (PaintPrintPage(printer, picture, false)) return true;
  ShowMessage(Text(OutputPrintFailed), kTitle, MsgButtons::Ok, MsgIcon::None);
  return false;
}

QPrintPreviewDialog* PrintJob::Preview(const QImage& picture) {
  Close();
  auto* dialog = new QPrintPreviewDialog(window_);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  Prepare(*dialog->printer());
  // The picture of this preview, kept with it.
  dialog->setProperty("picture", picture);
  QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog, [dialog](QPrinter* printer) {
    PaintPrintPage(*printer, dialog->property("picture").value<QImage>(), true);
  });
  preview_ = dialog;
  dialog->show();
  return dialog;
}

}  // namespace tv
