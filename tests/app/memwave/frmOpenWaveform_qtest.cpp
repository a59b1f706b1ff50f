// The Memory Wave window in both languages: opening fixtures through the file dialog, refusing
// malformed and unreadable files without losing the record on show, a cancel, a truncated file,
// Reset, and an item that arrives loaded (as from a Data Sheet) drawn on its first tick.
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "core/UiService.h"
#include "fixtures/WaveformFixtures.h"
#include "link/SystemData.h"
#include "memwave/WaveformFile.h"
#include "memwave/frmOpenWaveform.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/ZoomedPicture.h"

using namespace tv;

// Drives the window through its buttons on memory wave item 0, with a scripted user interface that
// answers the file dialog and records the messages. The record under test lives in the sheet, not
// in the window, so a test can snapshot or change it directly and then look at the caption and
// picture. Around each test row init renews the sheet and the script, and cleanup destroys the
// window before the script is taken away. Open has to come before Choose, which clicks a button of
// the window that Open stored.
class frmOpenWaveformTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  QTemporaryDir dir_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;
  // Becomes null by itself when the window is destroyed, so cleanup cannot delete it a second
  // time.
  QPointer<frmOpenWaveform> w_;

  // A failure ends the program through qFatal, because QVERIFY returns without a value and does
  // not compile in a function that returns a path. WriteOnly truncates, so writing good.wfm again
  // in a later row leaves no old bytes behind. The file is closed when f goes out of scope, before
  // the caller hands the path to the window.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write fixture");
    return path;
  }
  MemoryWaveItem& Item() { return Sheet().MemoryWaveItems[0]; }
  // Makes the window for item 0 and waits until its first tick is over, so that tests start from a
  // settled picture. The language and messages are set first, as the window's texts depend on
  // them. Returns null if the window has another type or the tick has not come after 500 waits;
  // the callers turn that into a failure with QVERIFY.
  frmOpenWaveform* Open(int language) {
    Language() = language;
    LoadMessages(language);
    // As adding the item leaves it.
    Sheet().MemoryWaveItems[0].Name = QStringLiteral("Memory Wave0");
    Sheet().MemoryWaveItems[0].ColourDisplay = Sheet().MemoryWaveItems[0].GridOn = true;
    QWidget* w = ItemWindow(ItemKind::MemoryWave, 0);
    SetItemTag(w, 0);
    w->setWindowTitle(ItemCaption(ItemKind::MemoryWave, 0));
    ApplyItemWindowTexts(ItemKind::MemoryWave, 0);
    w_ = qobject_cast<frmOpenWaveform*>(w);
    if (!w_) return nullptr;
    // qWait runs the event loop, without which the pending tick could not arrive.
    for (int i = 0; i < 500 && w_->FirstTickPending(); ++i) QTest::qWait(1);
    return w_->FirstTickPending() ? nullptr : w_.data();
  }
  // The answer has to be scripted before the click, since the dialog is asked during it. An empty
  // path stands for a cancelled dialog.
  void Choose(const QString& path) {
    ui_.fileNames = {path};
    w_->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
  }
  QImage Picture() { return w_->Screen()->Image(); }

 private slots:
  // Runs before every data row, not just once per test. The script is replaced before it is
  // installed, so messages and file dialogs counted in a row are that row's own.
  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    InstallMemoryWaveWindows();
    ui_ = ScriptedUi();
    scoped_ = std::make_unique<ScopedUi>(ui_);
  }
  // The window goes first, while the scripted interface is still there to take anything it might
  // show on closing. Language 1 undoes the rows that ran in Chinese.
  void cleanup() {
    if (w_) w_->close();
    delete w_;
    scoped_.reset();
    Sheet().MakeItemWindow = {};
    Language() = 1;
  }

  void opensAFixtureInBothLanguages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("Chinese") << 0 << QStringLiteral("打开波形文件");
    QTest::newRow("English") << 1 << QStringLiteral("Open Waveform Files");
  }
  void opensAFixtureInBothLanguages() {
    QFETCH(int, language);
    QFETCH(QString, title);
    QVERIFY(Open(language));
    QCOMPARE(w_->findChild<QWidget*>(QStringLiteral("Frame1"))->property("title").toString(),
             language == 0 ? QStringLiteral("打开") : QStringLiteral("Open"));
    QCOMPARE(Picture().size(), QSize(700, 500));  // 200 %
    tvfix::WfmFields fields;
    fields.ch2On = 1;
    fields.laOn = 1;
    const QString path = Write(QStringLiteral("good.wfm"), tvfix::WriteWfm(fields));
    // Cleared so that the check after loading proves the load itself set the flag.
    Sheet().DataSheetModified = false;
    Choose(path);
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QCOMPARE(ui_.fileDialogs[0].title, title);
    QVERIFY(ui_.fileDialogs[0].filter.contains(QStringLiteral("*.wfm")));
    QVERIFY(ui_.messages.isEmpty());
    QVERIFY(Item().FileLoaded);
    QVERIFY(Sheet().DataSheetModified);
    QCOMPARE(w_->windowTitle(), QStringLiteral("Memory Wave0  (") + path + QLatin1Char(')'));
    const SystemData sd = DecodeSystemData(Item().SystemData);
    QVERIFY(sd.ScreenFirst <= sd.ScreenLast);
    // The traces are on the picture: the CH1 colour inside the graticule.
    const QImage image = Picture();
    // Both loops stop at the first opaque yellow pixel. The range starts well inside the 700 x 500
    // picture, which keeps anything drawn near its border from passing as a trace.
    bool yellow = false;
    for (int x = 60; x < 640 && !yellow; ++x)
      for (int y = 60; y < 440 && !yellow; ++y) yellow = image.pixel(x, y) == 0xFFFFFF00u;
    QVERIFY(yellow);
  }

  void badFilesKeepTheRecordOnShow_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void badFilesKeepTheRecordOnShow() {
    QFETCH(int, language);
    QVERIFY(Open(language));
    tvfix::WfmFields fields;
    const QString good = Write(QStringLiteral("good.wfm"), tvfix::WriteWfm(fields));
    Choose(good);
    // A copy, not a reference: the refused files below must leave the live item equal to it in
    // every compared field.
    const MemoryWaveItem before = Item();
    const QString caption = w_->windowTitle();
    const QImage picture = Picture();
    const QString formatError = MessageTextOf(language, MsgFileFormatError);
    for (const auto& [name, bytes] : tvfix::MalformedWfmFiles()) {
      // Without this the count of 1 would hold only for the first malformed file.
      ui_.messages.clear();
      Choose(Write(name + QStringLiteral(".wfm"), bytes));
      QCOMPARE(ui_.messages.size(), 1);
      QCOMPARE(ui_.messages[0].text, formatError);
      // Names the fixture on failure, as all the malformed files share one data row.
      QVERIFY2(Item() == before, qPrintable(name));
      QCOMPARE(w_->windowTitle(), caption);
      QCOMPARE(Picture(), picture);
    }
    ui_.messages.clear();
    // This path was never written, so opening fails before there are any contents to judge, and
    // the message differs from the format error above.
    Choose(dir_.filePath(QStringLiteral("missing.wfm")));
    QCOMPARE(ui_.messages.size(), 1);
    // The table's words, then the system's own text.
    QCOMPARE(ui_.messages[0].text, MessageTextOf(language, MsgFileUtilityFail) + QLatin1Char('\n') +
                                       MessageTextOf(language, MsgSystemReports) + QStringLiteral("No such file or directory"));
    QVERIFY(Item() == before);
    // A cancel changes nothing and says nothing.
    ui_.messages.clear();
    Choose(QString());
    QVERIFY(ui_.messages.isEmpty());
    QVERIFY(Item() == before);
    QVERIFY(Item().FileLoaded);
  }

  // The warning says what the missing samples read as: 0 in the current form, 25 in the older
  // one, whose samples are raised by 25.
  void truncatedFileOpensWithAWarning_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("older");
    QTest::addColumn<QString>("text");
    QTest::newRow("current, English") << 1 << false
        << QStringLiteral("The file is shorter than its header says: 40 bytes of waveform data are missing, and "
                          "their samples read as 0.");
    QTest::newRow("older, English") << 1 << true
        << QStringLiteral("The file is shorter than its header says: 40 bytes of waveform data are missing, and "
                          "their samples read as 25.");
    QTest::newRow("current, Chinese") << 0 << false
                                      << QStringLiteral("文件不完整：缺少 40 字节的波形数据，这些采样点按 0 读取。");
    QTest::newRow("older, Chinese") << 0 << true
                                    << QStringLiteral("文件不完整：缺少 40 字节的波形数据，这些采样点按 25 读取。");
  }
  void truncatedFileOpensWithAWarning() {
    QFETCH(int, language);
    QFETCH(bool, older);
    QFETCH(QString, text);
    QVERIFY(Open(language));
    tvfix::WfmFields fields;
    fields.older = older;
    QByteArray bytes = tvfix::WriteWfm(fields);
    // Only the data shrinks; the header still promises the full length, so exactly 40 bytes are
    // missing at the end.
    bytes.chop(40);
    Choose(Write(QStringLiteral("cut.wfm"), bytes));
    QVERIFY(Item().FileLoaded);
    // The last CH1 point lies in the part cut off, so it holds the fill value: 0, or 25 when the
    // samples are raised.
    QCOMPARE(Item().Ch1Samples[Item().PointCount - 1], older ? 25 : 0);
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, text);
  }

  void resetRestoresTheFileSettings() {
    QVERIFY(Open(1));
    tvfix::WfmFields fields;
    Choose(Write(QStringLiteral("good.wfm"), tvfix::WriteWfm(fields)));
    // Taken after the load, so it holds the settings that came from the file.
    const MemoryWaveItem loaded = Item();
    // Changes made behind the window's back, to values Reset has to put back.
    Item().Delay = 5e-6;
    Item().Ch1VoltDiv = 2;
    w_->State().Zoom = 1.5;
    // Called by name because the button is looked up as a plain QWidget, which has no click of its
    // own.
    QMetaObject::invokeMethod(w_->findChild<QWidget*>(QStringLiteral("Reset")), "click");
    QCOMPARE(Item().Delay, loaded.Delay);
    QCOMPARE(Item().Ch1VoltDiv, loaded.Ch1VoltDiv);
    QCOMPARE(Item().Ch1ScreenData, loaded.Ch1ScreenData);
    // The zoom belongs to the window's state rather than the record, so Reset leaves it at 1.5.
    QCOMPARE(w_->State().Zoom, 1.5);
  }

  void loadedItemGetsItsScreenOnTheFirstTick() {
    // As a Data Sheet read leaves it: the record with its samples, no screen buffers.
    tvfix::WfmFields fields;
    const QByteArray bytes = tvfix::WriteWfm(fields);
    // The span only views the buffer of bytes, which therefore has to outlive the parse.
    WaveformParse parse = ParseWaveformFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())));
    // Has to hold before the record is dereferenced and moved out below.
    QVERIFY(parse.record);
    TakeOverWaveformFile(Item(), std::move(*parse.record), QStringLiteral("/x.wfm"));
    // All zero now, so a nonzero value after the first tick can only come from drawing.
    Item().Ch1ScreenData.fill(0);
    SystemData sd;
    sd.Ch1Shown = 1;
    Item().SystemData = EncodeSystemData(sd);
    // Cleared before the window opens: drawing an item that is already loaded must not count as a
    // change to the sheet.
    Sheet().DataSheetModified = false;
    QVERIFY(Open(0));
    QVERIFY(!Sheet().DataSheetModified);
    QVERIFY(ItemWindowOpen(ItemKind::MemoryWave, 0));
    const SystemData now = DecodeSystemData(Item().SystemData);
    QCOMPARE(now.ScreenLast, std::int16_t(274));  // 10 us of record on a 12 us screen
    // One nonzero value is enough, since the buffer was zeroed before the window opened.
    bool drawn = false;
    for (std::int16_t v : Item().Ch1ScreenData) drawn = drawn || v != 0;
    QVERIFY(drawn);
  }
};

QTEST_MAIN(frmOpenWaveformTest)
#include "frmOpenWaveform_qtest.moc"
