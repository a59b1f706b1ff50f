// The "Progress" window, the view of a run: its caption in both languages, its bar following the
// runner's progress, its place kept between runs, a close refused while the run is on, hidden for
// a waveform read, and the Data Browser's refusals while a transfer runs.
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "Instrument.h"
#include "core/ProgramClock.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "transfer/frmPrgress.h"

using namespace tv;

// Qt Test runs every slot on one object of this class, so the members live on from test to test
// and init() has to reset what a test may have changed. The tests share a pattern: RunWith puts a
// lambda in place of the transfer's own work, the lambda notes what it sees while the window is
// up, and the checks follow once the run is over. Starting values are chosen to fail the check if
// the lambda never ran.
class frmPrgressTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<tv::test::TempSettings> settings_;
  tvemu::Instrument instrument_;
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
  // Lets a run's pauses pass without real waiting. A test that depends on QTimer or painting has
  // to switch to the real clock.
  VirtualClock clock_{0};
  ScriptedUi ui_;

  // Runs a measurement whose operation is `during` (called while the window is up).
  TransferStatus RunWith(TransferKind kind, const std::function<void()>& during) {
    // The lambda holds `during` by reference, which works because RunTransfer returns only when
    // the run has ended. It reports success whatever `during` did.
    SetTransferOperation(kind, [&] {
      during();
      return TransferResult{};
    });
    const TransferStatus s = RunTransfer(kind, 0).status();
    // Takes the operation out again; left in place, it would refer to a `during` that no longer
    // exists.
    SetTransferOperation(kind, {});
    return s;
  }

 private slots:
  // The clock, the message sink and the plugged instrument have to be in place before
  // ConnectScope(), which looks for the instrument at once. A failed QVERIFY here makes Qt Test
  // skip the test body.
  void init() {
    tvtest::StartEnglishLink();
    settings_ = tv::test::FreshFrame();
    tv::test::ResetSheetState();
    Transfer() = TransferState{};
    SetClock(&clock_);
    SetUi(&ui_);
    ui_.messages.clear();
    tvtest::UseOnlyTestInstruments();
    Link().ScopeIOType = 0;
    plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_);
    ConnectScope();
    QVERIFY(Link().Connected);
  }
  // The global UI and clock pointers are set back to null so that nothing keeps using this
  // object's members between tests.
  void cleanup() {
    plugged_.reset();
    tvtest::ResetLink();
    SetUi(nullptr);
    SetClock(nullptr);
    settings_.reset();
  }

  void captionInBothLanguages_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("measure zh") << 0 << 1 << QStringLiteral("测量数据下载中...");
    QTest::newRow("measure en") << 1 << 2 << QStringLiteral("Measure Data Loading...");
    QTest::newRow("wave data zh") << 0 << 5 << QStringLiteral("波形数据的数据下载中...");
    QTest::newRow("wave data en") << 1 << 3 << QStringLiteral("Wave Data Data Loading...");
    QTest::newRow("upload zh") << 0 << 22 << QStringLiteral("数据上传中...");
    QTest::newRow("download en") << 1 << 23 << QStringLiteral("Data Downloading...");
    // Language 7 has no caption of its own, so the window keeps the plain "Progress".
    QTest::newRow("no language") << 7 << 1 << QStringLiteral("Progress");
  }
  void captionInBothLanguages() {
    QFETCH(int, language);
    QFETCH(int, kind);
    QFETCH(QString, caption);
    Language() = language;
    QString seen;
    bool visible = false;
    float bar = -1;
    // A QVERIFY that fails inside the lambda leaves only the lambda: the failure is recorded, but
    // the run still goes to its end.
    QCOMPARE(RunWith(static_cast<TransferKind>(kind),
                     [&] {
                       QWidget* w = TransferWindow();
                       QVERIFY(w);
                       seen = w->windowTitle();
                       visible = w->isVisible();
                       bar = static_cast<float>(TransferBar());
                       QVERIFY(Transfer().TransferRunning);
                       QVERIFY(!Transfer().TransferDone);
                     }),
             TransferStatus::Succeeded);
    QCOMPARE(seen, caption);
    QVERIFY(visible);
    QCOMPARE(bar, kind >= 3 && kind <= 5 ? 1.0f : 0.0f);  // the Wave Data window starts the bar at 1
    QVERIFY(Transfer().TransferDone);
    QVERIFY(!Transfer().TransferRunning);
    Language() = 1;
  }

  // The bar shows the runner's value rounded; a value the runner refuses leaves it as it is.
  void barFollowsTheRunnersProgress() {
    QList<int> shown;
    RunWith(TransferKind::MeasureCh1, [&] {
      const auto* bar = TransferWindow()->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
      QVERIFY(bar);
      shown << bar->value();
      // 42.6 rounds to 43, 140 is refused and leaves 43 standing, and 99.4 rounds to 99.
      for (double v : {42.6, 140.0, 99.4}) {
        SetTransferBar(v);
        shown << bar->value();
      }
    });
    QCOMPARE(shown, (QList<int>{0, 43, 43, 99}));
  }

  // A long pause inside the run (on the real clock) leaves the window painting: a value set by a
  // timer meanwhile reaches the screen before the pause is over.
  void keepsPaintingThroughALongPause() {
    // Null selects the real clock; the timers below need real time to pass. init() installs the
    // virtual one again for the next test.
    SetClock(nullptr);
    struct PaintCounter : QObject {
      int paints = 0;
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        // False passes the event on, so the bar still paints itself while being counted.
        return false;
      }
    } counter;
    bool pausing = false;
    int paintsBefore = -1, paintsDuring = -1, shownDuring = -1;
    RunWith(TransferKind::MeasureCh1, [&] {
      QPointer<QProgressBar> bar = TransferWindow()->findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
      QVERIFY(bar);
      bar->installEventFilter(&counter);
      QTimer::singleShot(100, &counter, [] { SetTransferBar(50); });
      // Fires 300 ms after the value was set and 200 ms before the pause ends, leaving time for a
      // repaint. If it fires outside the pause, or the bar is gone, the values stay at -1 and the
      // checks fail. `counter` is the context object, so a timer still pending dies with it.
      QTimer::singleShot(400, &counter, [&, bar] {
        if (!pausing || !bar) return;
        shownDuring = bar->value();
        paintsDuring = counter.paints;
      });
      // Taken last before the pause, so that paints from the window's opening don't count.
      paintsBefore = counter.paints;
      pausing = true;
      Clock().Sleep(600);
      pausing = false;
    });
    QCOMPARE(shownDuring, 50);
    QVERIFY2(paintsDuring > paintsBefore, "the bar was not repainted during the pause");
  }

  void closeIsRefusedDuringTheRun() {
    bool closed = true;
    QPointer<QWidget> window;
    RunWith(TransferKind::MeasureCh1, [&] {
      window = TransferWindow();
      closed = window->close();
    });
    QVERIFY(!closed);
    // deleteLater() only posts an event, and no event loop runs here to deliver it; this call
    // carries out the deletion now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(window.isNull());  // gone after the run
  }

  void positionIsKeptBetweenRuns() {
    QPoint first;
    RunWith(TransferKind::MeasureCh1, [&] {
      first = TransferWindow()->pos();
      TransferWindow()->move(40, 30);
    });
    // The store counts 15 units to a pixel: 500 and 800 become pixel 33 and 53 by integer
    // division, and the move to 40, 30 is saved as 600 and 450.
    QCOMPARE(first, QPoint(500 / 15, 800 / 15));
    QCOMPARE(GetSetting(QStringLiteral("Settings_VQ4400E"), QStringLiteral("ProgressLeft")), QStringLiteral("600"));
    QCOMPARE(GetSetting(QStringLiteral("Settings_VQ4400E"), QStringLiteral("ProgressTop")), QStringLiteral("450"));
    QPoint second;
    RunWith(TransferKind::MeasureCh1, [&] { second = TransferWindow()->pos(); });
    QCOMPARE(second, QPoint(40, 30));
  }

  // Whatever the store holds, the window comes up whole on the available screen area.
  void storedPlaceLandsOnTheScreen_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QTest::newRow("a little off the top left") << "-4000" << "-600";
    // The last pixel of the screen in stored units: for a width of 800, 800 * 15 - 15 = 11985,
    // which is pixel 799. Only the window's corner would show there, so it must be moved inwards.
    QTest::newRow("at the right and bottom edges")
        << QString::number(screen.width() * 15 - 15) << QString::number(screen.height() * 15 - 15);
    QTest::newRow("nonsense") << "1e30" << "abc";
  }
  void storedPlaceLandsOnTheScreen() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    SaveSetting(QStringLiteral("Settings_VQ4400E"), QStringLiteral("ProgressLeft"), left);
    SaveSetting(QStringLiteral("Settings_VQ4400E"), QStringLiteral("ProgressTop"), top);
    QRect placed;
    // Position and size are read during the run, since the window is deleted after it.
    RunWith(TransferKind::MeasureCh1, [&] { placed = QRect(TransferWindow()->pos(), TransferWindow()->size()); });
    // The available area can be smaller than the full geometry the rows are built from, as panels
    // and docks are left out.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
  }

  void placementFromStoredTexts_data() {
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::newRow("as saved") << "1500" << "900" << 1500 << 900;
    QTest::newRow("beyond the screen") << "99999" << "16000" << 400 << 600;
    QTest::newRow("a little off the edges") << "-4000" << "-600" << -4000 << -600;
    // A little further out than the row before, and both values are replaced by 400 and 600
    // instead of being kept.
    QTest::newRow("far off the edges") << "-4600" << "-700" << 400 << 600;
    // The fallbacks differ for text that is no number: left becomes 400, but top becomes 0.
    QTest::newRow("not numbers") << "left" << "top" << 400 << 0;
    // 40000 is more than a signed 16-bit number holds (32767), and top becomes 0 rather than the
    // 600 given for 16000, which is merely below the screen.
    QTest::newRow("top beyond 16 bits") << "0" << "40000" << 0 << 0;
  }
  void placementFromStoredTexts() {
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(int, x);
    QFETCH(int, y);
    // Called directly with a screen of 20000 by 15000 units, so the results don't depend on the
    // machine's display.
    const ProgressPosition p = ProgressPlacement(left, top, 20000, 15000);
    QCOMPARE(p.left, x);
    QCOMPARE(p.top, y);
  }

  void aWaveformReadKeepsTheRunnerHidden() {
    bool visible = true;
    Sheet().WaveItems[0].FetchCh1 = true;
    // The window still exists during such a run; it is just not shown.
    RunWith(TransferKind::WaveformRead, [&] { visible = TransferWindow()->isVisible(); });
    QVERIFY(!visible);
  }

  void browserRefusesRemoveAndOpenDuringATransfer() {
    Language() = 1;
    frmDataSheetTree browser;
    browser.Form_Load();
    AddWaveItem();
    QCOMPARE(Sheet().WaveCount, 1);
    QTreeWidgetItem* node = ItemTreeNode(ItemKind::Wave, 0);
    QVERIFY(node);
    // Gives Remove a valid target, so that the running transfer is the only reason left for
    // refusing it.
    browser.DataSheetTree->setCurrentItem(node);
    const QString name = Sheet().DataSheetName;
    RunWith(TransferKind::MeasureCh1, [&] {
      browser.mnuRemove_Click();
      browser.OpenDataSheet(QStringLiteral("/nonexistent/sheet.tvs"));
      browser.mnuOpenDataSheet_Click();
      browser.mnuNewDataSheet_Click();
    });
    QCOMPARE(Sheet().WaveCount, 1);
    QCOMPARE(Sheet().DataSheetName, name);
    // One message for each of the four commands. That no file dialog was asked for shows that Open
    // is refused before the user has to choose a file.
    QCOMPARE(ui_.messages.size(), 4);
    QVERIFY(ui_.messages[0].text.startsWith(QStringLiteral("A transfer with the oscilloscope is running")));
    QVERIFY(ui_.fileDialogs.isEmpty());
    // Afterwards the same command works.
    browser.DataSheetTree->setCurrentItem(ItemTreeNode(ItemKind::Wave, 0));
    browser.mnuRemove_Click();
    QCOMPARE(Sheet().WaveCount, 0);
  }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the slots to be found.
QTEST_MAIN(frmPrgressTest)
#include "frmPrgress_qtest.moc"
