// The Memory Wave window's screen work in virtual time and both languages: the two-stage start
// and the options it restores, zoom and cursor rescaling, the scroll bars, the stepping buttons
// with their 200 ms repeat, trace drags by simulated mouse events, the settings strip, CSV and
// bitmap export, print on a PDF printer and the preview.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/DialogRunner.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/MemoryWave.h"
#include "memwave/frmOpenWaveform.h"
#include "wave/PictureOutput.h"
#include "memwave/frmPrgressSave.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/ZoomedPicture.h"

using namespace tv;

// Qt Test runs the private slots, with init before and cleanup after every test and every data
// row. A test usually calls Make, then Load, acts on the widgets and checks the window state, the
// item and the dialogs recorded in ui_. Timers advance only with clock_, while an export is
// awaited in real time.
class frmOpenWaveformViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  // The folder lives as long as the test object, so files from one test are still there in the
  // next; reusing a name overwrites the earlier file.
  QTemporaryDir dir_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<ScopedClock> scopedClock_;
  // Stands in for the user in dialogs: it returns the queued fileNames and records the file
  // dialogs and messages shown.
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;
  // Turns null by itself when the window is deleted, so a test may delete the window early and
  // cleanup then has nothing left to do.
  QPointer<frmOpenWaveform> w_;

  MemoryWaveItem& Item() { return Sheet().MemoryWaveItems[0]; }
  // Ends the whole run with qFatal when the fixture cannot be written, since QVERIFY cannot leave
  // a function that returns a value. The file is closed, and so flushed, before the path is
  // returned.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write fixture");
    return path;
  }
  // The window as the Data Sheet makes it; `tick` lets the first timer tick come.
  frmOpenWaveform* Make(int language, bool tick = true) {
    // Language and messages are set first, because the caption and the window texts below are
    // taken from them.
    Language() = language;
    LoadMessages(language);
    Item().Name = QStringLiteral("Memory Wave0");
    QWidget* w = ItemWindow(ItemKind::MemoryWave, 0);
    SetItemTag(w, 0);
    w->setWindowTitle(ItemCaption(ItemKind::MemoryWave, 0));
    ApplyItemWindowTexts(ItemKind::MemoryWave, 0);
    w_ = qobject_cast<frmOpenWaveform*>(w);
    w_->show();
    // One virtual millisecond is enough for the pending first tick. Without it the window stays in
    // its first stage, with no picture drawn.
    if (tick) clock_->Advance(1);
    return w_;
  }
  // The path is queued before opening, because the window asks for it through the scripted file
  // dialog. Make must have run, as w_ is used.
  void Load(const tvfix::WfmFields& fields, const QString& name = QStringLiteral("f.wfm")) {
    ui_.fileNames = {Write(name, tvfix::WriteWfm(fields))};
    w_->OpenWaveformFile();
  }
  template <class T>
  T* Find(const char* name) {
    // Looks the child up by object name at any depth and gives null when no child of that type has
    // it.
    return w_->findChild<T*>(QLatin1String(name));
  }
  QWidget* Pic() { return Find<QWidget>("MemoryWavePic"); }
  // Sends the event straight to the picture, so it is handled before the call returns and the real
  // pointer plays no part. A move carries no causing button, only the buttons held, which is how a
  // drag differs from a hover.
  void Mouse(QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, Pic()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(Pic(), &e);
  }
  void Entry(const QString& zoom) {
    Find<QComboBox>("ZoomCombo")->setEditText(zoom);
    // setEditText does not act as a Return key, so the entry handler is called directly.
    w_->ZoomCombo_Entry();
  }
  // Exports through the button and returns the file's bytes, or an empty array when no file can be
  // opened, as with a folder that does not exist.
  QByteArray Csv(const QString& name) {
    const QString path = dir_.filePath(name);
    ui_.fileNames = {path};
    Find<QToolButton>("FlatBttn3")->click();
    // The export goes on after the click returns. This wait keeps the event loop running for up to
    // 20 real seconds; the virtual clock does not drive it.
    if (!QTest::qWaitFor([&] { return !w_->Exporting(); }, 20000)) qFatal("the export did not end");
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private slots:
  // The sheet state is reset before the window maker is installed and before the item is given its
  // options. The virtual clock is in place before any window can start a timer.
  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    clock_ = std::make_unique<VirtualClock>(0);
    scopedClock_ = std::make_unique<ScopedClock>(*clock_);
    InstallMemoryWaveWindows();
    ui_ = ScriptedUi();
    scoped_ = std::make_unique<ScopedUi>(ui_);
    Item().ColourDisplay = Item().GridOn = true;
  }
  void cleanup() {
    if (w_) w_->close();
    // The window goes before the scripted dialogs and the clock, since it may use both while
    // closing. The scoped objects go before what they refer to.
    delete w_;
    // The print hook is global; left set, it would send the print jobs of later tests to this
    // test's PDF.
    PrintSetup().PrepareJob = nullptr;
    scoped_.reset();
    scopedClock_.reset();
    clock_.reset();
    Sheet().MakeItemWindow = {};
    Language() = 1;
  }

  void startsInTwoStagesAndRestoresTheOptions_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  // Before the first tick the window has its default zoom and cursors but no picture, and the zoom
  // box is disabled. The tick restores the item's options and draws.
  void startsInTwoStagesAndRestoresTheOptions() {
    QFETCH(int, language);
    Item().GridOn = false;
    Item().ColourDisplay = false;
    // Cleared here so that the check after the tick shows whether restoring the options marked the
    // sheet.
    Sheet().DataSheetModified = false;
    Make(language, false);
    // A reference into the window, so the later checks read current values and the assignments
    // below change the real cursors.
    MemoryWaveWindowState& s = w_->State();
    QVERIFY(w_->FirstTickPending());
    QCOMPARE(s.Zoom, 2.0);
    const MemoryWaveCursors& k = s.Cursors;
    const double defaults[] = {k.CursorX1, k.CursorX2, k.CursorY1, k.CursorY2, k.CursorX1Lower, k.CursorX2Lower,
                               k.CursorY1Lower, double(k.CursorY2Lower)};
    const double expected[] = {50, 295, 55, 239, 74, 270, 162.5, 254};
    for (int i = 0; i < 8; ++i) QCOMPARE(defaults[i], expected[i]);
    QVERIFY(s.Picture.isNull());
    QVERIFY(!Find<QComboBox>("ZoomCombo")->isEnabled());
    clock_->Advance(1);
    QVERIFY(!w_->FirstTickPending());
    QVERIFY(!Sheet().DataSheetModified);  // the restoring clicks leave the sheet as it was
    QVERIFY(ItemWindowOpen(ItemKind::MemoryWave, 0));
    QVERIFY(!Find<QCheckBox>("GridCheck")->isChecked());
    QVERIFY(Find<QRadioButton>("OptionColor(1)")->isChecked());
    // The picture is 350 x 250 at zoom 1, so zoom 2 gives 700 x 500.
    QCOMPARE(s.Picture.size(), QSize(700, 500));
    QCOMPARE(s.Picture.pixel(100, 100), qRgb(255, 255, 255));  // black and white
    QCOMPARE(Find<QCheckBox>("ChkCursorX")->text(), language == 0 ? QStringLiteral("光标X") : QStringLiteral("CursorX"));
    // The cursors scale with the picture: from the zoom-1 picture to 200 %.
    Entry(QStringLiteral("100%"));
    QCOMPARE(s.Picture.size(), QSize(350, 250));
    // The container around the smaller picture is white as the picture is.
    const QPoint besidePicture(360, 260);
    QVERIFY(Find<QWidget>("BackPic")->rect().contains(besidePicture));
    QCOMPARE(Find<QWidget>("BackPic")->grab().toImage().pixel(besidePicture), qRgb(255, 255, 255));
    // Only the distance from the 25-pixel margin scales: (175 - 25) * 2 + 25 = 325 and (125 - 25)
    // * 2 + 25 = 225.
    s.Cursors.CursorX1 = 175;
    s.Cursors.CursorY1 = 125;
    Entry(QStringLiteral("200%"));
    QCOMPARE(s.Cursors.CursorX1, 325.0);
    QCOMPARE(s.Cursors.CursorY1, 225.0);
    // A bad entry keeps the zoom and says so; out of range goes to the limit.
    ui_.messages.clear();
    Entry(QStringLiteral("abc"));
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, MessageTextOf(language, MsgInvalidZoom));
    QCOMPARE(s.Zoom, 2.0);
    QCOMPARE(Find<QComboBox>("ZoomCombo")->currentText(), QStringLiteral("200%"));
    // 5000% would be a zoom of 50; it is brought down to the limit of 10 without being rejected.
    Entry(QStringLiteral("5000%"));
    QCOMPARE(s.Zoom, 10.0);
    // The options: stored in the item, drawn at once, the sheet marked.
    Entry(QStringLiteral("100%"));
    Find<QRadioButton>("OptionColor(0)")->setChecked(true);
    QVERIFY(Item().ColourDisplay);
    QVERIFY(Sheet().DataSheetModified);
    // The same spot beside the picture was white in black and white; it must follow the colour
    // option as the picture does.
    QCOMPARE(Find<QWidget>("BackPic")->grab().toImage().pixel(besidePicture), qRgb(0, 0, 0));
    // The loading again after an item moved in: zoom 200 %, cursors back, nothing drawn until
    // the tick.
    s.Cursors.CursorX1 = 99;
    // Called by name through the meta-object. Window and test share a thread, so it has finished
    // when the call returns and the state can be checked at once.
    QMetaObject::invokeMethod(w_, "Form_Load");
    QVERIFY(w_->FirstTickPending());
    QCOMPARE(s.Zoom, 2.0);
    QCOMPARE(s.Cursors.CursorX1, 50.0);
    Find<QCheckBox>("GridCheck")->setChecked(true);  // stored, not drawn
    QVERIFY(Item().GridOn);
    clock_->Advance(1);
    QVERIFY(!w_->FirstTickPending());
    w_->close();
    QVERIFY(!ItemWindowOpen(ItemKind::MemoryWave, 0));
  }

  // The bars appear only when the picture is larger than the space for it: at 100% the 350 x 250
  // picture fits a 900 x 700 window, at 300% the 1050 x 750 picture does not fit one of 500 x 400.
  void scrollBarsFollowThePictureSize() {
    Make(1);
    // Without a file the container starts at the top; with one, below the settings strip.
    QCOMPARE(Find<QWidget>("BackPic")->y(), qRound(100 / 15.0));
    tvfix::WfmFields f;
    Load(f);
    QCOMPARE(Find<QWidget>("BackPic")->y(), qRound((90 + 795 + 50) / 15.0));
    w_->resize(900, 700);
    Entry(QStringLiteral("100%"));
    QVERIFY(!Find<QScrollBar>("HScroll")->isVisible());
    QVERIFY(!Find<QScrollBar>("VScroll")->isVisible());
    w_->resize(500, 400);
    Entry(QStringLiteral("300%"));
    QVERIFY(Find<QScrollBar>("HScroll")->isVisible());
    QVERIFY(Find<QScrollBar>("VScroll")->isVisible());
    const QWidget* back = Find<QWidget>("BackPic");
    // The page step is the visible share of the picture in percent. A container 420 pixels wide,
    // for example, would give 100 * 420 / 1050 = 40.
    QCOMPARE(Find<QScrollBar>("HScroll")->pageStep(), qRound(100.0 * back->width() / 1050));
    QCOMPARE(w_->Screen()->HScrollRange(), 1050.0 - back->width());
    // The bar runs to 100 whatever the zoom, so its end moves the picture left by the whole hidden
    // width.
    Find<QScrollBar>("HScroll")->setValue(100);
    QCOMPARE(Pic()->x(), -(1050 - back->width()));
  }

  void steppingButtonsRepeatEvery200ms() {
    Make(1);
    tvfix::WfmFields f;
    f.ch2On = 1;
    Load(f);
    QCOMPARE(Find<QLineEdit>("txtCH1Div")->text(), QStringLiteral("1.00V"));
    QVERIFY(Find<QWidget>("abtnCH1DivDec")->isVisible());
    // The strip keeps its design width unless its boxes need more for their longest setting.
    QVERIFY(Find<QWidget>("framVoltDiv")->width() >= qRound(5070 / 15.0));
    auto* box = Find<QLineEdit>("txtCH1Div");
    QVERIFY(box->width() > box->fontMetrics().horizontalAdvance(QStringLiteral("1000.00ms")));
    // Half a division at 1 V. The step to 0.5 V a division must halve it to 0.25 V, so that the
    // trace keeps its place on the screen.
    Item().Ch1Offset = 0.5f;
    Sheet().DataSheetModified = false;
    auto* dec = Find<QToolButton>("abtnCH1DivDec");
    // A press with its release gives exactly one step, as no virtual time passes between them.
    QTest::mouseClick(dec, Qt::LeftButton);
    QVERIFY(Sheet().DataSheetModified);
    QCOMPARE(Item().Ch1VoltDiv, 0.5f);
    QCOMPARE(Item().Ch1Offset, 0.25f);
    QCOMPARE(Find<QLineEdit>("txtCH1Div")->text(), QStringLiteral("500mV"));
    // Held from 1 V: one step at the press, one more every 200 ms, down to 2 mV.
    Item().Ch1VoltDiv = 1;
    QTest::mousePress(dec, Qt::LeftButton);
    QCOMPARE(Item().Ch1VoltDiv, 0.5f);
    // The scale goes down in 1-2-5 steps. The second 0.002 is a repeat at the lower limit, which
    // must leave the value there.
    const float expected[] = {0.2f, 0.1f, 0.05f, 0.02f, 0.01f, 0.005f, 0.002f, 0.002f};
    for (float v : expected) {
      clock_->Advance(200);
      QCOMPARE(Item().Ch1VoltDiv, v);
    }
    QTest::mouseRelease(dec, Qt::LeftButton);
    // Five repeat periods pass after the release.
    clock_->Advance(1000);
    QCOMPARE(Item().Ch1VoltDiv, 0.002f);
    QCOMPARE(Find<QLineEdit>("txtCH1Div")->text(), QStringLiteral("2.00mV"));
    // The time bases: 5 ns down is 2 ns; 50 s up stays.
    struct Case {
      const char* button;
      double from, to;
    };
    const Case cases[] = {{"abtnTimeDivDec", 5e-9, 2e-9}, {"abtnTimeDivInc", 50, 50}, {"abtnTimeDivInc", 1e-6, 2e-6}};
    // The time base may step or stop at its limit, but Delay stays as it was, unlike the channel
    // offset, which is scaled with the voltage step.
    for (const Case& c : cases) {
      Item().TimeDiv = c.from;
      const double delay = Item().Delay;
      QTest::mouseClick(Find<QToolButton>(c.button), Qt::LeftButton);
      QCOMPARE(Item().TimeDiv, c.to);
      QCOMPARE(Item().Delay, delay);
    }
    QCOMPARE(Find<QLineEdit>("txtTimeDiv")->text(), QStringLiteral("2.000us"));
  }

  // One division is 25 pixels at zoom 1, so the drags go 25 * zoom pixels to move the view by
  // exactly one division. The grab point is searched with the function under the pointer's own hit
  // test, since the height of the trace depends on the samples.
  void dragsMoveDelayAndOffset() {
    Make(1);
    tvfix::WfmFields f;
    f.points = 2000;
    Load(f);
    const double zoom = w_->State().Zoom;
    // A point on the CH1 trace, found the way the pointer finds it.
    QPointF at;
    for (int x = 200; x < 600 && at.isNull(); x += 3)
      for (int y = 30; y < 520 && at.isNull(); ++y) {
        HitState hit;
        HitTestChannels(Item(), zoom, x, y, hit);
        if (hit.HitCh1) at = QPointF(x, y);
      }
    QVERIFY(!at.isNull());
    // Exported before the modified flag is cleared and before any drag, as the reference for the
    // comparison at the end.
    const QByteArray before = Csv(QStringLiteral("before.csv"));
    QVERIFY(before.startsWith("X,CH1\r\n"));
    Sheet().DataSheetModified = false;
    const double delay = Item().Delay;
    const float offset = Item().Ch1Offset;
    Mouse(QEvent::MouseMove, at, Qt::NoButton);
    // Hovering without a button already records the hit and changes the cursor; the press then
    // starts the drag from that hit.
    QVERIFY(w_->State().Hit.HitCh1);
    QCOMPARE(Pic()->cursor().shape(), Qt::OpenHandCursor);
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton);
    // Moving right by one division lowers Delay by one TimeDiv.
    Mouse(QEvent::MouseMove, at + QPointF(25 * zoom, 0), Qt::LeftButton);
    QVERIFY(Sheet().DataSheetModified);
    QVERIFY(qAbs(Item().Delay - (delay - Item().TimeDiv)) < 1e-15);
    QCOMPARE(Item().Ch1Offset, offset);
    // Each move is measured from the point of the press, not from the last move. This one has no
    // horizontal part, so Delay returns to its first value while the offset drops by one
    // division's voltage.
    Mouse(QEvent::MouseMove, at + QPointF(0, 25 * zoom), Qt::LeftButton);
    QCOMPARE(Item().Delay, delay);
    QVERIFY(qAbs(Item().Ch1Offset - (offset - Item().Ch1VoltDiv)) < 1e-6);
    Mouse(QEvent::MouseButtonRelease, at + QPointF(0, 25 * zoom), Qt::NoButton);
    QVERIFY(!w_->State().Drag.DragCh1);
    // Stepping and dragging change the view, never the export.
    QTest::mouseClick(Find<QToolButton>("abtnTimeDivInc"), Qt::LeftButton);
    QTest::mouseClick(Find<QToolButton>("abtnCH1DivInc"), Qt::LeftButton);
    // The file must be the same byte for byte, because it is written from the acquired samples and
    // settings and not from what is on the screen.
    QCOMPARE(Csv(QStringLiteral("after.csv")), before);
  }

  void csvExportThroughTheWindow_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << 0 << QString::fromUtf8("保存到CSV文件");
    QTest::newRow("English") << 1 << QStringLiteral("Save To CSV file");
  }
  // Only CH2 is in the file, so the header and the rows must leave CH1 out completely.
  void csvExportThroughTheWindow() {
    QFETCH(int, language);
    QFETCH(QString, title);
    Make(language);
    tvfix::WfmFields f;
    f.ch1On = 0;
    f.ch2On = 1;
    Load(f);
    // Loading the file used a file dialog too; clearing the list leaves only the one for the
    // export to count.
    ui_.fileDialogs.clear();
    const QByteArray csv = Csv(QStringLiteral("out.csv"));
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QCOMPARE(ui_.fileDialogs[0].title, title);
    QVERIFY(ui_.fileDialogs[0].save);  // asks before overwriting
    QCOMPARE(ui_.fileDialogs[0].defaultSuffix, QStringLiteral("csv"));
    QVERIFY(csv.startsWith("X,CH2\r\nSecond,Voltage\r\n"));
    // Two header lines and 1,000 sample lines.
    QCOMPARE(csv.count('\n'), 1002);
    QVERIFY(ui_.messages.isEmpty());
    QVERIFY(!w_->ProgressWindow() || !w_->ProgressWindow()->isVisible());
    // Nothing shown: the message, no dialog.
    SystemData sd = DecodeSystemData(Item().SystemData);
    // The samples stay in the item; only the shown flag is cleared. The export goes by that flag
    // and stops before asking for a name.
    sd.Ch2Shown = 0;
    Item().SystemData = EncodeSystemData(sd);
    ui_.fileDialogs.clear();
    Find<QToolButton>("FlatBttn3")->click();
    QVERIFY(ui_.fileDialogs.isEmpty());
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, MessageTextOf(language, MsgInvalidWaveData));
    // A file that cannot be made: the system's description, with the critical icon.
    sd.Ch2Shown = 1;
    Item().SystemData = EncodeSystemData(sd);
    ui_.messages.clear();
    // The folders in this path do not exist, so the file cannot be created. Csv returns an empty
    // array, and the checks look at the message only.
    Csv(QStringLiteral("no/such/folder/out.csv"));
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].icon, MsgIcon::Critical);
  }

  void cancelAndCloseLeaveTheOldFileWhole() {
    Make(1);
    tvfix::WfmFields f;
    // A million points on two channels keep the export busy long enough for it to be still running
    // during the checks that follow the click.
    f.points = 1000000;
    f.ch2On = 1;
    Load(f);
    const QString path = Write(QStringLiteral("old.csv"), QByteArray("old\r\n"));
    // Reads the file anew at each call, so it can be asked after each of the two cancelled
    // exports.
    auto old = [&] {
      QFile file(path);
      return file.open(QIODevice::ReadOnly) && file.readAll() == QByteArray("old\r\n");
    };
    ui_.fileNames = {path};
    Find<QToolButton>("FlatBttn3")->click();
    QVERIFY(w_->Exporting());
    frmPrgressSave* progress = w_->ProgressWindow();
    QVERIFY(progress && progress->isVisible());
    progress->close();  // refused while the export writes
    QVERIFY(progress->isVisible());
    ui_.fileDialogs.clear();
    Find<QToolButton>("FlatBttn3")->click();  // one export at a time
    QVERIFY(ui_.fileDialogs.isEmpty());
    progress->CancelButton()->click();
    // The button only asks for the cancellation; the message and the final state of the file come
    // once the export has ended.
    QVERIFY(QTest::qWaitFor([&] { return !w_->Exporting(); }, 20000));
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("The export was cancelled; the file was not changed."));
    QVERIFY(old());
    // Closing the window ends its export; the old file stays whole, and the closing says so.
    ui_.messages.clear();
    ui_.fileNames = {path};
    Find<QToolButton>("FlatBttn3")->click();
    QVERIFY(w_->Exporting());
    w_->close();
    // Closing does not wait for the message here, so the check is repeated with the event loop
    // running until it arrives or the time limit of QTRY_COMPARE passes.
    QTRY_COMPARE(ui_.messages.size(), 1);
    QVERIFY(old());
    QCOMPARE(ui_.messages[0].text, QStringLiteral("The export was cancelled; the file was not changed."));
    delete w_;
  }

  // The second item has both options off, unlike the first, so the checks can tell whose options
  // the window in slot 0 shows after the removal.
  void removingAnEarlierItemMovesTheNextOneIn() {
    Sheet().MemoryWaveCount = 2;
    MemoryWaveItem& second = Sheet().MemoryWaveItems[1];
    second.Name = QStringLiteral("Memory Wave1");
    second.ColourDisplay = second.GridOn = false;
    Make(1);
    QWidget* other = ItemWindow(ItemKind::MemoryWave, 1);
    SetItemTag(other, 1);
    other->show();
    clock_->Advance(1);
    QVERIFY(ItemWindowOpen(ItemKind::MemoryWave, 1));
    // Removing item 0 shifts item 1 into its place, and the window for slot 0 goes through the
    // loading again, with nothing restored until its next tick.
    RemoveMemoryWaveItem(0);
    QCOMPARE(Sheet().MemoryWaveCount, std::int16_t{1});
    auto* moved = qobject_cast<frmOpenWaveform*>(Sheet().MemoryWaveWindows[0].data());
    QVERIFY(moved);
    QVERIFY(moved->FirstTickPending());
    clock_->Advance(1);
    // The moved item's options, restored by the window's next first tick.
    QVERIFY(!moved->FirstTickPending());
    QVERIFY(!moved->findChild<QCheckBox*>(QStringLiteral("GridCheck"))->isChecked());
    QVERIFY(moved->findChild<QRadioButton*>(QStringLiteral("OptionColor(1)"))->isChecked());
    QCOMPARE(moved->State().Picture.pixel(100, 100), qRgb(255, 255, 255));
    QVERIFY(ItemWindowOpen(ItemKind::MemoryWave, 0));
    // Hands the window now in slot 0 to cleanup, which closes and deletes only w_.
    w_ = moved;
  }

  // The size from which cursors are rescaled belongs to each window. If it were shared, the first
  // window's change to 100% would shift the second one's cursors at its next resize.
  void eachWindowRescalesFromItsOwnPictureSize() {
    Make(1);
    frmOpenWaveform* first = w_;
    QWidget* other = ItemWindow(ItemKind::MemoryWave, 1);
    SetItemTag(other, 1);
    other->show();
    clock_->Advance(1);
    auto* second = qobject_cast<frmOpenWaveform*>(other);
    const MemoryWaveCursors before = second->State().Cursors;
    w_ = first;
    Entry(QStringLiteral("100%"));
    // The resize makes the second window work out its layout again while its own zoom is
    // unchanged, so its cursors must not move.
    second->resize(second->width() + 40, second->height());
    QCOMPARE(second->State().Cursors.CursorX2, before.CursorX2);
    QCOMPARE(second->State().Cursors.CursorY2, before.CursorY2);
    second->close();
    // cleanup knows only w_, which is the first window, so this one is deleted here.
    delete second;
  }

  void bitmapPrintAndPreview() {
    Make(1);
    tvfix::WfmFields f;
    Load(f);
    Entry(QStringLiteral("100%"));
    Find<QCheckBox>("ChkCursorX")->setChecked(true);
    const QString bmp = dir_.filePath(QStringLiteral("screen.bmp"));
    ui_.fileNames = {bmp};
    ui_.fileDialogs.clear();
    Find<QToolButton>("FlatBttn4")->click();
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QCOMPARE(ui_.fileDialogs[0].title, QStringLiteral("Export File"));
    QVERIFY(ui_.fileDialogs[0].save);
    QCOMPARE(ui_.fileDialogs[0].defaultSuffix, QStringLiteral("bmp"));
    QImage saved(bmp);
    // The exported bitmap has the size of the picture at the current zoom, 350 x 250 at 100%,
    // unlike the printed page below.
    QCOMPARE(saved.size(), QSize(350, 250));
    QCOMPARE(saved.pixel(50, 28), w_->State().Picture.pixel(50, 28));
    // Print and preview render their own 700 x 500 picture with the cursors in place; the
    // window keeps its zoom, picture and cursors.
    const QImage picture = w_->State().Picture;
    const MemoryWaveCursors cursors = w_->State().Cursors;
    const QImage page = w_->PrintImage();
    QCOMPARE(page.size(), QSize(700, 500));
    // The cursor began at 50 under 200% and is at 37.5 under 100%. On the page it is scaled back:
    // (37.5 - 25) * 2 + 25 = 50, where the top grid row must show the cursor colour.
    QCOMPARE(page.pixel(static_cast<int>((cursors.CursorX1 - 25) * 2 + 25), 25), qRgb(230, 200, 150));
    const QString pdf = dir_.filePath(QStringLiteral("page.pdf"));
    // The hook turns the print job into a PDF file, so no printer is needed. It captures the path
    // by value because the hook is stored globally.
    PrintSetup().PrepareJob = [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
    };
    Find<QToolButton>("cmdPrint")->click();
    QVERIFY(QFileInfo(pdf).size() > 1000);
    Find<QToolButton>("cmdPreview")->click();
    // The click returns while the preview is still open, so the window's own state can be compared
    // beside it.
    QVERIFY(w_->OpenPreview());
    QVERIFY(ui_.messages.isEmpty());
    QCOMPARE(w_->State().Zoom, 1.0);
    QCOMPARE(w_->State().Picture, picture);
    QCOMPARE(w_->State().Cursors.CursorX1, cursors.CursorX1);
  }
};

// Creates the application object and runs all the slots. The moc include after it is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(frmOpenWaveformViewTest)
#include "frmOpenWaveformView_qtest.moc"
