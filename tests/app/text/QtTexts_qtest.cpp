// In Chinese, Qt's own texts (message-box buttons, file-dialog labels) are Chinese too, and they
// follow the language switch back to English. A screenshot of a real message box in Chinese shows
// its buttons drawn in Chinese (kept as screenshots/message-box-zh.png in the working folder).
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTimer>
#include <QtTest>

#include "core/UiService.h"
#include "support/TempSettings.h"
#include "text/LoadLanguage.h"

using namespace tv;

class QtTextsTest : public QObject {
  Q_OBJECT

  static QStringList ButtonTexts() {
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    QStringList texts;
    for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok}) texts << box.button(b)->text();
    return texts;
  }

  static QStringList FileDialogLabels() {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const char* name : {"lookInLabel", "fileNameLabel"}) {
      auto* label = dialog.findChild<QLabel*>(QLatin1String(name));
      texts << (label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name)));
    }
    return texts;
  }

  // `text` drawn alone in `font`, black on white, in a box that fits any one character.
  static QImage Drawn(const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    QImage image(metrics.height() * 2, metrics.height() * 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, text);
    return image;
  }

  static int DarkPixels(const QImage& image) {
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
    return dark;
  }

 private slots:
  void qtTextsFollowTheLanguage() {
    test::TempSettings settings;
    Language() = 1;
    const QStringList englishButtons = {"&Yes", "&No", "Cancel", "OK"};
    const QStringList englishLabels = {"Look in:", "File &name:"};
    const QStringList chineseButtons = {"是(&Y)", "否(&N)", "取消", "确定"};
    const QStringList chineseLabels = {"查找范围：", "文件名称(&N)："};
    ApplyLanguage(0);  // as at start-up
    QCOMPARE(ButtonTexts(), chineseButtons);
    QCOMPARE(FileDialogLabels(), chineseLabels);
    SwitchLanguage(1);
    QCOMPARE(ButtonTexts(), englishButtons);
    QCOMPARE(FileDialogLabels(), englishLabels);
    // Chinese chosen twice, then English: nothing of Chinese stays behind.
    SwitchLanguage(0);
    SwitchLanguage(0);
    QCOMPARE(ButtonTexts(), chineseButtons);
    SwitchLanguage(1);
    QCOMPARE(ButtonTexts(), englishButtons);
    // A language index other than 0 or 1 changes nothing.
    ApplyLanguage(0);
    ApplyLanguage(2);
    QCOMPARE(ButtonTexts(), chineseButtons);
    ApplyLanguage(1);
  }

  // The program's open dialog in Chinese, in its detail view: a folder's type reads "文件夹" and
  // its date is written as Chinese writes dates, not in the system's region (kept as
  // screenshots/file-dialog-zh.png in the working folder).
  void chineseFileDialogListsInChinese() {
    test::TempSettings settings;
    Language() = 1;
    QTemporaryDir files;
    QVERIFY(QDir(files.path()).mkdir(QStringLiteral("traces")));
    ApplyLanguage(0);
    QString type, date;
    QImage shot;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      const auto close = qScopeGuard([dialog] { dialog->reject(); });
      dialog->setViewMode(QFileDialog::Detail);
      auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      QVERIFY(view);
      QModelIndex folder;
      QTRY_VERIFY([&] {
        const QModelIndexList found = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                           Qt::DisplayRole, QStringLiteral("traces"), 1, Qt::MatchExactly);
        folder = found.value(0);
        return folder.isValid();
      }());
      type = folder.siblingAtColumn(2).data().toString();
      date = folder.siblingAtColumn(3).data().toString();
      QVERIFY(QTest::qWaitForWindowExposed(dialog));
      shot = dialog->grab().toImage();
    });
    SetUi(nullptr);  // the real dialogs
    FileDialogRequest request;
    request.title = QStringLiteral("打开");
    request.filter = QStringLiteral("All Files (*)");
    request.initialDir = files.path();
    const QString chosen = Ui().FileName(request);
    ApplyLanguage(1);
    QVERIFY(chosen.isEmpty());
    QCOMPARE(type, QStringLiteral("文件夹"));
    const QDateTime modified = QFileInfo(QDir(files.path()).filePath(QStringLiteral("traces"))).lastModified();
    QCOMPARE(date, QLocale(QLocale::Chinese, QLocale::China).toString(modified, QLocale::ShortFormat));
    QVERIFY(!shot.isNull());
    QDir().mkpath(QStringLiteral("screenshots"));
    QVERIFY(shot.save(QStringLiteral("screenshots/file-dialog-zh.png")));
  }

  // The program's own message box in Chinese, as the user sees it: its buttons read "是", "否"
  // and "取消", and the font draws those characters (no empty boxes in their place).
  void chineseMessageBoxScreenshot() {
    test::TempSettings settings;
    Language() = 1;
    ApplyLanguage(0);
    QImage shot;
    QStringList buttons;
    QList<QRect> buttonPlaces;
    QFont buttonFont;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QVERIFY(box);
      QVERIFY(QTest::qWaitForWindowExposed(box));
      shot = box->grab().toImage();
      for (QAbstractButton* b : box->buttons()) {
        buttons << b->text();
        buttonPlaces << QRect(b->mapTo(box, QPoint(0, 0)) * box->devicePixelRatio(), b->size() * box->devicePixelRatio());
        buttonFont = b->font();
      }
      box->button(QMessageBox::Cancel)->click();
    });
    SetUi(nullptr);  // the real dialogs
    const MsgResult result = ShowMessage(QString::fromUtf8("是否保存数据表？"), QString(), MsgButtons::YesNoCancel,
                                         MsgIcon::Question);
    ApplyLanguage(1);
    QCOMPARE(result, MsgResult::Cancel);
    QVERIFY(!shot.isNull());
    QDir().mkpath(QStringLiteral("screenshots"));
    QVERIFY(shot.save(QStringLiteral("screenshots/message-box-zh.png")));
    buttons.sort();
    QCOMPARE(buttons, QStringList({"取消", "否(&N)", "是(&Y)"}));
    // Each button carries drawn text in the screenshot.
    for (const QRect& place : buttonPlaces) QVERIFY(DarkPixels(shot.copy(place)) > 20);
    // Each Chinese character draws as itself: not empty and not the box of a missing glyph.
    const QImage missing = Drawn(QString(QChar(0xFFFF)), buttonFont);
    for (const char* utf8 : {"是", "否", "取", "消"}) {
      const QString character = QString::fromUtf8(utf8);
      const QImage drawn = Drawn(character, buttonFont);
      QVERIFY2(DarkPixels(drawn) > 10 && drawn != missing, qPrintable(character));
    }
  }
};

QTEST_MAIN(QtTextsTest)
#include "QtTexts_qtest.moc"
