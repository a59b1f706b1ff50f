// The picture output without a window: the one bitmap saver and the one page painter.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include "support/PdfPage.h"
#include "support/QtPrinters.h"
#include "wave/PictureOutput.h"

using namespace tv;

namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(PictureOutput, ASavedBitmapReadsBackAndAFailedSaveKeepsTheOldFile) {
  QTemporaryDir dir;
  QImage picture(320, 234, QImage::Format_RGB32);
  picture.fill(qRgb(10, 200, 30));
  picture.setPixel(5, 7, qRgb(255, 0, 0));
  const QString path = dir.filePath("screen.bmp");
  EXPECT_TRUE(SaveBitmapFile(picture, path));
  EXPECT_EQ(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32), picture);
  EXPECT_TRUE(Bytes(path).startsWith("BM"));

  // A folder that does not exist, and a path that is a folder: a reason, nothing written.
  ASSERT_TRUE(QDir(dir.path()).mkdir("taken.bmp"));
  for (const QString& bad : {dir.filePath("no/such/folder/x.bmp"), dir.filePath("taken.bmp")}) {
    const FileSaveResult r = SaveBitmapFile(picture, bad);
    EXPECT_FALSE(r.saved);
    EXPECT_NE(r.systemError, "");
  }
  // An image that cannot be written keeps the old file whole.
  const QByteArray before = Bytes(path);
  EXPECT_FALSE(SaveBitmapFile(QImage(), path));
  EXPECT_EQ(Bytes(path), before);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"screen.bmp"});
}

TEST(PictureOutput, ThePagePlacesThePictureForPrintAndPreview) {
  QTemporaryDir dir;
  QImage picture(700, 500, QImage::Format_RGB32);
  picture.fill(Qt::red);
  for (bool preview : {false, true}) {
    const QString path = dir.filePath(preview ? "preview.pdf" : "print.pdf");
    ASSERT_EQ(SavePrintPdf(picture, path, preview), "");
    const QByteArray pdf = Bytes(path);
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 612")) << preview;  // letter: 8.5 x 11 in
    const QList<QRectF> placed = PlacedImagesInches(pdf);
    ASSERT_EQ(placed.size(), 1);
    const QRectF want = PrintPlacementInches(preview);
    EXPECT_NEAR(placed[0].x(), preview ? 0.6 : 1.1, 0.01);
    EXPECT_NEAR(placed[0].y(), 2.0, 0.01);
    EXPECT_NEAR(placed[0].width(), want.width(), 0.01);
    EXPECT_NEAR(placed[0].height(), 5.2, 0.01);
  }
  // A PDF that cannot be written leaves nothing behind.
  EXPECT_NE(SavePrintPdf(picture, dir.filePath("no/such/folder/x.pdf")), "");
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
