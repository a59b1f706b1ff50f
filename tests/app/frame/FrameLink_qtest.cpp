// The main window against the simulated instrument on a pseudo-terminal: the automatic connection
// at start-up lights the lamp, Options OK while connected tells the new baud rate and then
// unlocks the keys, and closing while connected writes the settings before it unlocks the keys.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/DialogRunner.h"
#include "core/ProgramClock.h"
#include "frame/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "frame/frmMain.h"
#include "frame/frmOptions.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"

using namespace tv;

class FrameLinkTest : public QObject {
  Q_OBJECT

  tvemu::Instrument instrument_;
  std::unique_ptr<tvemu::PtyServer> server_;
  std::unique_ptr<test::TempSettings> settings_;
  VirtualClock clock_;
  std::unique_ptr<ScopedClock> clockScope_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> uiScope_;

  // The commands the instrument has read, once it has read at least `n` (the emulator serves
  // from the event loop; a real second at most).
  QStringList Commands(size_t n = 0) {
    RealClock().WaitUntil([&] { return instrument_.Log().size() >= n; }, 10);
    QStringList out;
    for (const std::string& c : instrument_.Commands()) out << QString::fromStdString(c);
    return out;
  }

  // The settings a user keeps for an instrument on serial port 1.
  // A main window that connected at start-up; the instrument's log starts empty after it.
  void StartConnected(frmMain& w) {
    StoreRs232Settings(true);
    w.Load();
    w.show();
    instrument_.ClearLog();
  }

  void StoreRs232Settings(bool startupCheck) {
    SaveSetting(kIoSection, "COM1_Device", QString::fromStdString(server_->Path()));
    SaveSetting(kIoSection, "ScopeIOType", "2");
    SaveSetting(kIoSection, "COM_Port", "1");
    SaveSetting(kGeneralSection, "StartupCheckHardware", BoolToSetting(startupCheck));
  }

 private slots:
  void initTestCase() {
    std::string error;
    server_ = tvemu::PtyServer::Start(instrument_, &error);
    QVERIFY2(server_, error.c_str());
  }
  void cleanupTestCase() { server_.reset(); }

  void init() {
    settings_ = test::FreshFrame();
    clockScope_ = std::make_unique<ScopedClock>(clock_);
    ui_ = ScriptedUi{};
    uiScope_ = std::make_unique<ScopedUi>(ui_);
    instrument_.Execute(":KEY:LOCK DISABLE");
    instrument_.ClearLog();
  }
  void cleanup() {
    uiScope_.reset();
    clockScope_.reset();
    test::ResetFrameState();
    settings_.reset();
  }

  void startUpConnectsAndLightsTheLamp() {
    StoreRs232Settings(true);
    frmMain w;
    w.Load();  // the connection runs inside the load, before the window shows
    QVERIFY(Link().Connected);
    QVERIFY(instrument_.KeysLocked());
    const QStringList sent = Commands(2);
    QVERIFY(sent.size() >= 2);
    QCOMPARE(sent[0], QStringLiteral(":KEY:LOCK ENABLE"));
    QCOMPARE(sent[1], QStringLiteral("*IDN?"));
    w.show();
    QVERIFY(w.picLED_ON->isVisible() && !w.picLED_OFF->isVisible());
    QVERIFY(ui_.messages.isEmpty());
  }

  void startUpWithoutTheOptionStaysDisconnected() {
    StoreRs232Settings(false);
    frmMain w;
    w.Load();
    w.show();
    QVERIFY(!Link().Connected);
    QVERIFY(Commands(1).isEmpty());
    QVERIFY(!w.picLED_ON->isVisible() && w.picLED_OFF->isVisible());
  }

  void optionsOkWhileConnected_data() {
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QStringList>("sent");
    QTest::newRow("new rate") << "19200" << QStringList({":RS232:BAUD 19200", ":KEY:LOCK DISABLE"});
    QTest::newRow("same rate") << "9600" << QStringList({":KEY:LOCK DISABLE"});
  }
  void optionsOkWhileConnected() {
    QFETCH(QString, baud);
    QFETCH(QStringList, sent);
    frmMain w;
    StartConnected(w);
    QVERIFY(Link().Connected);
    ScopedDialogRunner runner([&](QDialog& dialog) {
      auto& d = dynamic_cast<frmOptions&>(dialog);
      d.BaudCombo->setCurrentText(baud);
      d.cmdOK->click();
      return d.result();
    });
    w.mnuToolsOptions->trigger();
    QCOMPARE(Commands(sent.size()), sent);
    QVERIFY(!Link().Connected);
    QVERIFY(!instrument_.KeysLocked());
    QCOMPARE(Link().BaudRate, baud);
    QVERIFY(!w.picLED_ON->isVisible() && w.picLED_OFF->isVisible());
  }

  // Closing while connected: the settings first, then the keys are unlocked. Settings that cannot
  // be written and a user who stays keep the keys locked and the program open.
  void closeWhileConnected() {
    {
      frmMain w;
      StartConnected(w);
      QVERIFY(Link().Connected);
      const QByteArray good = qgetenv("TELLOVANCE_CONFIG_DIR");
      QTemporaryDir dir;
      QFile blocker(dir.filePath("file"));
      QVERIFY(blocker.open(QIODevice::WriteOnly));
      blocker.close();
      qputenv("TELLOVANCE_CONFIG_DIR", QFile::encodeName(dir.filePath("file/sub")));
      ui_.answers = {MsgResult::No};
      QVERIFY(!w.close());
      QVERIFY(Commands(1).isEmpty());
      QVERIFY(instrument_.KeysLocked());
      qputenv("TELLOVANCE_CONFIG_DIR", good);
      Link().BaudRate = "4800";
      QVERIFY(w.close());
    }
    QCOMPARE(Commands(1), QStringList({":KEY:LOCK DISABLE"}));
    QVERIFY(!instrument_.KeysLocked());
    QSettings ini(settings_->File(), QSettings::IniFormat);
    QCOMPARE(ini.value("IO Settings_VQ4400E/BaudRate").toString(), QStringLiteral("4800"));
  }
};

QTEST_MAIN(FrameLinkTest)
#include "FrameLink_qtest.moc"
