// In Chinese, Qt's own texts (message-box buttons, file-dialog labels) are Chinese too, and they
// follow the language switch back to English.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include "support/FrameFixture.h"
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

 private slots:
  void qtTextsFollowTheLanguage() {
    auto settings = test::FreshFrame();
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
};

QTEST_MAIN(QtTextsTest)
#include "QtTexts_qtest.moc"
