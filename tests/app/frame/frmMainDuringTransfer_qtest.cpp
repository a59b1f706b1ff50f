// The main window while a transfer runs, against the simulated instrument on both links: Exit,
// New, Open, the recent files, Options and About are refused, in the language in force, before any
// dialog opens, and the transfer goes on; once it is over Exit ends the program, although another
// window is still up, and the instrument's last command gives its keys back. The desktop logging
// out is refused alike.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/DialogRunner.h"
#include "core/ProgramClock.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "frame/Main.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

class frmMainDuringTransferTest : public QObject {
  Q_OBJECT

  tvemu::Instrument instrument_;
  std::unique_ptr<tvemu::PtyServer> server_;
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
  std::unique_ptr<test::TempSettings> settings_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> uiScope_;

  // The instrument on a pseudo-terminal, or on USB with its transfers on the driver's worker.
  bool Connect(bool serial) {
    if (serial) {
      std::string error;
      server_ = tvemu::PtyServer::Start(instrument_, &error);
      if (!server_) return false;
      tvtest::UseSerialLink(*server_);
    } else {
      tvtest::UseOnlyTestInstruments();
      plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_, true);
      Link().ScopeIOType = 0;
    }
    ConnectScope();
    return Link().Connected;
  }

 private slots:
  void init() {
    tvtest::StartEnglishLink();
    settings_ = test::FreshFrame();
    Transfer() = TransferState{};
    ui_ = ScriptedUi{};
    uiScope_ = std::make_unique<ScopedUi>(ui_);
  }
  void cleanup() {
    uiScope_.reset();
    plugged_.reset();
    server_.reset();
    test::ResetFrameState();
    settings_.reset();
  }

  void exitWaitsForTheTransferThenEndsTheProgram_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<int>("language");
    QTest::newRow("RS-232, English") << true << 1;
    QTest::newRow("USB, Chinese") << false << 0;
  }
  void exitWaitsForTheTransferThenEndsTheProgram() {
    QFETCH(bool, serial);
    QFETCH(int, language);
    QVERIFY(Connect(serial));
    Language() = language;
    LoadMessages(language);
    QStringList calls;
    test::RecordHooks(calls);
    frmMain w;
    w.show();
    QStringList dialogs;
    ScopedDialogRunner runner([&](QDialog& d) {
      dialogs << QString::fromLatin1(d.metaObject()->className());
      return int(QDialog::Rejected);
    });
    QWidget stray;  // a window of the program that stays up
    stray.show();
    instrument_.ClearLog();

    bool stayedOpen = false;
    SetTransferOperation(TransferKind::MeasureCh1, [&] {
      // The user asks for all of these while the instrument is slow to answer.
      QTimer::singleShot(0, [&] {
        for (QAction* a : {w.mnuFileExit, w.mnuFileNew, w.mnuFileOpen, w.mnuFileRecentSheet[0], w.mnuFileRecentCtrl[0],
                           w.mnuToolsOptions, w.mnuHelpAbout})
          a->trigger();
        stayedOpen = w.isVisible();
      });
      instrument_.AddFault({tvemu::Fault::LateReply, 300, ":TRIGGER:STATUS?", 1});
      QString reply;
      const LinkResult asked = QueryReply(QStringLiteral(":TRIGGER:STATUS?"), reply);
      return asked ? TransferResult{} : TransferFailure(asked, QStringLiteral("no status"));
    });
    TransferStatus status = TransferStatus::Refused;
    QTimer::singleShot(0, [&] {
      status = RunTransfer(TransferKind::MeasureCh1).status();
      SetTransferOperation(TransferKind::MeasureCh1, {});
      w.mnuFileExit->trigger();
    });
    QTimer watchdog;  // a program that outlives its main window would run on
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    watchdog.start(60000);
    QCOMPARE(RunMainLoop(), 0);

    QCOMPARE(status, TransferStatus::Succeeded);
    QVERIFY(stayedOpen);
    QVERIFY(!w.isVisible());
    QVERIFY(stray.isVisible());
    QVERIFY(dialogs.isEmpty());
    QVERIFY(calls.isEmpty());
    QCOMPARE(ui_.messages.size(), 7);
    for (const MessageRequest& m : ui_.messages) QCOMPARE(m.text, MessageTextOf(language, MsgTransferRunning));
    // The instrument has read everything once its keys are free.
    RealClock().WaitUntil([&] { return !instrument_.KeysLocked(); }, 20);
    QVERIFY(!instrument_.KeysLocked());
    const std::vector<std::string> commands = instrument_.Commands();
    QCOMPARE(QString::fromStdString(commands.back()), QStringLiteral(":KEY:LOCK DISABLE"));
    QCOMPARE(std::count(commands.begin(), commands.end(), ":KEY:LOCK DISABLE"), 1);
  }

  // A close asked while a job runs (a command's pause) happens once it and the unlock after it are over.
  void aCloseDuringAJobWaitsForIt() {
    QVERIFY(Connect(false));
    frmMain w;
    w.show();
    instrument_.ClearLog();
    bool refusedFirst = false;
    QTimer::singleShot(0, [&] { refusedFirst = !w.close(); });
    QueueJob(nullptr, [] { SendCommand(QStringLiteral(":STOP")); });
    QVERIFY(refusedFirst);
    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(instrument_.Commands(), (std::vector<std::string>{":STOP", ":KEY:LOCK DISABLE"}));
    QVERIFY(ui_.messages.isEmpty());
  }

  // The desktop logging out: refused while a transfer runs (the user told when at hand);
  // otherwise the program may end without its window closing, and still unlocks the keys once.
  void loggingOutWaitsForTheTransfer() {
    QVERIFY(Connect(false));
    frmMain w;
    w.show();
    instrument_.ClearLog();
    Transfer().TransferRunning = true;
    QVERIFY(!w.EndSession(true));
    QVERIFY(!w.EndSession(false));
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, MessageTextOf(1, MsgTransferRunning));
    Transfer().TransferRunning = false;
    QVERIFY(w.EndSession(false));
    QVERIFY(w.isVisible());
    w.Quitting();
    w.Quitting();
    QVERIFY(w.close());
    QCOMPARE(instrument_.Commands(), std::vector<std::string>{":KEY:LOCK DISABLE"});
  }
};

QTEST_MAIN(frmMainDuringTransferTest)
#include "frmMainDuringTransfer_qtest.moc"
