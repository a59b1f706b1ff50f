// The program settings: defaults of an empty store, the text forms written, a text that does not
// convert leaving the held value, and the main window's place in twips.
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QSettings>
#include <QtTest>

#include "frame/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "frame/frmMain.h"
#include "support/FrameFixture.h"

using namespace tv;

// Checks how the settings travel between an INI store, the values held in Frame().Settings and
// Link(), and the main window. Tests of stored texts write them with a QSettings of their own,
// then call LoadProgramSettings or frmMain::Load and compare what is held. Three cases are kept
// apart: a missing key gives its default, a text that converts gives its value, and another text
// leaves the held value. The held values are global, so init resets them before every test and
// data row, and some tests reset them again midway.
class ProgramSettingsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { test::ResetFrameState(); }

  void emptyStoreGivesEveryDefault() {
    test::TempSettings temp;
    // Set to something other than 0, so the check below proves that loading writes the value and
    // does not just leave it alone.
    Link().UsbDeviceIndex = 3;
    const PlaceRead read = LoadProgramSettings();
    const ProgramSettings& s = Frame().Settings;
    QCOMPARE(s.StartupCheckHardware, false);
    QCOMPARE(s.StartupLoadSheet, false);
    QCOMPARE(s.StartupLoadCtrl, false);
    QCOMPARE(Link().ScopeIOType, 0);
    QCOMPARE(Link().ComPort, 1);
    QCOMPARE(Link().BaudRate, QStringLiteral("9600"));
    QCOMPARE(Link().GpibAddress, 7);
    QCOMPARE(Link().UsbDeviceIndex, 0);  // never stored: 0 at every start
    QCOMPARE(s.RefreshType, QStringLiteral("Single"));
    QCOMPARE(s.RefreshInterval, 1000);
    // The flags are true for defaults too: they say that a usable number was found, not that the
    // key was stored.
    QVERIFY(read.left && read.top && read.width && read.height);
    QCOMPARE(s.Place.MainLeft, 1000.0f);
    QCOMPARE(s.Place.MainTop, 1000.0f);
    QCOMPARE(s.Place.MainWidth, 6500.0f);
    QCOMPARE(s.Place.MainHeight, 6500.0f);
  }

  void savedTextsAndRoundTrip() {
    test::TempSettings temp;
    ProgramSettings& s = Frame().Settings;
    s.StartupCheckHardware = true;
    s.StartupLoadSheet = false;
    s.StartupLoadCtrl = true;
    s.RefreshType = QStringLiteral("Auto");
    s.RefreshInterval = 20000;
    Link().ScopeIOType = 2;
    Link().ComPort = 16;
    Link().BaudRate = QStringLiteral("38400");
    Link().GpibAddress = 30;
    // The place comes in as an argument, while the other values are taken from Frame().Settings
    // and Link().
    SaveProgramSettings(MainWindowPlace{150, 300, 9000, 7500});
    // Writes pending changes to the file, which the separate QSettings below reads.
    QVERIFY(SyncSettings());

    QSettings ini(temp.File(), QSettings::IniFormat);
    const QList<std::pair<QString, QString>> expected = {
        {"General_VQ4400E/StartupCheckHardware", "True"}, {"General_VQ4400E/StartupLoadSheet", "False"},
        {"General_VQ4400E/StartupLoadCtrl", "True"},       {"IO Settings_VQ4400E/ScopeIOType", "2"},
        {"IO Settings_VQ4400E/COM_Port", "16"},            {"IO Settings_VQ4400E/BaudRate", "38400"},
        {"IO Settings_VQ4400E/GPIB_Addr", "30"},           {"Refresh_VQ4400E/Refresh Type", "Auto"},
        {"Refresh_VQ4400E/Refresh Interval", "20000"},     {"Settings_VQ4400E/MainLeft", "150"},
        {"Settings_VQ4400E/MainTop", "300"},               {"Settings_VQ4400E/MainWidth", "9000"},
        {"Settings_VQ4400E/MainHeight", "7500"}};
    // Compared as text, so the exact spelling counts: "True" and not "true", "150" and not
    // "150.0".
    for (const auto& [key, text] : expected) QCOMPARE(ini.value(key).toString(), text);

    // Without this reset the checks below would pass on the values assigned above, even if loading
    // read nothing.
    test::ResetFrameState();
    LoadProgramSettings();
    QCOMPARE(Frame().Settings.StartupCheckHardware, true);
    QCOMPARE(Frame().Settings.StartupLoadCtrl, true);
    QCOMPARE(Frame().Settings.RefreshType, QStringLiteral("Auto"));
    QCOMPARE(Frame().Settings.RefreshInterval, 20000);
    QCOMPARE(Link().ScopeIOType, 2);
    QCOMPARE(Link().ComPort, 16);
    QCOMPARE(Link().BaudRate, QStringLiteral("38400"));
    QCOMPARE(Link().GpibAddress, 30);
    QCOMPARE(Frame().Settings.Place.MainWidth, 9000.0f);
  }

  // A stored text that does not convert leaves the value held before, and the keys after it are
  // still read.
  void unconvertibleTextLeavesHeldValue_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("COM_Port") << "IO Settings_VQ4400E/COM_Port" << "abc";
    QTest::newRow("ScopeIOType") << "IO Settings_VQ4400E/ScopeIOType" << "abc";
    // Reading only the leading digit would give 7, which is also the default; the held 9 tells
    // both from a value left alone.
    QTest::newRow("GPIB_Addr") << "IO Settings_VQ4400E/GPIB_Addr" << "7x";
    // An empty text is not a missing key: the held 123 stays, where a missing key would give 1000.
    QTest::newRow("Refresh Interval") << "Refresh_VQ4400E/Refresh Interval" << "";
    QTest::newRow("StartupCheckHardware") << "General_VQ4400E/StartupCheckHardware" << "yes";
    QTest::newRow("MainLeft") << "Settings_VQ4400E/MainLeft" << "left";
    // All digits, but above the largest 32-bit int, 2147483647, so it counts as not converting.
    QTest::newRow("COM_Port too large") << "IO Settings_VQ4400E/COM_Port" << "99999999999";
  }
  void unconvertibleTextLeavesHeldValue() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    test::TempSettings temp;
    {
      // The inner block destroys this QSettings, which writes the texts to the file before the
      // load below.
      QSettings ini(temp.File(), QSettings::IniFormat);
      ini.setValue(key, text);
      ini.setValue("IO Settings_VQ4400E/BaudRate", "4800");  // a later key, still read
      ini.setValue("Settings_VQ4400E/MainHeight", "3000");
    }
    // Each held value differs from its key's default, 5 against 1 for ComPort, so "left alone" and
    // "default taken" cannot be confused.
    Link().ComPort = 5;
    Link().ScopeIOType = 2;
    Link().GpibAddress = 9;
    Frame().Settings.RefreshInterval = 123;
    Frame().Settings.StartupCheckHardware = true;
    Frame().Settings.Place.MainLeft = 77;
    const PlaceRead read = LoadProgramSettings();
    // Every row checks all the values: in the COM_Port rows the 5 stays, and in the others the key
    // is missing and gives 1.
    QCOMPARE(Link().ComPort, key.endsWith("COM_Port") ? 5 : 1);
    QCOMPARE(Link().ScopeIOType, key.endsWith("ScopeIOType") ? 2 : 0);
    QCOMPARE(Link().GpibAddress, key.endsWith("GPIB_Addr") ? 9 : 7);
    QCOMPARE(Frame().Settings.RefreshInterval, key.endsWith("Refresh Interval") ? 123 : 1000);
    QCOMPARE(Frame().Settings.StartupCheckHardware, key.endsWith("StartupCheckHardware"));
    // A text that does not convert clears the flag as well as leaving the held 77 in place.
    QCOMPARE(read.left, !key.endsWith("MainLeft"));
    QCOMPARE(Frame().Settings.Place.MainLeft, key.endsWith("MainLeft") ? 77.0f : 1000.0f);
    QCOMPARE(Link().BaudRate, QStringLiteral("4800"));
    QCOMPARE(Frame().Settings.Place.MainHeight, 3000.0f);
  }

  // At start-up the held values are False and 0, so a text that does not convert gives those and
  // not the keys' defaults (COM_Port 1, GPIB_Addr 7, Refresh Interval 1000).
  void startUpHoldsZeroWhereNothingConverts() {
    test::TempSettings temp;
    {
      QSettings ini(temp.File(), QSettings::IniFormat);
      // BaudRate and Refresh Type are left out because they are held as text; being missing, they
      // give their defaults below.
      for (const char* key : {"General_VQ4400E/StartupCheckHardware", "General_VQ4400E/StartupLoadSheet",
                              "General_VQ4400E/StartupLoadCtrl", "IO Settings_VQ4400E/ScopeIOType",
                              "IO Settings_VQ4400E/COM_Port", "IO Settings_VQ4400E/GPIB_Addr",
                              "Refresh_VQ4400E/Refresh Interval", "Settings_VQ4400E/MainLeft",
                              "Settings_VQ4400E/MainTop", "Settings_VQ4400E/MainWidth",
                              "Settings_VQ4400E/MainHeight"})
        ini.setValue(key, "abc");
    }
    test::ResetFrameState();  // the values a fresh program holds
    const PlaceRead read = LoadProgramSettings();
    const ProgramSettings& s = Frame().Settings;
    QVERIFY(!s.StartupCheckHardware && !s.StartupLoadSheet && !s.StartupLoadCtrl);
    QCOMPARE(Link().ScopeIOType, 0);
    QCOMPARE(Link().ComPort, 0);
    QCOMPARE(Link().GpibAddress, 0);
    QCOMPARE(s.RefreshInterval, 0);
    QCOMPARE(Link().BaudRate, QStringLiteral("9600"));  // missing: its default
    QCOMPARE(s.RefreshType, QStringLiteral("Single"));
    // The flags let a caller tell a held 0 from a stored 0.
    QVERIFY(!read.left && !read.top && !read.width && !read.height);
    QCOMPARE(s.Place.MainWidth, 0.0f);
  }

  void conversions() {
    QCOMPARE(SettingToBool("True"), std::optional<bool>(true));
    QCOMPARE(SettingToBool("false"), std::optional<bool>(false));
    // A numeric text counts by its value: 0 is false and another number, such as -1, is true.
    QCOMPARE(SettingToBool("-1"), std::optional<bool>(true));
    QCOMPARE(SettingToBool("0"), std::optional<bool>(false));
    QCOMPARE(SettingToBool("yes"), std::optional<bool>());
    QCOMPARE(SettingToInt(" 12 "), std::optional<int>(12));
    QCOMPARE(SettingToInt("2.5"), std::optional<int>(2));  // halves to the even neighbour
    QCOMPARE(SettingToInt("3.5"), std::optional<int>(4));
    // The &H prefix marks hexadecimal, so 10 reads as 16.
    QCOMPARE(SettingToInt("&H10"), std::optional<int>(16));
    QCOMPARE(SettingToInt("12abc"), std::optional<int>());
    // Number parsers often accept "nan", but it has no int value, so the result must be empty.
    QCOMPARE(SettingToInt("nan"), std::optional<int>());
    // Fits a double but exceeds the largest float, about 3.4e38.
    QCOMPARE(SettingToSingle("1e40"), std::optional<float>());
    QCOMPARE(SingleToSetting(1000.0f), QStringLiteral("1000"));
    QCOMPARE(SingleToSetting(1234.5f), QStringLiteral("1234.5"));
  }

  // Nonsense in the stored place never puts the menus or the panes off the screen: the window
  // lands on the available area, at least its minimum size and at most the area.
  void nonsensePlaceLandsOnTheScreen_data() {
    QTest::addColumn<QStringList>("values");  // MainLeft, MainTop, MainWidth, MainHeight
    // Mixes four faults: a left far off the screen, a top that does not convert, a width that fits
    // a float but no int, and a height of zero.
    QTest::newRow("as reported") << QStringList({"-99999", "abc", "1e30", "0"});
    QTest::newRow("far right and down") << QStringList({"9999999", "9999999", "6500", "6500"});
    QTest::newRow("negative size") << QStringList({"1000", "1000", "-6500", "-1"});
    QTest::newRow("huge") << QStringList({"-1e9", "-1e9", "1e9", "1e9"});
  }
  void nonsensePlaceLandsOnTheScreen() {
    QFETCH(QStringList, values);
    test::TempSettings temp;
    {
      QSettings ini(temp.File(), QSettings::IniFormat);
      const char* keys[] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
      // The row's values are matched to the keys by position, so both lists must keep the same
      // order.
      for (int i = 0; i < 4; ++i) ini.setValue(QStringLiteral("Settings_VQ4400E/") + QLatin1String(keys[i]), values[i]);
    }
    frmMain w;
    w.Load();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed(w.pos(), w.size());
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
    const QSize minimum = w.minimumSizeHint();
    // The smaller of the two is the bound: with a minimum width of 900 on an area 800 wide, 800 is
    // enough, since the window may not exceed the area.
    QVERIFY(placed.width() >= std::min(minimum.width(), area.width()));
    QVERIFY(placed.height() >= std::min(minimum.height(), area.height()));
    w.show();
    // The place is checked again once the window is really on the screen, because showing it can
    // still move it.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QVERIFY(area.contains(w.menuBar()->mapToGlobal(QPoint(0, 0))));
  }

  // The main window lands where the store says, in twips, and writes back its place; a minimized
  // window leaves the stored place alone.
  void mainWindowPlaceInTwips() {
    test::TempSettings temp;
    {
      QSettings ini(temp.File(), QSettings::IniFormat);
      // The expected numbers use 15 twips to the pixel: 1500 / 15 = 100 and 3000 / 15 = 200 for
      // the position, 9000 / 15 = 600 and 6000 / 15 = 400 for the size.
      ini.setValue("Settings_VQ4400E/MainLeft", "1500");
      ini.setValue("Settings_VQ4400E/MainTop", "3000");
      ini.setValue("Settings_VQ4400E/MainWidth", "9000");
      ini.setValue("Settings_VQ4400E/MainHeight", "6000");
    }
    {
      frmMain w;
      w.Load();
      QCOMPARE(w.pos(), QPoint(100, 200));
      QCOMPARE(w.size(), QSize(600, 400));
      w.move(50, 60);
      w.resize(700, 500);
      // Unload writes the place back, pixels times 15: 50 gives 750, 60 gives 900, 700 gives 10500
      // and 500 gives 7500.
      QVERIFY(w.Unload());
    }
    QSettings ini(temp.File(), QSettings::IniFormat);
    QCOMPARE(ini.value("Settings_VQ4400E/MainLeft").toString(), QStringLiteral("750"));
    QCOMPARE(ini.value("Settings_VQ4400E/MainTop").toString(), QStringLiteral("900"));
    QCOMPARE(ini.value("Settings_VQ4400E/MainWidth").toString(), QStringLiteral("10500"));
    QCOMPARE(ini.value("Settings_VQ4400E/MainHeight").toString(), QStringLiteral("7500"));

    {
      test::ResetFrameState();
      frmMain w;
      w.Load();
      w.show();
      w.showMinimized();
      // Minimizing may take effect only after some events, so the state is awaited before Unload
      // depends on it.
      QTRY_VERIFY(w.isMinimized());
      // Moves the window away from its stored place; if Unload wrote the place now, MainLeft would
      // no longer be 750.
      w.move(0, 0);
      // Changes a setting other than the place, to show that a minimized window skips only the
      // place and still saves the rest.
      Link().ComPort = 4;
      QVERIFY(w.Unload());
    }
    // This object was opened before the second Unload, so it must read the file again to see the
    // new port.
    ini.sync();
    QCOMPARE(ini.value("Settings_VQ4400E/MainLeft").toString(), QStringLiteral("750"));
    QCOMPARE(ini.value("IO Settings_VQ4400E/COM_Port").toString(), QStringLiteral("4"));
  }
};

QTEST_MAIN(ProgramSettingsTest)
#include "ProgramSettings_qtest.moc"
