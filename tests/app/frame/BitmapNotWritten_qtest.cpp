// A Wave window's bitmap export that the system refuses, opened as a user opens it in the main
// window, in both languages: the message is the language's own words, the system's reason (what
// the save file reports) and the file's path, and nothing is left half-written beside it.
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <csignal>
#include <cstring>
#include <sys/resource.h>

#include "core/FrameHooks.h"
#include "frame/frmMain.h"
#include "support/ProgramWindows.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

// Files grow no larger than `bytes` while it lasts: the system refuses the write past it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);  // a refused write, not the end of the program
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limited = old_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

enum Place { WriteRefused, NoSuchFolder, NothingDrawn };

}  // namespace

class BitmapNotWrittenTest : public QObject {
  Q_OBJECT

 private slots:
  void toldInTheLanguageWithTheSystemsReason_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("place");
    for (int language : {0, 1}) {
      const char* name = language == 0 ? "Chinese" : "English";
      QTest::addRow("%s, write refused", name) << language << int(WriteRefused);
      QTest::addRow("%s, no such folder", name) << language << int(NoSuchFolder);
      QTest::addRow("%s, nothing drawn yet", name) << language << int(NothingDrawn);
    }
  }
  void toldInTheLanguageWithTheSystemsReason() {
    QFETCH(int, language);
    QFETCH(int, place);
    test::ResetSheetState();
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    Hooks().NewDataSheet();
    w.tbToolBar_ButtonClick(QStringLiteral("AddNewWaveform"));
    QTRY_COMPARE(w.MDIArea->subWindowList().size(), 1);
    auto* wave = qobject_cast<frmWave*>(w.MDIArea->subWindowList().first()->widget());
    QVERIFY(wave);
    auto* exportButton = wave->findChild<QToolButton*>(QStringLiteral("cmdExport"));
    QVERIFY(exportButton);
    // The window's first tick draws its picture; before it there is nothing to write.
    if (place != NothingDrawn) QTRY_VERIFY(!wave->Picture().isNull());

    QTemporaryDir dir;
    const QString path = place == NoSuchFolder ? dir.filePath(QStringLiteral("no/such/folder/screen.bmp"))
                                               : dir.filePath(QStringLiteral("screen.bmp"));
    program.ui.fileNames = {path};
    {
      FileSizeLimit limit(place == WriteRefused ? 4096 : RLIM_INFINITY);
      QTest::mouseClick(exportButton, Qt::LeftButton);
    }
    QCOMPARE(program.ui.fileDialogs.size(), 1);
    QCOMPARE(program.ui.messages.size(), 1);
    QCOMPARE(program.ui.messages[0].icon, MsgIcon::Critical);
    const QString text = program.ui.messages[0].text;
    // The language's words, the system's reason after the language's lead-in (none when the
    // system refused nothing), then the file.
    QStringList expected = {OutputTextOf(OutputFileNotWritten, language), QDir::toNativeSeparators(path)};
    const QString lead = MessageTextOf(language, MsgSystemReports);
    if (place == WriteRefused) expected.insert(1, lead + QString::fromLocal8Bit(std::strerror(EFBIG)));
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (place == NoSuchFolder) {
      QVERIFY2(lines.size() == 3 && lines[1].startsWith(lead) && lines[1].size() > lead.size(), qPrintable(text));
      expected.insert(1, lines[1]);
    }
    QCOMPARE(lines, expected);
    QVERIFY(!QFile::exists(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
  }
};

QTEST_MAIN(BitmapNotWrittenTest)
#include "BitmapNotWritten_qtest.moc"
