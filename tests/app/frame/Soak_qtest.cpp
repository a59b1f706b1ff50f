// The program at work as a user leaves it running, against the emulator program on the real clock
// with the link thread:
// over USB the Virtual Panel mirrors the screen, over RS-232 the Virtual Keyboard is open, a Measure
// window refreshes automatically every second, and a key of the panel is pressed every few seconds.
// No message box comes, every load ends whole, the item's values follow the keys, and the
// instrument's log holds every query of every load and every key, in order. Over RS-232 the run
// is made once more with the instrument leaving one measurement query unanswered once a minute
// (once, halfway, in a run shorter than two minutes): each ends its load with one box, and nothing
// else fails. The soak ends with the main window's close asked during a load, which waits for the
// load and ends with the unlock. It runs TV_SOAK_SECONDS (12 by default; the long soak sets it to
// 1200).
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <set>

#include "EmulatorSocketBus.h"
#include "Vexalusb.h"
#include "core/DialogRunner.h"
#include "core/FrameState.h"
#include "core/SettingsStore.h"
#include "link/LinkThread.h"
#include "link/VQ4400Cmd.h"
#include "measure/RefreshCycle.h"
#include "measure/RefreshWindow.h"
#include "panel/VirtualPanel.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "sheet/frmDataSheetTree.h"
#include "support/EmulatorProcess.h"
#include "support/ProgramWindows.h"
#include "support/SettleWindows.h"
#include "support/UsbStandIn.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferRunner.h"

using namespace tv;

class SoakTest : public QObject {
  Q_OBJECT

  static int Seconds() {
    bool ok = false;
    const int s = qEnvironmentVariableIntValue("TV_SOAK_SECONDS", &ok);
    return ok && s > 0 ? s : 12;
  }

  // The loads in the instrument's log: each begins with the trigger status and asks the 18
  // measurements of its channel. Counts {loads, loads with all 18 measurements}.
  static std::pair<int, int> Loads(const QStringList& log) {
    int loads = 0, whole = 0, measures = -1;
    const auto close = [&] {
      if (measures >= 0) whole += measures == 18 ? 1 : 0;
    };
    for (const QString& c : log) {
      if (c == QLatin1String(":TRIGGER:STATUS?")) {
        close();
        ++loads;
        measures = 0;
      } else if (c.startsWith(QLatin1String(":MEASURE:")) && c.contains(u'?') && measures >= 0) {
        ++measures;
      }
    }
    close();
    return {loads, whole};
  }

  // The keys of the volts per division in the instrument's log, in order.
  static QStringList Keys(const QStringList& log) {
    QStringList keys;
    for (const QString& c : log)
      if (c.startsWith(QLatin1String(":KEY:V_SCALE_"))) keys << c;
    return keys;
  }

 private slots:
  // The link thread runs as in the program.
  void initTestCase() {
    QVERIFY(!qEnvironmentVariable("TV_BINARY_DIR").isEmpty());
    StartLinkThread();
  }
  void cleanupTestCase() { StopLinkThread(); }

  void theProgramKeepsWorking_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<bool>("unanswered");  // a query left unanswered once a minute
    QTest::newRow("USB, mirror and Measure") << false << false;
    QTest::newRow("RS-232, Virtual Keyboard and Measure") << true << false;
    QTest::newRow("RS-232, a reply left unanswered once a minute") << true << true;
  }
  void theProgramKeepsWorking() {
    QFETCH(bool, serial);
    QFETCH(bool, unanswered);
    tvtest::ProgramWindows program;
    tvtest::EmulatorProcess emulator;
    QVERIFY(!emulator.Start().isEmpty());
    if (serial) {
      SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"), emulator.Pty());
      Link().ComPort = 1;
      Link().ScopeIOType = 2;
    } else {
      std::vector<std::unique_ptr<vexalusb::Bus>> buses;
      buses.push_back(std::make_unique<vexalusb::EmulatorSocketBus>(emulator.UsbSocket().toStdString()));
      vexalusb::Driver().SetBuses(std::move(buses));
      Link().ScopeIOType = 0;
    }
    program.main.mnuToolsConnect->trigger();
    QTRY_VERIFY(Link().Connected);
    Frame().Settings.RefreshType = QStringLiteral("Auto");
    Frame().Settings.RefreshInterval = 1000;

    auto* browser = program.main.findChild<frmDataSheetTree*>();
    QVERIFY(browser);
    browser->mnuAddNewMeasure->trigger();
    QVERIFY(tvtest::SettleItemWindows());
    const int slot = Sheet().Count(ItemKind::Measure) - 1;
    auto* measure = dynamic_cast<RefreshWindow*>(OpenItemWindow(ItemKind::Measure, slot));
    QVERIFY(measure);
    // The panel is modal, as the program shows it: the soak runs while it is up.
    std::set<QString> states;  // the item's values and settings line, as loads left them
    QString last;
    int changes = 0;  // times the item's values or settings line changed from one look to the next
    int presses = 0;
    QStringList pressed;  // the keys' commands, as clicked
    // A measurement query goes unanswered at every period's end within the run.
    const qint64 faultPeriod = unanswered ? std::min<qint64>(60000, Seconds() * 500LL) : 0;
    int faults = 0;
    bool soaked = false;
    ScopedDialogRunner runner([&](QDialog& panel) {
      panel.show();
      auto* up = panel.findChild<QAbstractButton*>("VK_V_Inc");
      auto* down = panel.findChild<QAbstractButton*>("VK_V_Dec");
      if (!up || !down) return int(QDialog::Rejected);
      measure->cmdRefresh->click();
      QElapsedTimer run;
      run.start();
      qint64 nextPress = 2500;
      qint64 nextFault = faultPeriod;
      // Ends early at a box that no unanswered query explains.
      while (run.elapsed() < Seconds() * 1000LL && program.ui.messages.size() <= faults) {
        QTest::qWait(50);
        const MeasureItem& item = Sheet().MeasureItems[static_cast<size_t>(slot)];
        if (item.HasData) {
          QString state = item.SettingLine;
          for (const auto& v : item.Values) state += u'|' + v.Value;
          states.insert(state);
          if (state != last) {
            changes += last.isEmpty() ? 0 : 1;
            last = state;
          }
        }
        if (run.elapsed() >= nextPress) {
          // Two up, two down: the volts per division move within their steps.
          const bool rising = presses++ % 4 < 2;
          pressed << QStringLiteral(":KEY:V_SCALE_%1").arg(rising ? u"INC" : u"DEC");
          (rising ? up : down)->click();
          nextPress += 5000;
        }
        if (faultPeriod > 0 && run.elapsed() >= nextFault && nextFault < Seconds() * 1000LL) {
          // The next load's first measurement: the log then shows that load short of its 18.
          faults += emulator.Control("fault no-reply@:MEASURE:VPP?#1") ? 1 : 0;
          nextFault += faultPeriod;
        }
      }
      // The last query left unanswered ends its load too.
      (void)QTest::qWaitFor([&] { return program.ui.messages.size() >= faults; }, 30000);
      soaked = Refreshes().Flags.MeasureAutoRefresh;
      measure->cmdRefresh->click();  // ends the automatic refresh
      (void)QTest::qWaitFor([] { return !Refreshes().Flags.MeasureAutoRefresh && !Transfer().TransferRunning; }, 20000);
      return int(QDialog::Rejected);
    });
    OpenVirtualPanel();
    QVERIFY(soaked);
    QTRY_VERIFY_WITH_TIMEOUT(!Refreshes().Flags.MeasureAutoRefresh && !Transfer().TransferRunning, 20000);
    QTRY_VERIFY(!JobsPending());
    const QStringList log = emulator.Commands();
    if (qEnvironmentVariableIsSet("TV_SOAK_LOG")) qInfo("%s", qPrintable(log.join(u'\n')));
    const auto [loads, whole] = Loads(log);
    int frames = 0;
    for (const QString& c : log) frames += c == QLatin1String(":LCD:DATA?") ? 1 : 0;
    const QStringList keys = Keys(log);
    qInfo("soak %s: %d s, %d loads (%d with all 18 measurements), %d changes of the item over %d distinct states, "
          "%d key presses (%d in the log), %d screen reads, %d commands in the instrument's log, %d message boxes, "
          "%d queries left unanswered",
          serial ? "RS-232" : "USB", Seconds(), loads, whole, changes, int(states.size()), presses, int(keys.size()),
          frames, int(log.size()), int(program.ui.messages.size()), faults);
    // One box for each unanswered query, the time-out of its load, and no other.
    QCOMPARE(int(program.ui.messages.size()), faults);
    for (const MessageRequest& box : std::as_const(program.ui.messages)) {
      const QString query = QRegularExpression(QStringLiteral("\"(:MEASURE:[^\"]+)\"")).match(box.text).captured(1);
      QCOMPARE(box.text, NoReplyText(query));
    }
    QVERIFY(!unanswered || faults >= 1);
    QVERIFY(Link().Connected);
    // A load every few seconds (each of its 18 queries pauses, longest over RS-232), then the
    // second's wait; every load asked all its measurements but those whose query went unanswered.
    QVERIFY(loads >= Seconds() / 8);
    QCOMPARE(whole, loads - faults);
    // Every key clicked reached the instrument once, in order, between the loads.
    QCOMPARE(keys, pressed);
    // The mirror kept reading the screen: a frame is a job of its own, between the loads, which hold
    // the link whole for their 18 queries.
    if (!serial) QVERIFY(frames >= Seconds() / 2);
    // The values kept following the keys: the settings line changes with the volts per division
    // (seen when whole loads came between the presses).
    if (presses >= 2 && whole > presses) QVERIFY(states.size() >= 2 && changes >= presses / 2);

    // The soak ends with the main window's close, asked during a load: refused with the transfer's
    // notice, and once the load is over the program closes, the unlock the link's last command.
    program.ui.messages.clear();
    program.ui.answers << MsgResult::No;  // the Data Sheet holds the new item: not saved
    measure->cmdRefresh->click();
    QTRY_VERIFY_WITH_TIMEOUT(Transfer().TransferRunning, 10000);
    program.main.close();
    QVERIFY(program.main.isVisible());
    measure->cmdRefresh->click();  // no load after this one
    QTRY_VERIFY_WITH_TIMEOUT(!Transfer().TransferRunning, 20000);
    program.main.close();
    QTRY_VERIFY_WITH_TIMEOUT(!program.main.isVisible(), 20000);
    QVERIFY(!JobsPending());
    QCOMPARE(int(program.ui.messages.size()), 2);
    QCOMPARE(program.ui.messages[0].text, Strings().MessageTexts[MsgTransferRunning]);
    const QStringList closing = emulator.Commands();
    QVERIFY(!closing.isEmpty());
    QCOMPARE(closing.last(), QStringLiteral(":KEY:LOCK DISABLE"));
    emulator.Stop();
    vexalusb::Driver().RefreshBuses();
    tvtest::UseOnlyTestInstruments();
  }
};

QTEST_MAIN(SoakTest)
#include "Soak_qtest.moc"
