// The picture output of the four picture windows (Wave, Memory Wave, Record, Virtual Panel), one
// table: with a printer (a PDF-format printer with a file), with no printer (Qt's stand-in: PDF
// output without a file name) and in preview, every window gives the same outcome, in both
// languages; and the bad inputs (a cancelled dialog, a place that cannot be written, a window
// closed while its preview is open) end the same way everywhere, touching no other window.
#include <QFile>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "fixtures/RecordFixtures.h"
#include "memwave/frmOpenWaveform.h"
#include "panel/frmV_Panel.h"
#include "record/frmRecordPlay.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/FrameFixture.h"
#include "support/PdfPage.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"
#include "wave/PictureOutput.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

// Drives the print, preview and bitmap outputs of four kinds of window through one set of
// callbacks, so that one test body can check them all. Open builds a window and fills an Opened
// with it; the tests call its callbacks, then look at the PDF written and at the dialogs and
// messages the scripted UI recorded. init must set up the clock, the UI and the sheet windows
// before Open runs, and cleanup takes the window down while clock and UI are still in force. The
// PrepareJob hook is shared state: the tests set it and cleanup clears it.
enum Window { Wave, MemoryWave, Record, Panel };
// Indexed by Window, so the order must follow the enum. The data functions loop from Wave to Panel
// and need the values to have no gap.
const char* const kWindowNames[] = {"Wave", "Memory Wave", "Record", "Virtual Panel"};

// One open picture window and its three outputs.
struct Opened {
  // Turns null when the window is deleted, which is how cleanup knows that a test has already
  // taken it down. The callbacks below hold plain pointers and must not be called after that.
  QPointer<QWidget> window;
  std::function<void()> print, preview, exportBitmap;
  std::function<QPrintPreviewDialog*()> openPreview;
};

// A file that cannot be opened gives an empty array, so a page that was never written fails the
// "%PDF" check in OnePictureAt.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Near(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) < 0.01 && std::abs(a.y() - b.y()) < 0.01 && std::abs(a.width() - b.width()) < 0.01 &&
         std::abs(a.height() - b.height()) < 0.01;
}

// The page of a PDF file holds one picture at the placement of a print or a preview.
bool OnePictureAt(const QByteArray& pdf, bool preview) {
  // The count is tested before placed[0] is read, so a page without a picture gives false instead
  // of an index out of range.
  const QList<QRectF> placed = PlacedImagesInches(pdf);
  return pdf.startsWith("%PDF") && placed.size() == 1 && Near(placed[0], PrintPlacementInches(preview));
}

// With no file name set here, print has to ask for one through the file dialog, which the "none"
// rows check.
void NoPrinter(QPrinter& p) {
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setOutputFileName(QString());
}

}  // namespace

class PictureOutputTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  // Declared before scopedClock_, which refers to it, so destruction in reverse order drops the
  // scope first. ui_ and scopedUi_ follow the same rule.
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<ScopedClock> scopedClock_;
  std::unique_ptr<ScriptedUi> ui_;
  std::unique_ptr<ScopedUi> scopedUi_;
  std::unique_ptr<test::TempSettings> settings_;
  // A member, not a local, because a failed QVERIFY returns from the test at once and cleanup must
  // still find the window.
  Opened opened_;

  Opened Open(Window kind) {
    Opened o;
    switch (kind) {
      case Wave: {
        Sheet().WaveCount = 1;
        auto* w = qobject_cast<frmWave*>(ItemWindow(ItemKind::Wave, 0));
        SetItemTag(w, 0);
        w->resize(800, 600);
        // Runs the timer handler by hand, so the virtual clock need not move here.
        w->Timer1_Timer();
        o = {w, [w] { w->cmdPrint_Click(); }, [w] { w->cmdPreview_Click(); }, [w] { w->cmdExport_Click(); },
             [w] { return w->OpenPreview(); }};
        break;
      }
      case MemoryWave: {
        Sheet().MemoryWaveCount = 1;
        auto* w = qobject_cast<frmOpenWaveform*>(ItemWindow(ItemKind::MemoryWave, 0));
        SetItemTag(w, 0);
        w->show();
        // Virtual time stands still until told to move; one step lets whatever show has scheduled
        // come due before the outputs are used.
        clock_->Advance(1);
        o = {w, [w] { w->cmdPrint_Click(); }, [w] { w->cmdPreview_Click(); }, [w] { w->FlatBttn4_Click(); },
             [w] { return w->OpenPreview(); }};
        break;
      }
      case Record: {
        Sheet().RecordCount = 1;
        Sheet().RecordItems[0].ReplayInterval = 0.05;
        auto* w = qobject_cast<frmRecordPlay*>(ItemWindow(ItemKind::Record, 0));
        SetItemTag(w, 0);
        clock_->Advance(1);
        const QString path = dir_.filePath(QStringLiteral("r.rcd"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(tvfix::GoodRecord(3));
        // Closing flushes the buffered bytes, so OpenRecordFile reads the whole record.
        f.close();
        ui_->fileNames << path;
        w->OpenRecordFile();
        // Opening the record used a file dialog of its own. It is forgotten here because the tests
        // count dialogs and expect none, or exactly one, from an output.
        ui_->fileDialogs.clear();
        o = {w, [w] { w->PrintFrame(); }, [w] { w->PreviewFrame(); }, [w] { w->ExportBitmap(); },
             [w] { return w->OpenPreview(); }};
        break;
      }
      case Panel: {
        auto* w = new frmV_Panel;
        o = {w, [w] { w->cmdPrint_Click(); }, [w] { w->cmdPreview_Click(); }, [w] { w->cmdExport_Click(); },
             [w] { return w->OpenPreview(); }};
        break;
      }
    }
    return o;
  }

  // The language index and the loaded messages change together; badInputChangesNothing compares
  // with texts from both sources.
  void SetLanguage(int language) {
    Language() = language;
    LoadMessages(language);
  }

  void Table() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("language");
    for (int w = Wave; w <= Panel; ++w)
      for (int language : {0, 1})
        QTest::addRow("%s, %s", kWindowNames[w], language == 0 ? "Chinese" : "English") << w << language;
  }

 private slots:
  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    clock_ = std::make_unique<VirtualClock>(0);
    scopedClock_ = std::make_unique<ScopedClock>(*clock_);
    ui_ = std::make_unique<ScriptedUi>();
    scopedUi_ = std::make_unique<ScopedUi>(*ui_);
    InstallWaveWindows();
    InstallMemoryWaveWindows();
    InstallRecordWindows();
  }
  void cleanup() {
    // Null when the preview branch has already deleted the window.
    if (opened_.window) {
      opened_.window->close();
      delete opened_.window.data();
    }
    opened_ = {};
    // No event loop runs between tests, so objects waiting for deleteLater are deleted here,
    // before the UI and clock scopes end.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    PrintSetup().PrepareJob = nullptr;
    // The scopes end before the next init replaces the objects they refer to.
    scopedUi_.reset();
    scopedClock_.reset();
    SetLanguage(1);
  }

  void sameOutcomeInEveryWindow_data() {
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("printer");
    for (int w = Wave; w <= Panel; ++w)
      for (const char* printer : {"present", "none", "preview"})
        for (int language : {0, 1})
          QTest::addRow("%s, printer %s, %s", kWindowNames[w], printer, language == 0 ? "Chinese" : "English")
              << w << language << QString::fromLatin1(printer);
  }
  void sameOutcomeInEveryWindow() {
    QFETCH(int, window);
    QFETCH(int, language);
    QFETCH(QString, printer);
    SetLanguage(language);
    opened_ = Open(static_cast<Window>(window));
    QVERIFY(opened_.window);
    // Another window's preview is up all along, and stays up.
    QWidget other;
    PrintJob otherJob(&other);
    QPointer<QPrintPreviewDialog> otherPreview = otherJob.Preview(QImage(700, 500, QImage::Format_RGB32));
    // Window, language and printer are all in the name, as in page-1-0-none.pdf, so a page left by
    // an earlier row in the shared folder cannot pass for this one.
    const QString page = dir_.filePath(QStringLiteral("page-%1-%2-%3.pdf").arg(window).arg(language).arg(printer));

    if (printer == QLatin1String("present")) {
      // The path is captured by value because the hook stays set after this function returns,
      // until cleanup.
      PrintSetup().PrepareJob = [page](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(page);
      };
      opened_.print();
      QVERIFY(ui_->fileDialogs.isEmpty());
      QVERIFY(OnePictureAt(Bytes(page), false));
    } else if (printer == QLatin1String("none")) {
      PrintSetup().PrepareJob = NoPrinter;
      ui_->fileNames << page.chopped(4);  // the dialog adds the ending
      opened_.print();
      QCOMPARE(ui_->fileDialogs.size(), 1);
      QCOMPARE(ui_->fileDialogs[0].title, OutputTextOf(OutputPrintTitle, language));
      QCOMPARE(ui_->fileDialogs[0].defaultSuffix, QStringLiteral("pdf"));
      QVERIFY(OnePictureAt(Bytes(page), false));
    } else {
      PrintSetup().PrepareJob = NoPrinter;
      opened_.preview();
      QPointer<QPrintPreviewDialog> preview = opened_.openPreview();
      QVERIFY(preview && preview->isVisible());
      QVERIFY(preview != otherPreview);
      {
        QPrinter printed(QPrinter::HighResolution);
        printed.setOutputFormat(QPrinter::PdfFormat);
        printed.setOutputFileName(page);
        // Asks for the page as the dialog itself would, but into a PDF printer, so the preview's
        // placement can be measured.
        emit preview->paintRequested(&printed);
      }
      QVERIFY(OnePictureAt(Bytes(page), true));
      // A second preview takes the first one's place; closing the window takes its preview along.
      opened_.preview();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!preview);
      preview = opened_.openPreview();
      QVERIFY(preview);
      opened_.window->close();
      // This empties opened_.window, so cleanup does not close or delete it again.
      delete opened_.window.data();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QVERIFY(!preview);
    }
    // value(0) gives a default entry for an empty list, so the description can be built even when
    // the check passes.
    QVERIFY2(ui_->messages.isEmpty(), qPrintable(ui_->messages.value(0).text));
    // Pending deletions run first, so that another window's preview wrongly marked for deletion
    // would show up as null below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(otherPreview && otherPreview->isVisible());
  }

  void badInputChangesNothing_data() { Table(); }
  void badInputChangesNothing() {
    QFETCH(int, window);
    QFETCH(int, language);
    SetLanguage(language);
    opened_ = Open(static_cast<Window>(window));
    QVERIFY(opened_.window);
    PrintSetup().PrepareJob = NoPrinter;
    // A place that cannot be written: a "folder" that is a file.
    QTemporaryDir place;
    // A path below a plain file fails for every user, whereas a folder's permissions may not bind
    // an administrator.
    const QString blocker = place.filePath(QStringLiteral("blocker"));
    QFile f(blocker);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString notWritten = OutputTextOf(OutputFileNotWritten, language);
    struct Step {
      std::function<void()> run;
      QString answer;  // the file dialog's answer; empty: cancelled
      bool message;
    } steps[] = {
        {opened_.print, QString(), false},
        {opened_.exportBitmap, QString(), false},
        {opened_.print, blocker + QStringLiteral("/page.pdf"), true},
        {opened_.exportBitmap, blocker + QStringLiteral("/picture.bmp"), true},
    };
    for (const Step& step : steps) {
      ui_->messages.clear();
      ui_->fileDialogs.clear();
      // Replaces the whole queue, so an answer left unused by one step cannot reach the next.
      ui_->fileNames = {step.answer};
      step.run();
      // One dialog also for the failing steps: a failed write reports and does not ask for another
      // place.
      QCOMPARE(ui_->fileDialogs.size(), 1);
      QCOMPARE(ui_->messages.size(), step.message ? 1 : 0);
      if (step.message) {
        // The reason, the system's own text, then the file.
        const QStringList lines = ui_->messages[0].text.split(QLatin1Char('\n'));
        QVERIFY2(lines.size() == 3 && lines[0] == notWritten && lines[2] == step.answer &&
                     lines[1].startsWith(Strings().MessageTexts[MsgSystemReports]),
                 qPrintable(ui_->messages[0].text));
        QCOMPARE(ui_->messages[0].icon, MsgIcon::Critical);
      }
    }
    // Nothing half-written beside it.
    QCOMPARE(QDir(place.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("blocker")});
  }
};

QTEST_MAIN(PictureOutputTest)
#include "PictureOutput_qtest.moc"
