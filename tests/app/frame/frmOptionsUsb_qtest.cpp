// The Options dialog's USB device list as the USB access library beside the program counts the
// instruments: the simulated instrument's USB side is one device, "0"; a kept index beyond the
// list falls back to 0.
#include <QComboBox>
#include <QPushButton>
#include <QtTest>
#include <unistd.h>

#include <filesystem>

#include "Instrument.h"
#include "UsbServer.h"
#include "frame/ProgramSettings.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "frame/frmOptions.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"

using namespace tv;

class frmOptionsUsbTest : public QObject {
  Q_OBJECT

  tvemu::Instrument instrument_;
  std::unique_ptr<tvemu::UsbServer> server_;
  std::unique_ptr<test::TempSettings> settings_;

 private slots:
  void initTestCase() {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("tv-frame-usb-" + std::to_string(::getpid()) + ".sock")).string();
    server_ = tvemu::StartUsbServer(instrument_, path);
    QVERIFY(server_);
    qputenv("VEXALUSB_EMULATOR", QByteArray::fromStdString(path));  // before the library's first use
    if (qEnvironmentVariableIsSet("TV_USB_HARDWARE")) QSKIP("real instruments attached");
  }

  void deviceListFromTheLibrary() {
    settings_ = test::FreshFrame();
    QCOMPARE(UsbDeviceCount(), 1);
    Link().UsbDeviceIndex = 2;
    frmOptions d;
    QCOMPARE(d.DeviceCombo->count(), 1);
    QCOMPARE(d.DeviceCombo->currentText(), QStringLiteral("0"));
    QCOMPARE(Link().UsbDeviceIndex, 0);
    d.cmdOK->click();
    QCOMPARE(Link().UsbDeviceIndex, 0);
    server_.reset();  // the instrument leaves: the next opening finds none
    frmOptions again;
    QCOMPARE(again.DeviceCombo->currentText(), QStringLiteral("No Device"));
  }
};

QTEST_MAIN(frmOptionsUsbTest)
#include "frmOptionsUsb_qtest.moc"
