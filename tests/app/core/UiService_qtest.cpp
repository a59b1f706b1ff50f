// The dialog service: a save dialog with a fixed extension completes a name without it, the real
// dialog and the scripted one alike; a file's error names the file on a line of its own.
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "core/UiService.h"

using namespace tv;

class UiServiceTest : public QObject {
  Q_OBJECT

  // Types `name` into the next file dialog and accepts it, as a user would.
  static void TypeIntoNextFileDialog(const QString& name) {
    QTimer::singleShot(0, [name] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return TypeIntoNextFileDialog(name);  // not up yet
      auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(edit);
      edit->setText(name);
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      QVERIFY(buttons);
      buttons->button(QDialogButtonBox::Save)->click();
    });
  }

 private slots:
  void initTestCase() {
    // The toolkit's own dialog (no desktop dialog), so the test can type into it.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
  }

  void scriptedSaveNamesGetTheSuffix_data() {
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");
    QTest::addColumn<QString>("filter");
    const QString sheet = QStringLiteral("Data Sheet Files (*.tvs)");
    const QString control = QStringLiteral("Control Files (*.qcf);;Text Files (*.txt);;All Files (*)");
    QTest::newRow("bare name") << true << "tvs" << "/d/sheet1" << "/d/sheet1.tvs" << sheet;
    QTest::newRow("has it") << true << "tvs" << "/d/sheet1.tvs" << "/d/sheet1.tvs" << sheet;
    QTest::newRow("other case") << true << "tvs" << "/d/S.TVS" << "/d/S.TVS" << sheet;
    QTest::newRow("other ending") << true << "qcf" << "/d/setup.v2" << "/d/setup.v2.qcf" << control;
    QTest::newRow("ends in a point") << true << "tvs" << "/d/sheet." << "/d/sheet.tvs" << sheet;
    QTest::newRow("an ending the filter offers") << true << "qcf" << "/d/as.TXT" << "/d/as.TXT" << control;
    QTest::newRow("all files offers no ending") << true << "qcf" << "/d/bare" << "/d/bare.qcf" << control;
    QTest::newRow("an ending another filter would offer") << true << "tvs" << "/d/as.txt" << "/d/as.txt.tvs" << sheet;
    QTest::newRow("bitmap") << true << "bmp" << "/d/wave" << "/d/wave.bmp" << "BitMap Files (*.bmp)";
    QTest::newRow("cancelled") << true << "tvs" << "" << "" << sheet;
    QTest::newRow("no fixed extension") << true << "" << "/d/out" << "/d/out" << "Text Files (*.txt)";
    QTest::newRow("open dialog") << false << "tvs" << "/d/sheet1" << "/d/sheet1" << sheet;
  }

  void scriptedSaveNamesGetTheSuffix() {
    QFETCH(bool, save);
    QFETCH(QString, suffix);
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    QFETCH(QString, filter);
    ScriptedUi ui;
    ScopedUi scoped(ui);
    ui.fileNames << typed;
    FileDialogRequest request;
    request.save = save;
    request.defaultSuffix = suffix;
    request.filter = filter;
    QCOMPARE(Ui().FileName(request), returned);
  }

  void realSaveDialogAddsTheSuffix() {
    QTemporaryDir dir;
    FileDialogRequest request;
    request.save = true;
    request.title = QStringLiteral("Save");
    request.filter = QStringLiteral("Data Sheet Files (*.tvs)");
    request.initialDir = dir.path();
    request.defaultSuffix = QStringLiteral("tvs");
    for (const char* typed : {"sheet1", "sheet.v2"}) {
      TypeIntoNextFileDialog(QString::fromLatin1(typed));
      QCOMPARE(Ui().FileName(request), dir.filePath(QString::fromLatin1(typed) + QStringLiteral(".tvs")));
    }
    // Several filters: an ending one of them offers stays, a bare name gets the default.
    request.filter = QStringLiteral("Control Files (*.qcf);;Text Files (*.txt);;All Files (*)");
    request.defaultSuffix = QStringLiteral("qcf");
    const std::pair<const char*, const char*> names[] = {{"notes.txt", "notes.txt"}, {"setup", "setup.qcf"}};
    for (const auto& [typed, chosen] : names) {
      TypeIntoNextFileDialog(QString::fromLatin1(typed));
      QCOMPARE(Ui().FileName(request), dir.filePath(QString::fromLatin1(chosen)));
    }
  }
};

QTEST_MAIN(UiServiceTest)
#include "UiService_qtest.moc"
