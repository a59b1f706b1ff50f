// The Wave window in both languages: a new item's first layout with best fit, the zoom box, the
// scroll bars, the source boxes following the controller, the options, Refresh without a link or
// without sources, bitmap export, print and preview.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "support/PdfPage.h"
#include "wave/PictureOutput.h"
#include "measure/RefreshCycle.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

// Each of the four values may differ by just under 0.005 on its own, so a printed picture rounded
// to a few decimals still matches: 7.284 passes for 7.28, while 7.29 does not.
bool Near(const QRectF& a, const QRectF& b) {
  return std::abs(a.x() - b.x()) < 0.005 && std::abs(a.y() - b.y()) < 0.005 &&
         std::abs(a.width() - b.width()) < 0.005 && std::abs(a.height() - b.height()) < 0.005;
}

}  // namespace

// QtTest runs each slot between init() and cleanup(), once per row where a _data slot supplies
// rows. The sheet, link, refresh flags and controller settings are global, so every test starts
// from what init() sets there. Tests change that state, call Timer1_Timer() by hand to carry it
// into the window, then read child widgets, the item record or what ScriptedUi recorded.
class WaveWindowTest : public QObject {
  Q_OBJECT

 private:
  // Lives as long as the test object, not one test, so files stay from row to row. The export test
  // puts the language number in its file names to keep the rows apart.
  QTemporaryDir dir_;
  // Owns the root and sheet nodes as well, while Sheet() only holds plain pointers to all three.
  std::unique_ptr<QTreeWidget> tree_;
  std::unique_ptr<ScriptedUi> ui_;
  // Refers to *ui_, so it must end first. Declaring it after ui_ gives that order on destruction,
  // and cleanup() keeps it between tests.
  std::unique_ptr<ScopedUi> scoped_;

  // Searches all descendants and gives null unless both the type and the object name match, so the
  // names used in the tests must stay equal to those the window sets.
  template <class T>
  T* Find(QWidget* w, const char* name) {
    return w->findChild<T*>(QLatin1String(name));
  }
  // A new Wave item in slot `slot` of an open sheet, its window after the first tick.
  frmWave* NewItem(QSize windowSize = QSize(773, 307)) {
    AddWaveItem();
    // The new item takes the last slot: with one item already there, WaveCount becomes 2 and the
    // slot is 1.
    const int slot = Sheet().WaveCount - 1;
    auto* w = qobject_cast<frmWave*>(OpenItemWindow(ItemKind::Wave, slot));
    if (!w) return nullptr;
    // The size must be set before the tick, because the first tick does the best-fit layout from
    // it.
    w->resize(windowSize);
    w->Timer1_Timer();
    return w;
  }
  // The settings hold words, not flags, taken from the language table in force at the time of the
  // call. Call it after ApplyLanguage(), and run a tick afterwards for the source boxes to follow.
  void SetDisplays(bool ch1, bool ch2, bool math, bool la) {
    const QString on = Strings().StateWords[OnWord], off = Strings().StateWords[OffWord];
    ControllerSettings().Ch1Display = ch1 ? on : off;
    ControllerSettings().Ch2Display = ch2 ? on : off;
    ControllerSettings().MathDisplay = math ? on : off;
    ControllerSettings().LaDisplay = la ? on : off;
  }

 private slots:
  // Runs before every test and every data row. The resets come first, since the lines after them
  // fill in the state they clear.
  void init() {
    test::ResetFrameState();
    test::ResetSheetState();
    Sheet().MdiArea = nullptr;
    tree_ = std::make_unique<QTreeWidget>();
    Sheet().DataSheetTree = tree_.get();
    Sheet().RootNode = new QTreeWidgetItem(tree_.get(), QStringList("root"));
    Sheet().SheetNode = new QTreeWidgetItem(Sheet().RootNode, QStringList("sheet"));
    InstallWaveWindows();
    ui_ = std::make_unique<ScriptedUi>();
    scoped_ = std::make_unique<ScopedUi>(*ui_);
    // English is the default, so tests without a language column can compare against English text.
    Language() = 1;
    ApplyLanguage(1);
    // With channel 1 alone on, a new item starts with exactly one source to offer.
    SetDisplays(true, false, false, false);
    // A test may end with a flag set, as the refresh test does with MeasureAutoRefresh, and that
    // would block the next test's refresh.
    Refreshes().Flags = RefreshFlags{};
  }
  // Also runs when a check fails and leaves its test early, so it relies on nothing the test would
  // have done later. The windows go first, while the tree and the scripted dialogs still exist.
  void cleanup() {
    for (auto& w : Sheet().WaveWindows)
      if (w) {
        w->close();
        delete w.data();
      }
    scoped_.reset();
    // The pointers are cleared before the tree is deleted, so that none is left pointing at freed
    // nodes.
    Sheet().DataSheetTree = nullptr;
    Sheet().RootNode = Sheet().SheetNode = nullptr;
    tree_.reset();
    Link().Connected = false;
  }

  void bestFitFillsTheBackPicture_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void bestFitFillsTheBackPicture() {
    QFETCH(int, language);
    // The language must be in force before the item is added, because the item gets its name then:
    // "波形0" or "Wave0".
    Language() = language;
    ApplyLanguage(language);
    frmWave* w = NewItem();
    QVERIFY(w);
    // The picture area starts right of the left column (as wide as its captions need) and
    // fills the rest of the window.
    QWidget* back = Find<QWidget>(w, "BackPic");
    // QRect::right() is x + width - 1, so in a window 773 wide the last column is 772.
    QCOMPARE(back->geometry().right(), w->width() - 1);
    QCOMPARE(back->height(), 300);
    QVERIFY(back->x() > Find<QWidget>(w, "Frame2(0)")->geometry().right());
    // The picture is 350 × 250 at 100%, and here the height is the limit: 300 / 250 = 1.2, which
    // makes it 420 × 300.
    QCOMPARE(w->ZoomFactor(), 1.2);
    QCOMPARE(Find<QWidget>(w, "WavePic")->size(), QSize(420, 300));
    // The image has the size of the widget that shows it, so it is drawn at the zoomed size and
    // not stretched afterwards.
    QCOMPARE(w->Picture().size(), QSize(420, 300));
    QVERIFY(Find<QScrollBar>(w, "HScroll")->isHidden());
    QVERIFY(Find<QScrollBar>(w, "VScroll")->isHidden());
    auto* zoom = Find<QComboBox>(w, "ZoomCombo");
    // With best fit on, the box is locked but still shows the factor that was worked out.
    QVERIFY(!zoom->isEnabled());
    QCOMPARE(zoom->currentText(), QStringLiteral("120%"));
    QVERIFY(ItemWindowOpen(ItemKind::Wave, 0));
    QCOMPARE(Sheet().WaveItems[0].Name, language == 0 ? QString::fromUtf8("波形0") : QStringLiteral("Wave0"));
    QCOMPARE(Find<QCheckBox>(w, "BestFitChk")->text(), language == 0 ? QString::fromUtf8("适合") : QStringLiteral("Best Fit"));
    QCOMPARE(Find<QToolButton>(w, "cmdRefresh")->toolTip(),
             language == 0 ? QString::fromUtf8("更新数据(F5)") : QStringLiteral("Refresh Data(F5)"));
    // Cursors start hidden at their load places, rescaled with the picture.
    QVERIFY(!w->Cursors().XOn && !w->Cursors().YOn);
  }

  // Calling the other _data slot fills the table of the test now being prepared, so the language
  // rows are written once.
  void zoomBoxAndScrollBars_data() { bestFitFillsTheBackPicture_data(); }
  void zoomBoxAndScrollBars() {
    QFETCH(int, language);
    Language() = language;
    ApplyLanguage(language);
    // A small window, so that the picture at 500% overflows it both ways and both bars appear.
    frmWave* w = NewItem(QSize(400, 300));
    Find<QCheckBox>(w, "BestFitChk")->setChecked(false);
    auto* zoom = Find<QComboBox>(w, "ZoomCombo");
    QVERIFY(zoom->isEnabled());
    zoom->setEditText(QStringLiteral("500%"));
    // Setting the edit text does not complete an entry, so the handler is called directly.
    w->ZoomCombo_Entry();
    QCOMPARE(w->ZoomFactor(), 5.0);
    // 350 × 5 = 1750 and 250 × 5 = 1250.
    QCOMPARE(w->Picture().size(), QSize(1750, 1250));
    auto* h = Find<QScrollBar>(w, "HScroll");
    auto* v = Find<QScrollBar>(w, "VScroll");
    QVERIFY(!h->isHidden() && !v->isHidden());
    const QRect back = Find<QWidget>(w, "BackPic")->geometry();
    // 290 / 15 rounds to 19 and, in the next line, 295 / 15 to 20: each bar stops that many pixels
    // short of the back picture's full length.
    QCOMPARE(h->width(), back.width() - qRound(290 / 15.0));
    QCOMPARE(v->height(), back.height() - qRound(295 / 15.0));
    // The bar counts in percent of the picture, and a page is the visible share: a back picture
    // 300 wide would give 30000 / 1750, about 17.
    QCOMPARE(h->pageStep(), qRound(100.0 * back.width() / 1750));
    h->setValue(100);
    // At 100 the right edges meet, so the picture's left edge lies as far outside as the picture
    // is wider than its frame; with a frame 300 wide, x is -1450.
    QCOMPARE(Find<QWidget>(w, "WavePic")->x(), -(1750 - back.width()));

    // A bad entry keeps the zoom and says so in the language in force.
    zoom->setEditText(QStringLiteral("abc%"));
    w->ZoomCombo_Entry();
    QCOMPARE(w->ZoomFactor(), 5.0);
    QCOMPARE(zoom->currentText(), QStringLiteral("500%"));
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, language == 0 ? QString::fromUtf8("无效缩放因子！") : QStringLiteral("Invalid Zoom Factor!"));
    zoom->setEditText(QStringLiteral("0.2%"));
    w->ZoomCombo_Entry();
    // 0.2% is a valid number below the range, so it is raised to the lowest zoom, 1%, and the box
    // shows the value used. Likewise 99999% below comes down to 1000%.
    QCOMPARE(w->ZoomFactor(), 0.01);
    QCOMPARE(zoom->currentText(), QStringLiteral("1%"));
    zoom->setEditText(QStringLiteral("99999%"));
    w->ZoomCombo_Entry();
    QCOMPARE(w->ZoomFactor(), 10.0);

    // Typing changes nothing until the entry is complete: Enter, or a choice from the list.
    zoom->lineEdit()->selectAll();
    // The old text was selected, so the typed keys replace it instead of joining it.
    QTest::keyClicks(zoom->lineEdit(), QStringLiteral("250%"));
    QCOMPARE(w->ZoomFactor(), 10.0);
    QTest::keyClick(zoom->lineEdit(), Qt::Key_Return);
    QCOMPARE(w->ZoomFactor(), 2.5);
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("75%")));
    // QComboBox emits activated only for a choice by the user, not for setCurrentIndex(), so the
    // test emits it.
    emit zoom->activated(zoom->currentIndex());
    QCOMPARE(w->ZoomFactor(), 0.75);
  }

  void sourceBoxesFollowTheController() {
    frmWave* w = NewItem();
    SetDisplays(false, false, true, false);
    w->Timer1_Timer();
    const WaveItem& item = Sheet().WaveItems[0];
    QVERIFY(!Find<QCheckBox>(w, "ChkCH(0)")->isEnabled());
    QVERIFY(Find<QCheckBox>(w, "ChkCH(2)")->isEnabled());
    // The item had only channel 1 selected. When that goes off and Math is the one source left,
    // the tick drops the first and ticks the second by itself.
    QVERIFY(Find<QCheckBox>(w, "ChkCH(2)")->isChecked());
    QVERIFY(item.FetchMath && !item.FetchCh1 && !item.FetchCh2);
    SetDisplays(false, false, false, false);
    w->Timer1_Timer();
    // The temporary name lives until the end of the full expression, which is long enough for
    // Find() to read it.
    for (int i = 0; i < 4; ++i) QVERIFY(!Find<QCheckBox>(w, QByteArray("ChkCH(" + QByteArray::number(i) + ")").constData())->isChecked());
    QVERIFY(!item.FetchCh1 && !item.FetchCh2 && !item.FetchMath && !item.FetchLa);
  }

  void sourceBoxesFollowTheLogicAnalyserFlag() {
    frmWave* w = NewItem();
    auto* ch1 = Find<QCheckBox>(w, "ChkCH(0)");
    auto* la = Find<QCheckBox>(w, "ChkCH(3)");
    // No tick follows: the window takes this flag over at once, unlike the display settings.
    SetLaPresent(true);
    QVERIFY(!la->isHidden());
    // The boxes close up to make room for a fourth: three steps of 16 and two steps of 24 both
    // span 48 pixels.
    QCOMPARE(Find<QCheckBox>(w, "ChkCH(1)")->y() - ch1->y(), 16);
    SetLaPresent(false);
    QVERIFY(la->isHidden() && !la->isEnabled());
    QCOMPARE(Find<QCheckBox>(w, "ChkCH(1)")->y() - ch1->y(), 24);
  }

  void optionsMarkTheSheetButRestoringDoesNot() {
    // NewItem() would run the first tick too early; here the record must be changed and the
    // modified flag cleared before it.
    AddWaveItem();
    Sheet().WaveItems[0].ColourDisplay = false;  // a black-and-white item restored by the first tick
    auto* w = qobject_cast<frmWave*>(OpenItemWindow(ItemKind::Wave, 0));
    w->resize(773, 307);
    // Cleared just before the tick, so that a flag found set afterwards can only come from
    // restoring the options.
    Sheet().DataSheetModified = false;
    w->Timer1_Timer();
    QVERIFY(!Sheet().DataSheetModified);
    QVERIFY(Find<QRadioButton>(w, "OptionColor(1)")->isChecked());
    QCOMPARE(w->Picture().pixel(0, 0), qRgb(255, 255, 255));
    Find<QRadioButton>(w, "OptionColor(0)")->setChecked(true);
    QVERIFY(Sheet().WaveItems[0].ColourDisplay);
    QVERIFY(Sheet().DataSheetModified);
    QCOMPARE(w->Picture().pixel(0, 0), qRgb(0, 0, 0));
    // Cleared again because the colour change set it. Showing a cursor is a matter of the view and
    // must leave it clear.
    Sheet().DataSheetModified = false;
    Find<QCheckBox>(w, "ChkCursorX")->setChecked(true);
    QVERIFY(w->Cursors().XOn);
    QVERIFY(!Sheet().DataSheetModified);
  }

  void cursorsDragWithTheProgramPointer() {
    frmWave* w = NewItem();
    Find<QCheckBox>(w, "ChkCursorX")->setChecked(true);
    const double x1 = w->Cursors().X1;
    // One pixel beside the line still takes hold of it.
    w->WavePic_MouseDown(x1 + 1, 100);
    QVERIFY(w->DragFlags().DragX1);
    // QImage copies by value, so this one keeps the old pixels when the window redraws.
    const QImage before = w->Picture();
    w->WavePic_MouseMove(200, 100);
    QCOMPARE(w->Cursors().X1, 200.0);
    QVERIFY(w->Picture() != before);
    w->WavePic_MouseMove(-50, 100);  // the next draw pulls it in
    QCOMPARE(w->Cursors().X1, 27.0);
    w->WavePic_MouseUp();
    QVERIFY(!w->DragFlags().DragX1);
  }

  void refreshWithoutLinkOrSources() {
    frmWave* w = NewItem();
    auto* button = Find<QToolButton>(w, "cmdRefresh");
    Link().Connected = false;
    button->click();
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Please Connect Oscilloscope First!"));
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Exclamation);
    QVERIFY(button->isEnabled());

    // No source selected: nothing is asked of the runner.
    SetDisplays(false, false, false, false);
    // The tick carries the empty selection into the item, so the click passes the link check and
    // stops for want of a source.
    w->Timer1_Timer();
    // A marker value: if the click started a transfer, 77 would not survive.
    Transfer().TransferOp = 77;
    Link().Connected = true;
    Frame().Settings.RefreshType = QStringLiteral("Single");
    button->click();
    QCOMPARE(Transfer().TransferOp, 77);
    QVERIFY(!Sheet().WaveItems[0].HasData);
    QVERIFY(button->isEnabled());
    QVERIFY(Find<QWidget>(w, "picRefreshProgress")->isHidden());

    // Another kind refreshing automatically: the click does nothing at all.
    Refreshes().Flags.MeasureAutoRefresh = true;
    // Without a link a click would normally add a second message. The count staying at 1 shows
    // that the other kind's refresh is checked before the link.
    Link().Connected = false;
    button->click();
    QCOMPARE(ui_->messages.size(), 1);
  }

  void removingAnItemMovesTheNextWindowDown() {
    NewItem();
    // A QPointer turns null if the window is destroyed, so comparing with it later never uses a
    // dangling address.
    QPointer<frmWave> b = NewItem();
    // Grid and name are made unlike the first item's, so the record can be recognised after it
    // moves to slot 0.
    Sheet().WaveItems[1].GridOn = false;
    Sheet().WaveItems[1].Name = QStringLiteral("moved");
    RemoveWaveItem(0);
    QCOMPARE(Sheet().WaveCount, 1);
    // The window of the lower slot shows the moved record: caption, then its options at the
    // first tick; the window of the freed slot is gone.
    auto* m = qobject_cast<frmWave*>(OpenItemWindow(ItemKind::Wave, 0));
    QVERIFY(m && m != b);
    QCOMPARE(m->Slot(), 0);
    QCOMPARE(m->windowTitle(), QStringLiteral("moved"));
    // The options are not yet on the new window; only the tick below brings GridOn into the check
    // box.
    QVERIFY(m->FirstTickPending());
    m->resize(773, 307);
    m->Timer1_Timer();
    QVERIFY(!Find<QCheckBox>(m, "GridCheck")->isChecked());
    QVERIFY(ItemWindowOpen(ItemKind::Wave, 0));
    QVERIFY(!OpenItemWindow(ItemKind::Wave, 1));
  }

  void closeIsRefusedWhileALoadWaits() {
    frmWave* a = NewItem();
    frmWave* b = NewItem();
    // With no load waiting the close goes through, which shows that the refusal below comes from
    // the flag.
    b->close();
    QVERIFY(!ItemWindowOpen(ItemKind::Wave, 1));
    // While a load waits, a close is refused.
    Refreshes().Flags.WaveLoading = true;
    QVERIFY(!a->close());
    // Lowered again so that cleanup() can close the window.
    Refreshes().Flags.WaveLoading = false;
  }

  void exportSavesThePictureOrSaysWhy_data() { bestFitFillsTheBackPicture_data(); }
  void exportSavesThePictureOrSaysWhy() {
    QFETCH(int, language);
    Language() = language;
    ApplyLanguage(language);
    frmWave* w = NewItem();
    // A cursor is switched on so that the comparison with Picture() also proves it reaches the
    // file.
    Find<QCheckBox>(w, "ChkCursorY")->setChecked(true);
    // A name typed without the ending gets ".bmp".
    const QString path = dir_.filePath(QStringLiteral("wave%1.bmp").arg(language));
    // Each file dialog takes one name from this list, and an empty list acts as Cancel, which the
    // second click uses.
    ui_->fileNames << dir_.filePath(QStringLiteral("wave%1").arg(language));
    Find<QToolButton>(w, "cmdExport")->click();
    QCOMPARE(ui_->fileDialogs.size(), 1);
    QVERIFY(ui_->fileDialogs[0].save);
    QCOMPARE(ui_->fileDialogs[0].title, language == 0 ? QString::fromUtf8("导出文件") : QStringLiteral("Export File"));
    QVERIFY(ui_->fileDialogs[0].filter.contains(QStringLiteral("(*.bmp)")));
    QCOMPARE(ui_->fileDialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QImage saved(path);
    // Both sides are brought to one format, since a loaded bitmap may use another than the
    // window's image and QImage compares formats too.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), w->Picture().convertToFormat(QImage::Format_RGB32));

    // Cancelled: nothing written, nothing said.
    Find<QToolButton>(w, "cmdExport")->click();
    QVERIFY(ui_->messages.isEmpty());

    // A place that cannot be written keeps the old file and reports the failure.
    ui_->fileNames << dir_.filePath(QStringLiteral("missing/folder/x.bmp"));
    // The folder does not exist, so the write must fail.
    Find<QToolButton>(w, "cmdExport")->click();
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Critical);
    // The file's path on a line of its own under the system's description.
    QVERIFY(ui_->messages[0].text.endsWith(QLatin1Char('\n') + dir_.filePath(QStringLiteral("missing/folder/x.bmp"))));
    QVERIFY(!ui_->messages[0].text.startsWith(QLatin1Char('\n')));
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), saved.convertToFormat(QImage::Format_RGB32));
  }

  void previewAndPrintPaintTheDoubleSizePicture() {
    frmWave* w = NewItem();
    Find<QCheckBox>(w, "ChkCursorX")->setChecked(true);
    // The picture for paper is drawn at twice the 100% size, 700 × 500, whatever the window's
    // zoom. Zoom and cursors are noted first to prove that drawing it leaves the window's own
    // values as they were.
    const WaveCursors cursors = w->Cursors();
    const double zoom = w->ZoomFactor();
    Find<QToolButton>(w, "cmdPreview")->click();
    QPointer<QPrintPreviewDialog> preview = w->OpenPreview();
    QVERIFY(preview);
    QCOMPARE(preview->property("picture").value<QImage>().size(), QSize(700, 500));
    QCOMPARE(w->ZoomFactor(), zoom);
    QCOMPARE(w->Cursors().X1, cursors.X1);
    QCOMPARE(w->Cursors().X2, cursors.X2);
    // The preview's page, printed to a PDF file, holds the picture at its place.
    {
      const QString file = dir_.filePath(QStringLiteral("preview.pdf"));
      {
        // The inner block destroys the printer before the file is read, so the PDF is complete by
        // then.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        emit preview->paintRequested(&printer);
      }
      QFile f(file);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QList<QRectF> placed = PlacedImagesInches(f.readAll());
      QCOMPARE(placed.size(), 1);
      // 7.28 / 5.2 = 1.4 = 700 / 500, so the picture keeps its shape on paper.
      QVERIFY2(Near(placed[0], QRectF(0.6, 2.0, 7.28, 5.2)), qPrintable(QStringLiteral("%1 %2 %3 %4").arg(placed[0].x()).arg(placed[0].y()).arg(placed[0].width()).arg(placed[0].height())));
    }

    // Print releases the preview; without a printer the page goes to a PDF file.
    const QString pdf = dir_.filePath(QStringLiteral("page.pdf"));
    ui_->fileNames << dir_.filePath(QStringLiteral("page"));  // the ending comes with the dialog
    Find<QToolButton>(w, "cmdPrint")->click();
    // The dialog may be deleted only once events run, so this check keeps the event loop turning
    // until the pointer is null or time runs out.
    QTRY_VERIFY(preview.isNull());
    // On a machine with a printer no file dialog opens, and the PDF checks do not apply.
    if (!ui_->fileDialogs.isEmpty()) {
      QCOMPARE(ui_->fileDialogs.last().defaultSuffix, QStringLiteral("pdf"));
      QFile f(pdf);
      QVERIFY(f.open(QIODevice::ReadOnly));
      const QByteArray bytes = f.readAll();
      QVERIFY(bytes.startsWith("%PDF"));
      // A letter page: 8.5 × 11 inches.
      const QRegularExpressionMatch box = QRegularExpression(QStringLiteral("/MediaBox \\[([^\\]]*)\\]")).match(QString::fromLatin1(bytes));
      QVERIFY(box.hasMatch());
      const QStringList v = box.captured(1).simplified().split(u' ');
      QCOMPARE(v.size(), 4);
      // PDF lengths are in points, 72 to the inch: 612 / 72 = 8.5 and 792 / 72 = 11. The last two
      // numbers of the box are its right and top edges.
      QCOMPARE(qRound(v[2].toDouble()), 612);
      QCOMPARE(qRound(v[3].toDouble()), 792);
      const QList<QRectF> placed = PlacedImagesInches(bytes);
      QCOMPARE(placed.size(), 1);
      // Print starts at 1.1 inches from the left, where the preview has 0.6; 1.1 + 7.28 = 8.38
      // still fits the 8.5 inch page.
      QVERIFY(Near(placed[0], QRectF(1.1, 2.0, 7.28, 5.2)));
    }
    QVERIFY(ui_->messages.isEmpty());
    QCOMPARE(w->ZoomFactor(), zoom);
  }
};

QTEST_MAIN(WaveWindowTest)
#include "frmWave_qtest.moc"
