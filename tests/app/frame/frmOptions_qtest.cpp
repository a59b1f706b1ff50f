// The Options dialog: what it shows from the held settings, what OK takes over, the tabs.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "core/DialogRunner.h"
#include "frame/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "frame/frmMain.h"
#include "frame/frmOptions.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"

using namespace tv;

// Sets the process-wide Frame() and Link() values, builds frmOptions dialogs over them and checks
// what the widgets show and what OK or Cancel leaves behind. The dialog reads those values while
// it is being constructed, so each test writes them first. init lays down fresh settings before
// every test function and data row, and cleanup drops them afterwards. Most tests build the dialog
// directly, while okTakesTheValuesOver opens it through the main window's menu action, with a
// ScopedDialogRunner callback playing the user.
class frmOptionsTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;

 private slots:
  void init() {
    settings_ = test::FreshFrame();
  }
  void cleanup() { settings_.reset(); }

  void loadShowsTheHeldSettings() {
    Frame().Settings.StartupLoadSheet = true;
    Frame().Settings.RefreshType = "Auto";
    Frame().Settings.RefreshInterval = 5000;
    Link().ScopeIOType = 2;
    Link().ComPort = 3;
    Link().BaudRate = "19200";
    Link().GpibAddress = 12;
    Link().UsbDeviceIndex = 2;
    // Port 3 gets a stored device path; COM1 has none set here and shows /dev/ttyS0 below.
    SaveSetting(kIoSection, "COM3_Device", "/dev/pts/7");
    frmOptions d;
    QCOMPARE(d.objectName(), QStringLiteral("frmOptions"));
    QVERIFY(!d.HardwareCheck->isChecked() && d.SheetStartLoadChk->isChecked() && !d.CtrlStartLoadChk->isChecked());
    QVERIFY(d.PortSelectOption2->isChecked());
    QCOMPARE(d.PortCombo->count(), 16);
    QCOMPARE(d.PortCombo->itemText(15), QStringLiteral("COM16"));
    QCOMPARE(d.PortCombo->currentText(), QStringLiteral("COM3"));
    QCOMPARE(d.lblPortDevice->text(), QStringLiteral("/dev/pts/7"));
    // The label follows the selection at once, without OK. Index 0 is COM1, as list indexes run
    // one below port numbers.
    d.PortCombo->setCurrentIndex(0);
    QCOMPARE(d.lblPortDevice->text(), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(d.BaudCombo->count(), 6);
    QCOMPARE(d.BaudCombo->currentText(), QStringLiteral("19200"));
    QCOMPARE(d.GPIB_AddrCombo->count(), 31);
    QCOMPARE(d.GPIB_AddrCombo->currentText(), QStringLiteral("12"));
    // isEnabledTo ignores the state of the page itself. Pages that are not current can be
    // disabled, so plain isEnabled() could be false here even with "Auto" chosen.
    QVERIFY(d.OptRefreshType1->isChecked() && d.IntervalCombo->isEnabledTo(d.picOptions[1]));
    // The held interval is a thousand times the shown one: 5000 / 1000 = 5.
    QCOMPARE(d.IntervalCombo->currentText(), QStringLiteral("5"));
    // No USB library beside the test program: no instrument, and the index becomes 0.
    QCOMPARE(d.DeviceCombo->count(), 1);
    QCOMPARE(d.DeviceCombo->currentText(), QStringLiteral("No Device"));
    QCOMPARE(Link().UsbDeviceIndex, 0);
    QCOMPARE(d.tbsOptions->currentIndex(), 0);
    QStringList tabs;
    for (int i = 0; i < d.tbsOptions->count(); ++i) tabs << d.tbsOptions->tabText(i);
    QCOMPARE(tabs, QStringList({"General", "Refresh", "Communication Setting"}));
    // Object names carry the index in brackets, and findChild returns null if one is renamed.
    QVERIFY(d.findChild<QRadioButton*>("OptRefreshType(1)") && d.findChild<QWidget*>("picOptions(2)"));
  }

  void loadEdgeCases_data() {
    QTest::addColumn<int>("comPort");
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("shownPort");
    QTest::addColumn<QString>("shownInterval");
    QTest::addColumn<QString>("shownBaud");
    QTest::addColumn<QString>("device");
    // Ports run from 1 to 16, so 0 and 17 test both sides of the range, and both fall back to
    // COM1.
    QTest::newRow("port 0") << 0 << 1000 << "9600" << 1 << "COM1" << "1" << "9600" << "No Device";
    QTest::newRow("port 17") << 17 << 20000 << "300" << 1 << "COM1" << "20" << "300" << "No Device";
    // Port 16 is the last valid one. 1500 and 1200 match no list entry, so both combos stay blank;
    // language 0 selects the Chinese text.
    QTest::newRow("odd values") << 16 << 1500 << "1200" << 0 << "COM16" << "" << "" << "无设备";
  }
  void loadEdgeCases() {
    QFETCH(int, comPort);
    QFETCH(int, interval);
    QFETCH(QString, baud);
    QFETCH(int, language);
    QFETCH(QString, shownPort);
    QFETCH(QString, shownInterval);
    QFETCH(QString, shownBaud);
    QFETCH(QString, device);
    Language() = language;
    Link().ComPort = comPort;
    Link().BaudRate = baud;
    Frame().Settings.RefreshInterval = interval;
    Frame().Settings.RefreshType = "Single";
    {
      frmOptions d;
      QCOMPARE(d.PortCombo->currentText(), shownPort);
      QCOMPARE(d.IntervalCombo->currentText(), shownInterval);
      QVERIFY(!d.IntervalCombo->isEnabledTo(d.picOptions[1]));
      QCOMPARE(d.BaudCombo->currentText(), shownBaud);
      QCOMPARE(d.DeviceCombo->currentText(), device);
      d.cmdCancel->click();
    }
    // The out-of-range port is mended in memory even when the dialog is cancelled.
    QCOMPARE(Link().ComPort, shownPort.mid(3).toInt());
    // OK keeps what the lists could not show.
    frmOptions d;
    // In the "odd values" row both combos are blank here, so copying their text back would lose
    // 1500 and "1200".
    d.cmdOK->click();
    QCOMPARE(Link().BaudRate, baud);
    QCOMPARE(Frame().Settings.RefreshInterval, interval);
  }

  // OK while not connected takes every value over and sends nothing.
  void okTakesTheValuesOver() {
    frmMain owner;
    // Starts as true so that the check inside the callback proves that opening the dialog clears
    // it.
    Frame().DialogOK = true;
    ScopedDialogRunner runner([](QDialog& dialog) {
      auto& d = dynamic_cast<frmOptions&>(dialog);
      // QVERIFY contains a bare return, which cannot compile in a callback that returns a value,
      // hence the inner void lambda. A failure leaves only that lambda, and the clicks below still
      // run.
      [&] { QVERIFY(!Frame().DialogOK); }();
      d.HardwareCheck->setChecked(true);
      d.CtrlStartLoadChk->setChecked(true);
      d.PortSelectOption2->setChecked(true);
      // Index 4 is COM5, so ComPort becomes 5; the GPIB list starts at address 0, so index 30 is
      // address 30.
      d.PortCombo->setCurrentIndex(4);
      d.BaudCombo->setCurrentText("38400");
      d.GPIB_AddrCombo->setCurrentIndex(30);
      d.OptRefreshType1->setChecked(true);
      d.IntervalCombo->setCurrentText("10");
      d.OptRefreshType0->setChecked(true);  // "Single": the interval is still taken over
      d.cmdOK->click();
      return d.result();
    });
    owner.mnuToolsOptions->trigger();
    QVERIFY(Frame().DialogOK);
    const ProgramSettings& s = Frame().Settings;
    QVERIFY(s.StartupCheckHardware && !s.StartupLoadSheet && s.StartupLoadCtrl);
    QCOMPARE(s.RefreshType, QStringLiteral("Single"));
    QCOMPARE(s.RefreshInterval, 10000);
    QCOMPARE(Link().ScopeIOType, 2);
    QCOMPARE(Link().ComPort, 5);
    QCOMPARE(Link().BaudRate, QStringLiteral("38400"));
    QCOMPARE(Link().GpibAddress, 30);
    QCOMPARE(Link().UsbDeviceIndex, 0);
    QVERIFY(!Link().Connected);

    // Cancel changes nothing.
    ScopedDialogRunner cancel([](QDialog& dialog) {
      auto& d = dynamic_cast<frmOptions&>(dialog);
      d.PortSelectOption0->setChecked(true);
      d.cmdCancel->click();
      return d.result();
    });
    owner.mnuToolsOptions->trigger();
    // The first run left the flag true, so a cancelled run must end with it false.
    QVERIFY(!Frame().DialogOK);
    QCOMPARE(Link().ScopeIOType, 2);
  }

  void tabsStepWithCtrlTab() {
    frmOptions d;
    d.show();
    d.activateWindow();
    // Keyboard focus needs an active window, so this wait comes before setFocus.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.BaudCombo->setFocus();
    // From tab 0, three steps forward give 1, 2 and then wrap to 0.
    const QList<int> expected = {1, 2, 0};
    for (int want : expected) {
      QTest::keyClick(d.BaudCombo, Qt::Key_Tab, Qt::ControlModifier);
      QCOMPARE(d.tbsOptions->currentIndex(), want);
      for (int i = 0; i < 3; ++i) QCOMPARE(d.picOptions[i]->isEnabled(), i == want);
    }
    // Qt reports Shift+Tab as Key_Backtab. Stepping back from tab 0 wraps to 2.
    QTest::keyClick(d.BaudCombo, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(d.tbsOptions->currentIndex(), 2);
    d.OptRefreshType1->setChecked(true);
    QVERIFY(d.IntervalCombo->isEnabledTo(d.picOptions[1]));
    d.OptRefreshType0->setChecked(true);
    QVERIFY(!d.IntervalCombo->isEnabledTo(d.picOptions[1]));
  }
};

QTEST_MAIN(frmOptionsTest)
#include "frmOptions_qtest.moc"
