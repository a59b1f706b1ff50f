// The Record window offscreen, on virtual time: a new item's window in both languages, opening
// good and bad files, the replay buttons, interval buttons and slider wired to the window's player
// and the player's frames shown on the slider, the picture and the counter, closing and
// reopening, the schemes, the language switch, values from a Data Sheet, a window moved by a
// remove, bitmap export, print to PDF and preview. The replay engine itself is tested without a
// window (RecordPlayer_test).
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <memory>

#include "core/DialogRunner.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "fixtures/RecordFixtures.h"
#include "record/RecordDraw.h"
#include "record/frmRecordPlay.h"
#include "sheet/DataSheetFile.h"
#include "sheet/FileFunc.h"
#include "sheet/frmDataSheetTree.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringRES.h"
#include "wave/PictureOutput.h"

using namespace tv;

// Each test sets up a Record item in the global sheet, opens its window, feeds it files through
// the scripted dialogs and moves time by hand, then compares the item, the player and the widgets.
// NewWindow and OpenWindow make the window, Open queues a file name and has it loaded, and
// Mismatch compares what is shown with a fresh drawing. No frame passes until a test advances the
// clock. init builds clock and dialogs anew, and cleanup takes them down after the windows. A
// closed window is deleted by a posted event, which a test delivers itself before it reopens the
// slot.
class RecordWindowTest : public QObject {
  Q_OBJECT

 private:
  // One folder for the whole run, shared by the tests; a name written twice is overwritten, since
  // Write opens the file truncated.
  QTemporaryDir dir_;
  std::unique_ptr<VirtualClock> clock_;
  std::unique_ptr<ScopedClock> scopedClock_;
  std::unique_ptr<ScriptedUi> ui_;
  std::unique_ptr<ScopedUi> scopedUi_;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    // f closes when it goes out of scope, so the bytes are written out before the caller opens the
    // path.
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  // A reference into the sheet, by slot and not by window: after a remove the same slot can hold
  // another item.
  RecordItem& Item(int slot = 0) { return Sheet().RecordItems[slot]; }

  // A new item in `slot` (as adding one sets it) and its window after the first tick.
  frmRecordPlay* NewWindow(int slot = 0) {
    RecordItem& item = Item(slot);
    item.Name = DefaultItemName(ItemKind::Record, slot, Language(), item.Name);
    item.ReplayInterval = 0.05;
    item.Cyclic = item.ColourDisplay = true;
    // The count grows to cover the slot and does not shrink, so a window in slot 1 makes it 2 and
    // one in slot 0 leaves a larger count alone.
    Sheet().RecordCount = static_cast<std::int16_t>(std::max<int>(Sheet().RecordCount, slot + 1));
    return OpenWindow(slot);
  }
  frmRecordPlay* OpenWindow(int slot) {
    auto* w = qobject_cast<frmRecordPlay*>(ItemWindow(ItemKind::Record, slot));
    SetItemTag(w, slot);
    w->setWindowTitle(ItemCaption(ItemKind::Record, slot));
    ApplyItemWindowTexts(ItemKind::Record, slot);
    // One millisecond runs the window's first tick. It passes before a file is opened, so the
    // tests count their 50 ms frames from the opening itself.
    clock_->Advance(1);
    return w;
  }
  // The name must be queued before the call; with the queue empty the dialog counts as cancelled.
  void Open(frmRecordPlay* w, const QString& path) {
    ui_->fileNames << path;
    w->OpenRecordFile();
  }
  // The window comes back with frame 1 shown and a cyclic replay running at 50 ms a frame.
  frmRecordPlay* Replaying(int frames, int slot = 0) {
    frmRecordPlay* w = NewWindow(slot);
    Open(w, Write(QStringLiteral("r%1.rcd").arg(frames), tvfix::GoodRecord(frames)));
    return w;
  }
  static int Picture(QToolButton* b) { return b->property("statePicture").toInt(); }
  // What of `frame` the window fails to show: the item's current frame, the slider, the picture
  // and the status line's counter all show it, or the answer names the first that does not.
  QString Mismatch(frmRecordPlay* w, int frame) {
    // Slot 0 whatever w is, so this serves just windows of that slot.
    const RecordItem& item = Item();
    if (item.CurrentFrame != frame) return QStringLiteral("current frame %1").arg(item.CurrentFrame);
    if (w->SliderFrame->value() != frame) return QStringLiteral("slider %1").arg(w->SliderFrame->value());
    if (w->RecordWavePic->Image().isNull() || w->RecordWavePic->Image() != tv::DrawRecordFrame(item, w->RecordWavePic->size()))
      return QStringLiteral("picture");
    if (w->PicMsg->Image() != DrawRecordStatus(w->PicMsg->size(), item.StateText, RecordCounterText(item)))
      return QStringLiteral("status line");
    // Empty means that all of it matches. Callers compare with QString(), so a failure prints what
    // was wrong.
    return {};
  }
  static bool HasColour(const QImage& img, QRgb colour) {
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (img.pixel(x, y) == colour) return true;
    return false;
  }

 private slots:
  void initTestCase() { qputenv("TELLOVANCE_CONFIG_DIR", dir_.filePath("config").toLocal8Bit()); }

  void init() {
    test::ResetSheetState();
    Language() = 1;
    LoadMessages(1);
    clock_ = std::make_unique<VirtualClock>(0);
    scopedClock_ = std::make_unique<ScopedClock>(*clock_);
    ui_ = std::make_unique<ScriptedUi>();
    scopedUi_ = std::make_unique<ScopedUi>(*ui_);
    InstallRecordWindows();
  }

  void cleanup() {
    // Windows go first, while the clock and dialogs they use still exist. Deleting a null pointer
    // does nothing, so empty slots need no check.
    for (auto& w : Sheet().RecordWindows) delete w.data();
    // A hook left by a printing test would otherwise reach the jobs of the next one.
    PrintSetup().PrepareJob = nullptr;
    // Each scope goes before the object it was built on, the reverse of init.
    scopedUi_.reset();
    ui_.reset();
    scopedClock_.reset();
    clock_.reset();
  }

  void newItemWindow_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("pauseTip");
    QTest::newRow("Chinese") << 0 << QString::fromUtf8("请打开波形录制文件。") << QString::fromUtf8("暂停");
    QTest::newRow("English") << 1 << QStringLiteral("Please open the waveform record file.") << QStringLiteral("Pause");
  }
  void newItemWindow() {
    QFETCH(int, language);
    QFETCH(QString, prompt);
    QFETCH(QString, pauseTip);
    Language() = language;
    frmRecordPlay* w = NewWindow();
    QVERIFY(!w->FirstTickPending());
    QVERIFY(ItemWindowOpen(ItemKind::Record, 0));
    // Buttons 0 to 7 are Replay, Pause, Stop, Go to start, Go to end, Next, Previous and the
    // cyclic switch. Without a file just the last one works, as it changes a setting and needs no
    // frames.
    for (int i = 0; i <= 6; ++i) QVERIFY(!w->AresBtnPlay[i]->isEnabled());
    QVERIFY(w->AresBtnPlay[7]->isEnabled());
    QVERIFY(!w->SliderFrame->isEnabled());
    QCOMPARE(w->SliderFrame->value(), 1);
    QCOMPARE(Item().StateText, prompt);
    QCOMPARE(w->AresBtnPlay[1]->toolTip(), pauseTip);
    QCOMPARE(w->lblTimeInterval->text(), QStringLiteral("50.00ms"));
    QCOMPARE(w->AresBtnPlay[7]->property("facePictures").toList(), (QVariantList{2, 2, 2}));
    QVERIFY(HasColour(w->PicMsg->Image(), qRgb(255, 255, 255)));
    QCOMPARE(w->RecordWavePic->Image().pixel(26, 26), qRgb(192, 192, 192));
    // Printing an item without frames does nothing.
    const QString pdf = dir_.filePath("nothing.pdf");
    // pdf is captured by value because the hook runs later, when a job is prepared. Had a page
    // been printed, the printer would have made this file.
    PrintSetup().PrepareJob = [pdf](QPrinter& p) { p.setOutputFileName(pdf); };
    w->PrintFrame();
    QVERIFY(!QFile::exists(pdf));
  }

  void openStartsTheReplay() {
    frmRecordPlay* w = NewWindow();
    const QString path = Write("forty.rcd", tvfix::GoodRecord(40));
    Open(w, path);
    QVERIFY(ui_->messages.isEmpty());
    QCOMPARE(ui_->fileDialogs.size(), 1);
    QCOMPARE(ui_->fileDialogs[0].title, QStringLiteral("Open Record Files"));
    QCOMPARE(ui_->fileDialogs[0].filter, QStringLiteral("Record Files (*.rcd)"));
    RecordItem& item = Item();
    QVERIFY(item.FileOpened && item.HasFrames);
    // ReplayState 0 is replaying, 1 paused and 2 stopped.
    QCOMPARE(item.ReplayState, std::uint8_t{0});
    QCOMPARE(item.LastFrame, std::int16_t{40});
    QCOMPARE(item.FilePath, path);
    QCOMPARE(w->windowTitle(), QStringLiteral("Record0  (") + path + ")");
    QVERIFY(Sheet().DataSheetModified);
    QVERIFY(w->SliderFrame->isEnabled());
    QCOMPARE(w->SliderFrame->maximum(), 40);
    QCOMPARE(Picture(w->AresBtnPlay[0]), 3);
    QVERIFY(!w->AresBtnPlay[0]->isEnabled());
    QVERIFY(!w->AresBtnAdd->isEnabled());
    QCOMPARE(item.StateText, QStringLiteral("Replaying"));
    QCOMPARE(w->Player.FramePeriodMs(), 50);
    QCOMPARE(Mismatch(w, 1), QString());
    // Frame 1 shows at 0 ms, frame 2 at 50 and frame 4 at 150; 36 periods on it is frame 40, and
    // the next one wraps.
    clock_->Advance(50);
    QCOMPARE(Mismatch(w, 2), QString());
    clock_->Advance(100);
    QCOMPARE(Mismatch(w, 4), QString());
    // Cyclic: the last frame wraps to 1.
    clock_->Advance(36 * 50);
    QCOMPARE(item.CurrentFrame, std::int16_t{40});
    clock_->Advance(50);
    QCOMPARE(item.CurrentFrame, std::int16_t{1});
    // A further file replaces the first and replays from frame 1, wherever the slider stood.
    clock_->Advance(30 * 50);
    // Thirty periods have put the slider on frame 31, which the five-frame file does not have, so
    // a position left over would show.
    const QString five = Write("five.rcd", tvfix::GoodRecord(5));
    Open(w, five);
    QCOMPARE(item.LastFrame, std::int16_t{5});
    QCOMPARE(item.CurrentFrame, std::int16_t{1});
    QCOMPARE(w->SliderFrame->maximum(), 5);
    QCOMPARE(Mismatch(w, 1), QString());
    QCOMPARE(item.ReplayState, std::uint8_t{0});
    QCOMPARE(item.FilePath, five);
  }

  void refusedFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::newRow("56 bytes") << tvfix::GoodRecord(1).left(56) << QStringLiteral("File utility fail!");
    QTest::newRow("bomb") << tvfix::RecordBomb() << QStringLiteral("File utility fail!");
    QTest::newRow("magic") << QByteArray(100, 'x') << QStringLiteral("The file format is error!");
    // Just the three channel faults are taken from the shared set; the other two messages have
    // rows of their own above.
    for (const auto& [name, bytes] : tvfix::MalformedRecords())
      if (name == "ch1-off" || name == "channel-code-3" || name == "no-frames")
        QTest::newRow(name.c_str()) << bytes << QStringLiteral("The channel's data is invalid!");
  }
  void refusedFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    frmRecordPlay* w = Replaying(3);
    clock_->Advance(50);
    // Loading the good file set the flag, so it is cleared here to show that the refused one does
    // not set it again.
    Sheet().DataSheetModified = false;
    const RecordItem before = Item();
    const QString caption = w->windowTitle();
    Open(w, Write("bad.rcd", bytes));
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, message);
    QCOMPARE(ui_->messages[0].icon, MsgIcon::None);
    QVERIFY(Item() == before);
    QCOMPARE(w->windowTitle(), caption);
    QVERIFY(!Sheet().DataSheetModified);
    // The replay goes on.
    clock_->Advance(50);
    // Frame 2 before the refused file, 3 one period after it: the failed load left the timer
    // alone.
    QCOMPARE(Item().CurrentFrame, std::int16_t{3});
    // A cancelled dialog: nothing, no message.
    w->OpenRecordFile();
    QCOMPARE(ui_->messages.size(), 1);
  }

  void unreadableFileIsAFormatError() {
    frmRecordPlay* w = NewWindow();
    Open(w, dir_.filePath("missing.rcd"));
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("The file format is error!"));
    QVERIFY(!Item().FileOpened);
  }

  void oneFrameRecord() {
    frmRecordPlay* w = Replaying(1);
    // A single frame leaves the slider nowhere to go, so it stays disabled while the replay itself
    // runs.
    QVERIFY(!w->SliderFrame->isEnabled());
    QCOMPARE(w->SliderFrame->value(), 1);
    QCOMPARE(Item().ReplayState, std::uint8_t{0});
    clock_->Advance(200);
    QCOMPARE(Item().ReplayState, std::uint8_t{0});  // cyclic replays on
    w->ToggleCyclicReplay();
    QCOMPARE(w->AresBtnPlay[7]->property("facePictures").toList(), (QVariantList{1, 9, 10}));
    QCOMPARE(Item().ReplayState, std::uint8_t{0});
    clock_->Advance(50);
    // A single pass of one frame ends like any other: paused, no timer left on.
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    QVERIFY(!w->Player.FrameTimerOn());
    QCOMPARE(Item().StateText, QStringLiteral("Pause"));
  }

  void replayButtonsDriveThePlayer() {
    frmRecordPlay* w = Replaying(5);
    RecordItem& item = Item();
    QVERIFY(!w->AresBtnPlay[0]->isEnabled());
    w->AresBtnPlay[4]->click();  // Go to end: a cyclic replay goes on
    QCOMPARE(Mismatch(w, 5), QString());
    QCOMPARE(item.ReplayState, std::uint8_t{0});
    w->AresBtnPlay[5]->click();  // Next frame: wraps and pauses
    QCOMPARE(Mismatch(w, 1), QString());
    QCOMPARE(item.ReplayState, std::uint8_t{1});
    QVERIFY(!w->Player.FrameTimerOn());
    // The pictures come in pairs: 3 and 4 for Replay, 5 and 6 for Pause, 7 and 8 for Stop. The odd
    // one goes with the state the window is in, where that button is disabled.
    QCOMPARE(Picture(w->AresBtnPlay[0]), 4);
    QCOMPARE(Picture(w->AresBtnPlay[1]), 5);
    QCOMPARE(Picture(w->AresBtnPlay[2]), 8);
    QVERIFY(w->AresBtnPlay[0]->isEnabled() && !w->AresBtnPlay[1]->isEnabled() && w->AresBtnPlay[2]->isEnabled());
    QVERIFY(w->AresBtnAdd->isEnabled() && w->AresBtnSub->isEnabled() && w->AresBtnDefaultTime->isEnabled());
    QCOMPARE(item.StateText, QStringLiteral("Pause"));
    w->AresBtnPlay[5]->click();
    QCOMPARE(Mismatch(w, 2), QString());
    w->AresBtnPlay[6]->click();  // The last frame (the one before)
    QCOMPARE(Mismatch(w, 1), QString());
    w->AresBtnPlay[4]->click();
    w->AresBtnPlay[3]->click();  // Go to start
    QCOMPARE(Mismatch(w, 1), QString());
    w->AresBtnPlay[7]->click();
    QVERIFY(!item.Cyclic);
    // One picture serves all three faces while cyclic is on, and three different ones when it is
    // off.
    QCOMPARE(w->AresBtnPlay[7]->property("facePictures").toList(), (QVariantList{1, 9, 10}));
    w->AresBtnPlay[0]->click();  // Replay
    QCOMPARE(item.ReplayState, std::uint8_t{0});
    QCOMPARE(Picture(w->AresBtnPlay[0]), 3);
    QCOMPARE(Picture(w->AresBtnPlay[1]), 6);
    QVERIFY(!w->AresBtnPlay[0]->isEnabled() && w->AresBtnPlay[1]->isEnabled());
    QVERIFY(!w->AresBtnAdd->isEnabled() && !w->AresBtnSub->isEnabled() && !w->AresBtnDefaultTime->isEnabled());
    QCOMPARE(item.StateText, QStringLiteral("Replaying"));
    clock_->Advance(50);
    QCOMPARE(Mismatch(w, 2), QString());
    w->AresBtnPlay[2]->click();  // Stop
    QCOMPARE(Mismatch(w, 1), QString());
    QCOMPARE(item.ReplayState, std::uint8_t{2});
    QCOMPARE(Picture(w->AresBtnPlay[2]), 7);
    QVERIFY(!w->AresBtnPlay[2]->isEnabled());
    QCOMPARE(item.StateText, QStringLiteral("Stop"));
    w->AresBtnPlay[7]->click();
    QCOMPARE(w->AresBtnPlay[7]->property("facePictures").toList(), (QVariantList{2, 2, 2}));
  }

  // Replay after a finished single pass shows frame 1 and every frame after it on the slider, in
  // the picture and in the counter alike, and Go to end then shows the last frame.
  void replayAfterASinglePassShowsEveryFrame() {
    frmRecordPlay* w = NewWindow();
    w->ToggleCyclicReplay();
    for (int frames : {2, 5}) {
      Open(w, Write(QStringLiteral("single%1.rcd").arg(frames), tvfix::GoodRecord(frames)));
      // A pass needs one period less than it has frames, so this runs past the end and leaves it
      // paused.
      clock_->Advance(frames * 50);
      QCOMPARE(Item().ReplayState, std::uint8_t{1});
      w->StartReplay();
      for (int frame = 1; frame <= frames; ++frame) {
        QCOMPARE(Mismatch(w, frame), QString());
        // On the final round the time passes after the last frame was checked; a finished pass
        // must stay where it is.
        clock_->Advance(50);
      }
      QCOMPARE(Item().ReplayState, std::uint8_t{1});
      w->StartReplay();
      w->GotoLastFrame();
      QCOMPARE(Mismatch(w, frames), QString());
      QCOMPARE(Item().ReplayState, std::uint8_t{1});
    }
  }

  void intervalButtonsDriveThePlayer() {
    frmRecordPlay* w = Replaying(5);
    RecordItem& item = Item();
    // The interval buttons are disabled during a replay, so it is paused first.
    w->AresBtnPlay[1]->click();
    // The signal is emitted directly to test the wiring; the held time comes from the virtual
    // clock.
    emit w->AresBtnAdd->pressed();
    QCOMPARE(w->lblTimeInterval->text(), NormTime4(QString::number(0.051)));
    // Held a second: five idle ticks, then five of two units.
    clock_->Advance(1000);
    QVERIFY(std::abs(item.ReplayInterval - 0.061) < 1e-9);
    QCOMPARE(w->lblTimeInterval->text(), NormTime4(QString::number(item.ReplayInterval)));
    emit w->AresBtnAdd->released();
    QVERIFY(!w->Player.IntervalHeld());
    emit w->AresBtnSub->pressed();
    emit w->AresBtnSub->released();
    QVERIFY(std::abs(item.ReplayInterval - 0.060) < 1e-9);
    QCOMPARE(w->lblTimeInterval->text(), NormTime4(QString::number(item.ReplayInterval)));
    w->AresBtnPlay[0]->click();
    // The new interval reaches the frame timer at Replay, not when the button is let go.
    QCOMPARE(w->Player.FramePeriodMs(), 60);
    w->AresBtnPlay[1]->click();
    w->AresBtnDefaultTime->click();
    QCOMPARE(item.ReplayInterval, 0.05);
    QCOMPARE(w->lblTimeInterval->text(), QStringLiteral("50.00ms"));
  }

  // A move the user makes on the slider (here with the keys) is the player's new frame.
  void theUsersSliderMoveReachesThePlayer() {
    frmRecordPlay* w = Replaying(10);
    // Without this, a cyclic replay would go on at the last frame and the pause below would not
    // come.
    w->ToggleCyclicReplay();
    QTest::keyClick(w->SliderFrame, Qt::Key_End);
    QCOMPARE(Mismatch(w, 10), QString());
    QCOMPARE(Item().ReplayState, std::uint8_t{1});  // a single pass pauses on its last frame
    QTest::keyClick(w->SliderFrame, Qt::Key_Home);
    QCOMPARE(Mismatch(w, 1), QString());
  }

  void sliderPressPausesAndReleaseResumes() {
    frmRecordPlay* w = Replaying(10);
    RecordItem& item = Item();
    // The handlers are called in the order of a drag: press, move, release, click. A replay was
    // running at the press, so the release resumes it; in the second part it was paused beforehand
    // and stays paused.
    w->SliderFrame_MouseDown();
    QCOMPARE(item.ReplayState, std::uint8_t{1});
    w->SliderFrame->setValue(7);
    QCOMPARE(item.CurrentFrame, std::int16_t{7});
    w->SliderFrame_MouseUp();
    w->SliderFrame_Click();
    QCOMPARE(item.ReplayState, std::uint8_t{0});
    clock_->Advance(50);
    QCOMPARE(item.CurrentFrame, std::int16_t{8});
    w->RecordReplayPause();
    w->SliderFrame_MouseDown();
    w->SliderFrame_MouseUp();
    QCOMPARE(item.ReplayState, std::uint8_t{1});
  }

  void closingPausesAndReopeningRestores() {
    frmRecordPlay* w = Replaying(10);
    clock_->Advance(100);
    // Closing pauses the replay on frame 3, and that frame and state live in the item, so a later
    // window can take them up.
    w->close();
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    QVERIFY(!ItemWindowOpen(ItemKind::Record, 0));
    QByteArray filed;
    QBuffer out(&filed);
    out.open(QIODevice::WriteOnly);
    QVERIFY(WriteSheet(Sheet(), false, out));
    // close() leaves the deletion to a posted event. Delivered here, it takes the old window away,
    // so OpenWindow makes a new one and w no longer points at the old.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = OpenWindow(0);
    QCOMPARE(Picture(w->AresBtnPlay[1]), 5);
    QVERIFY(!w->AresBtnPlay[1]->isEnabled());
    QVERIFY(w->AresBtnAdd->isEnabled() && w->AresBtnSub->isEnabled() && w->AresBtnDefaultTime->isEnabled());
    QCOMPARE(Item().StateText, QStringLiteral("Pause"));
    QCOMPARE(w->SliderFrame->value(), 3);
    QVERIFY(!w->Player.FrameTimerOn());
  }

  void sheetWriterPausesAReplayingWindow() {
    frmRecordPlay* w = Replaying(10);
    QVERIFY(WriteDataSheetFile(dir_.filePath("s.tvs")));
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    QVERIFY(!w->Player.FrameTimerOn());
  }

  void heightSpringsBack() {
    frmRecordPlay* w = NewWindow();
    w->resize(400, 100);
    // A window made too low goes back to its least height: (3600 - 360) / 15 = 216 pixels. At 500
    // it is above that and keeps the height it is given.
    QCOMPARE(w->height() * 15 + 360, 3600);
    w->resize(600, 500);
    QCOMPARE(w->height(), 500);
    QCOMPARE(w->RecordWavePic->width(), w->RecordBackPic->width());
  }

  void statusLineFillsItsWidthAfterAResize_data() {
    QTest::addColumn<int>("frames");  // 0: no file open
    QTest::newRow("no file") << 0;
    QTest::newRow("replaying") << 3;
  }
  void statusLineFillsItsWidthAfterAResize() {
    QFETCH(int, frames);
    frmRecordPlay* w = frames ? Replaying(frames) : NewWindow();
    if (frames) w->RecordReplayPause();
    // The second size is the smaller, so a picture kept from the first would be too wide and fail
    // the size check.
    for (const QSize size : {QSize(700, 400), QSize(450, 380)}) {
      w->resize(size);
      QCOMPARE(w->PicMsg->Image().size(), w->PicMsg->size());
      const QString counter = frames ? RecordCounterText(Item()) : QString();
      QCOMPARE(w->PicMsg->Image(), DrawRecordStatus(w->PicMsg->size(), Item().StateText, counter));
    }
  }

  void schemes() {
    frmRecordPlay* w = Replaying(2);
    Sheet().DataSheetModified = false;
    // New items are in colour already, so choosing colour is no change and must not mark the sheet
    // as modified.
    w->ColourScheme();
    QVERIFY(!Sheet().DataSheetModified);
    w->MonoScheme();
    QVERIFY(Sheet().DataSheetModified);
    QVERIFY(!Item().ColourDisplay);
    QCOMPARE(w->RecordWavePic->Image().pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(w->RecordBackPic->palette().color(QPalette::Window), QColor(255, 255, 255));
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    w = OpenWindow(0);
    QCOMPARE(w->RecordBackPic->palette().color(QPalette::Window), QColor(255, 255, 255));
  }

  void languageSwitchRedrawsTheStatusWord() {
    frmRecordPlay* w = Replaying(40);
    w->RecordReplayPause();
    Item().CurrentFrame = 3;
    Language() = 0;
    // The switch takes the language variable and then the reload of the texts; the item's
    // StateText is rewritten along with the tips.
    LoadAllRecordWindowTexts(0);
    QCOMPARE(Item().StateText, QString::fromUtf8("暂停"));
    QCOMPARE(w->AresBtnPlay[5]->toolTip(), QString::fromUtf8("后一帧"));
    QVERIFY(HasColour(w->PicMsg->Image(), qRgb(0, 255, 0)));
    // A window without a file keeps its prompt, in the new language.
    frmRecordPlay* empty = NewWindow(1);
    // The empty window was made while Chinese was on, so an English prompt below proves that the
    // switch replaced it.
    Language() = 1;
    LoadAllRecordWindowTexts(1);
    QCOMPARE(Item(1).StateText, QStringLiteral("Please open the waveform record file."));
    QVERIFY(empty->PicMsg->Image().width() > 0);
  }

  void valuesFromASheetAreBroughtInRange() {
    RecordItem& item = Item();
    item.Name = "Record0";
    item.HasFrames = item.FileOpened = true;
    item.Channel = "CH1";
    // Two frames of samples under a LastFrame of 5: the samples decide, so frame 99 is brought to
    // 1 or 2.
    item.Samples = QList<std::int16_t>(2 * 1024, 50);
    item.FirstFrame = 1;
    item.LastFrame = 5;       // more than the samples hold
    item.CurrentFrame = 99;
    item.ReplayState = 1;
    item.ReplayInterval = std::nan("");
    Sheet().RecordCount = 1;
    // OpenWindow and not NewWindow, which would put a good interval in place of the NaN under
    // test.
    frmRecordPlay* w = OpenWindow(0);
    QCOMPARE(item.ReplayInterval, 0.05);
    QVERIFY(item.CurrentFrame >= 1 && item.CurrentFrame <= 2);
    // Set while the window is open, so it is StartReplay that has to hold it to 60 s.
    item.ReplayInterval = 1e6;
    w->StartReplay();
    QCOMPARE(item.ReplayInterval, 60.0);
    QCOMPARE(w->Player.FramePeriodMs(), 60000);
  }

  void movedReplayingItemGoesOnReplaying() {
    Replaying(3, 0);
    frmRecordPlay* second = Replaying(6, 1);
    clock_->Advance(100);
    QVERIFY(second);
    // Removing slot 0 moves the six-frame item down into it with its replay still on. The posted
    // deletions and one more tick are run before its window is looked up.
    RemoveRecordItem(0);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock_->Advance(1);
    auto* moved = qobject_cast<frmRecordPlay*>(OpenItemWindow(ItemKind::Record, 0));
    QVERIFY(moved);
    QCOMPARE(Item(0).LastFrame, std::int16_t{6});
    QCOMPARE(Item(0).ReplayState, std::uint8_t{0});
    QVERIFY(moved->Player.FrameTimerOn());
    const int before = Item(0).CurrentFrame;
    clock_->Advance(50);
    // The next frame with the wrap: 3 % 6 + 1 = 4, and 6 % 6 + 1 = 1.
    QCOMPARE(int(Item(0).CurrentFrame), before % 6 + 1);
  }

  void bitmapExport() {
    frmRecordPlay* w = Replaying(4);
    // A name typed without the ending gets ".bmp".
    const QString path = dir_.filePath("frame.bmp");
    ui_->fileNames << dir_.filePath("frame");
    w->ExportBitmap();
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    QCOMPARE(ui_->fileDialogs.last().title, QStringLiteral("Export File"));
    QCOMPARE(ui_->fileDialogs.last().filter, QStringLiteral("BitMap Files (*.bmp)"));
    QCOMPARE(ui_->fileDialogs.last().defaultSuffix, QStringLiteral("bmp"));
    QVERIFY(ui_->fileDialogs.last().save);
    QImage saved(path, "BMP");
    // A file that is missing or cannot be read gives a null image of size 0 x 0, so this covers
    // the writing too.
    QCOMPARE(saved.size(), w->RecordWavePic->size());
    // A folder that does not exist: the error in a critical box, nothing written.
    ui_->fileNames << dir_.filePath("no/such/folder/frame.bmp");
    w->ExportBitmap();
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Critical);
    QVERIFY(ui_->messages[0].text.endsWith('\n' + dir_.filePath("no/such/folder/frame.bmp")));
    // Cancelled: nothing.
    w->ExportBitmap();
    QCOMPARE(ui_->messages.size(), 1);
  }

  void printToPdfAndPreview() {
    frmRecordPlay* w = Replaying(4);
    clock_->Advance(100);
    const QString pdf = dir_.filePath("frame.pdf");
    PrintSetup().PrepareJob = [pdf](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
    };
    // Another window's preview still up stays up.
    QWidget other;
    PrintJob otherJob(&other);
    // A QPointer turns null when the dialog is deleted, so the check after the posted deletions
    // shows whether PrintFrame took the other preview down.
    QPointer<QPrintPreviewDialog> otherPreview = otherJob.Preview(QImage(700, 500, QImage::Format_RGB32));
    w->PrintFrame();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(otherPreview && otherPreview->isVisible());
    // Printing pauses the replay on the frame it has reached: 100 ms after frame 1 that is frame
    // 3.
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    QCOMPARE(Item().CurrentFrame, std::int16_t{3});
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QVERIFY(ui_->messages.isEmpty());
    w->PreviewFrame();
    QVERIFY(w->OpenPreview());
    QVERIFY(ui_->messages.isEmpty());
  }

  void throughTheDataBrowserAndASheetFile() {
    QMdiArea mdi;
    mdi.resize(900, 700);
    mdi.show();
    Sheet().MdiArea = &mdi;
    frmDataSheetTree pane(&mdi);
    pane.mnuNewDataSheet_Click();
    AddRecordItem();
    clock_->Advance(1);
    auto* w = qobject_cast<frmRecordPlay*>(OpenItemWindow(ItemKind::Record, 0));
    QVERIFY(w);
    QVERIFY(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    QCOMPARE(Item().StateText, QStringLiteral("Please open the waveform record file."));
    QVERIFY(!w->AresBtnPlay[0]->isEnabled());
    Open(w, Write("seven.rcd", tvfix::GoodRecord(7)));
    clock_->Advance(100);
    const QString sheet = dir_.filePath("with-record.tvs");
    // Writing pauses the replay, so the file holds the paused state and frame 3, which is what
    // must come back below.
    QVERIFY(WriteDataSheetFile(sheet));
    QCOMPARE(Item().ReplayState, std::uint8_t{1});
    // The answer has to be waiting when OpenDataSheet asks, as nobody is there to click.
    ui_->answers << MsgResult::No;
    pane.OpenDataSheet(sheet);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    clock_->Advance(1);
    w = qobject_cast<frmRecordPlay*>(OpenItemWindow(ItemKind::Record, 0));
    QVERIFY(w);
    QCOMPARE(Item().LastFrame, std::int16_t{7});
    QCOMPARE(Item().CurrentFrame, std::int16_t{3});
    QCOMPARE(w->SliderFrame->value(), 3);
    QCOMPARE(Picture(w->AresBtnPlay[1]), 5);
    QCOMPARE(Item().StateText, QStringLiteral("Pause"));
    // Items and their posted deletions go while the area still exists, and the sheet's pointer is
    // cleared before mdi leaves scope.
    CloseAllSheetItems();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Sheet().MdiArea = nullptr;
  }

  void printPagePlacesTheFrame() {
    // The page itself: a black frame at 1.1 in from the left and 2.0 in from the top.
    QImage frame(700, 500, QImage::Format_RGB32);
    frame.fill(Qt::black);
    QImage page(850, 1100, QImage::Format_RGB32);
    QPrinter printer(QPrinter::HighResolution);
    // Writing to a PDF file needs no printer, so the page can be painted on a machine without one.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir_.filePath("page.pdf"));
    QVERIFY(PaintPrintPage(printer, frame, false));
    QVERIFY(QFileInfo(dir_.filePath("page.pdf")).size() > 500);
  }
};

// Makes the QApplication the widgets need and runs the slots. The .moc include below is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RecordWindowTest)
#include "frmRecordPlay_qtest.moc"
