// The Measure window and its Pass/Fail limits dialog as a user meets them, in both languages:
// a new item, a shown table with pass/fail, the language switch, the channel options, the
// limits dialog (OK, Cancel, bad typing), the export, Refresh without an instrument, closing,
// and the sheet's add, removal and Data Browser paths reaching this window.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/DialogRunner.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "measure/frmMeasure.h"
#include "measure/frmPassFailed.h"
#include "sheet/FileFunc.h"
#include "sheet/frmDataSheetTree.h"
#include "support/BrowserScene.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

// Drives a real Measure window through its public widgets and reads the results back from the
// widgets and from the shared Sheet() record. Most tests call AddAndSettle, which adds an item,
// waits for its window and hands it over; FillItem supplies values and limits where a table must
// be shown. Messages and file names go through the scripted ui_, and dialogs through a
// ScopedDialogRunner, so nothing waits for a person. Sheet, refresh flags, link and language are
// global, so init sets them again before each test, and cleanup takes down the scene and the
// scripted UI.
class MeasureWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<test::BrowserScene> scene_;
  ScriptedUi ui_;
  // Holds a reference to ui_ while it is in force, so it must be gone before ui_ is.
  std::unique_ptr<ScopedUi> scoped_;

  // Channel states are stored as words of a language, not as flags, so they are rewritten after
  // ApplyLanguage; a word left from the other language would no longer match. Language 0 is
  // Chinese and 1 is English.
  void UseLanguage(int language) {
    Language() = language;
    ApplyLanguage(language);
    // Both channels shown, in the words of the language in force.
    ControllerSettings().Ch1Display = Strings().StateWords[OnWord];
    ControllerSettings().Ch2Display = Strings().StateWords[OnWord];
  }
  // Gives null when the slot has no window or the window is of another class.
  frmMeasure* Window(int slot) { return qobject_cast<frmMeasure*>(OpenItemWindow(ItemKind::Measure, slot)); }
  // The window opens from the event loop after the add, so the loop has to run before it can be
  // looked up. A new item goes to the end, which makes its slot MeasureCount - 1. The wait's
  // result is dropped because a window that never came shows as a null return.
  frmMeasure* AddAndSettle() {
    AddMeasureItem();
    const int slot = Sheet().MeasureCount - 1;
    (void)QTest::qWaitFor([slot] { return ItemWindowOpen(ItemKind::Measure, slot); });
    return Window(slot);
  }
  QStringList Row(frmMeasure* w, int row) {
    QStringList cells;
    QTreeWidgetItem* item = w->MeasureView->topLevelItem(row);
    for (int c = 0; c < 5; ++c) cells << (item ? item->text(c) : QStringLiteral("<none>"));
    return cells;
  }
  QString Header(frmMeasure* w, int column) { return w->MeasureView->headerItem()->text(column); }
  // Fills item 0 with values and some tested limits.
  void FillItem() {
    MeasureItem& m = Sheet().MeasureItems[0];
    m.HasData = true;
    m.SettingLine = QStringLiteral("CH1 1.00V  500us 1.0MSa  [Date:2026-12-17]");
    for (MeasureValue& v : m.Values) v.Value = QStringLiteral("1.00V");
    // The fields run text, tested, over limit, under limit, verdict. A reading of 2.00V sits
    // exactly on the over limit of 2 and still passes, so the upper bound is inclusive.
    m.Values[0] = {QStringLiteral("2.00V"), true, 2, 1, {}};          // Vpp: under 1, over 2 swapped below
    m.Values[0].UnderLimit = 1;
    m.Values[0].OverLimit = 2;
    // Values are stored in another order than the rows shown: index 15 appears in row 4 and index
    // 7 in row 10, while 0 and 16 keep their place.
    m.Values[15] = {QStringLiteral("2.50V"), true, 2, 1, {}};         // Vamp over
    m.Values[7] = {QStringLiteral("*****"), true, 2e6, 1e6, {}};       // Frequency unreadable
    // Percentages are kept as fractions, so 0.4 and 0.6 mean 40 % and 60 %. With the test off,
    // neither the limits nor a verdict may appear in the row.
    m.Values[16] = {QStringLiteral("50.0%"), false, 0.6, 0.4, {}};     // Duty+ not tested
  }

 private slots:
  // The settings folder is redirected into the temporary directory before any window exists, so a
  // run neither reads nor changes the user's own settings. The fixed decimal point keeps texts
  // such as "1.000V" the same in every region.
  void initTestCase() {
    qputenv("TELLOVANCE_CONFIG_DIR", dir_.filePath("config").toLocal8Bit());
    OverrideDecimalSeparator(QStringLiteral("."));
    InstallMeasureWindows();
  }

  // Order matters here: the language is set before the scene is built, and ui_ is emptied before
  // ScopedUi takes hold of it. Replacing ui_ also drops messages and file names left from the
  // previous test.
  void init() {
    test::ResetSheetState();
    Refreshes().Flags = RefreshFlags{};
    Link().Connected = false;
    UseLanguage(1);
    ui_ = ScriptedUi{};
    scoped_ = std::make_unique<ScopedUi>(ui_);
    scene_ = std::make_unique<test::BrowserScene>();
  }

  // The scene goes first, while the scripted UI is still in force, so a question raised during its
  // teardown cannot open a real message box.
  void cleanup() {
    scene_.reset();
    scoped_.reset();
  }

  // Qt Test runs the function of the same name without "_data" once for each row here.
  void newItemShowsTheNamesOnly_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void newItemShowsTheNamesOnly() {
    QFETCH(int, language);
    UseLanguage(language);
    frmMeasure* w = AddAndSettle();
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("frmMeasure"));
    QCOMPARE(w->windowTitle(), language ? QStringLiteral("Measure0") : QString::fromUtf8("测量0"));
    QCOMPARE(w->MeasureView->topLevelItemCount(), 18);
    QCOMPARE(Row(w, 0), QStringList({MeasureNameOf(language, 0), "", "", "", ""}));
    QCOMPARE(Row(w, 4)[0], MeasureNameOf(language, 4));   // Vamp is the fifth row
    // Names are numbered as in the limits dialog's type list, where Period is 11, but the window
    // shows Period in row 13. A row number is therefore neither a name number nor an index into
    // Values.
    QCOMPARE(Row(w, 13)[0], MeasureNameOf(language, 11));  // Period the fourteenth
    QCOMPARE(Header(w, 0), language ? QStringLiteral("Type") : QString::fromUtf8("类型"));
    QCOMPARE(Header(w, 4), language ? QStringLiteral("Pass&Fail") : QString::fromUtf8("通过&失败"));
    QCOMPARE(w->cmdRefresh->toolTip(), language ? QStringLiteral("Refresh Data(F5)") : QString::fromUtf8("更新数据(F5)"));
    QVERIFY(w->SettingLabel->text().isEmpty());
    QVERIFY(!w->MeasureView->topLevelItem(0)->icon(0).isNull());
    // Both channels on and none chosen: CH1.
    QVERIFY(w->OptionCH[0]->isChecked() && !w->OptionCH[1]->isChecked());
  }

  void shownTableAndLanguageSwitch() {
    FillItem();
    frmMeasure* w = AddAndSettle();
    Sheet().MeasureItems[0].HasData = false;  // the add cleared it; give the data back
    FillItem();
    // Copies the item from the sheet into the window and works out the verdicts on the way.
    w->DispMeasure(0);
    QCOMPARE(w->SettingLabel->text(), Sheet().MeasureItems[0].SettingLine);
    QCOMPARE(Row(w, 0), QStringList({"Vpp", "2.00V", "1.000V", "2.000V", "Pass"}));
    QCOMPARE(Row(w, 4), QStringList({"Vamp", "2.50V", "1.000V", "2.000V", "Fail [Over Limit]"}));
    // A reading that is no number fails without a reason in brackets, since it is neither over nor
    // under.
    QCOMPARE(Row(w, 10), QStringList({"Frequency", "*****", "1.000MHz", "2.000MHz", "Fail"}));
    QCOMPARE(Row(w, 16), QStringList({"Duty+", "50.0%", "", "", ""}));
    // The verdict is written back to the sheet as well as shown, and an untested value keeps an
    // empty one.
    QCOMPARE(Sheet().MeasureItems[0].Values[15].PassFail, QStringLiteral("Fail [Over Limit]"));
    QCOMPARE(Sheet().MeasureItems[0].Values[16].PassFail, QString());
    // The next load shows the very icons of this one, so the icon cache holds one picture of each.
    QList<qint64> icons;
    // A cache key stays equal only while the same picture is shared; an icon loaded again would
    // get a new key.
    for (int r = 0; r < 18; ++r) icons << w->MeasureView->topLevelItem(r)->icon(0).cacheKey();
    w->DispMeasure(0);
    for (int r = 0; r < 18; ++r) QCOMPARE(w->MeasureView->topLevelItem(r)->icon(0).cacheKey(), icons[r]);

    // No DispMeasure follows, so the language switch itself must redraw the open window and reword
    // the verdicts stored in the sheet.
    UseLanguage(0);
    QCOMPARE(Header(w, 1), QString::fromUtf8("值"));
    QCOMPARE(Row(w, 0)[0], MeasureNameOf(0, 0));
    QCOMPARE(Row(w, 4)[4], QString::fromUtf8("失败 [高于上限]"));
    QCOMPARE(Sheet().MeasureItems[0].Values[0].PassFail, QString::fromUtf8("通过"));
  }

  void channelOptionsFollowTheController() {
    frmMeasure* w = AddAndSettle();
    ControllerSettings().Ch1Display = Strings().StateWords[OffWord];
    QMetaObject::invokeMethod(w, [w] { w->Timer1_Timer(); });
    QTRY_VERIFY(!w->OptionCH[0]->isEnabled());
    // The choice moves to CH2 because a channel that is off cannot stay chosen.
    QVERIFY(!w->OptionCH[0]->isChecked() && w->OptionCH[1]->isChecked() && w->OptionCH[1]->isEnabled());
    ControllerSettings().Ch2Display = Strings().StateWords[OffWord];
    w->Timer1_Timer();
    QVERIFY(!w->OptionCH[1]->isEnabled() && !w->OptionCH[1]->isChecked());
    // With both channels off a press loads nothing, and the item stays as it was.
    Link().Connected = true;
    w->LoadMeasure();
    QVERIFY(!Sheet().MeasureItems[0].HasData);
  }

  // The runner takes the place of the modal loop: its function runs inside cmdPassFailed_Click,
  // and what it returns counts as the dialog's result. It must therefore exist before the click.
  void passFailDialogOk() {
    frmMeasure* w = AddAndSettle();
    // Cleared after the add, so that a set flag at the end comes from the dialog's OK.
    Sheet().DataSheetModified = false;
    QString caption;
    QStringList seen;
    ScopedDialogRunner runner([&](QDialog& d) -> int {
      auto& dlg = static_cast<frmPassFailed&>(d);
      caption = dlg.windowTitle();
      seen << dlg.MTypeCombo->currentText() << QString::number(dlg.UnderUnit->count())
           << QString::number(dlg.UnderNum->isEnabled());
      QTest::mouseClick(dlg.EnabledChk, Qt::LeftButton);
      seen << QString::number(dlg.UnderNum->isEnabled());
      dlg.UnderNum->selectAll();
      QTest::keyClicks(dlg.UnderNum, QStringLiteral("1"));
      dlg.UnderUnit->setCurrentIndex(2);
      // Setting the index from code does not send activated, which Qt keeps for the user's choice,
      // so it is sent by hand. The text "1" is then read again in the new unit: 1 mV becomes 1 V,
      // the 1.0 checked below.
      emit dlg.UnderUnit->activated(2);  // V
      dlg.OverNum->selectAll();
      QTest::keyClicks(dlg.OverNum, QStringLiteral("3"));
      dlg.OverUnit->setCurrentIndex(2);
      emit dlg.OverUnit->activated(2);
      // Duty+ in percent.
      dlg.MTypeCombo->setCurrentIndex(16);
      emit dlg.MTypeCombo->activated(16);
      seen << dlg.UnderUnit->itemText(0);
      // Each type has its own switch, so the tick given to Vpp does not open the boxes of Duty+.
      // The limits typed for Vpp wait in the working table meanwhile.
      QTest::mouseClick(dlg.EnabledChk, Qt::LeftButton);
      dlg.UnderNum->selectAll();
      QTest::keyClicks(dlg.UnderNum, QStringLiteral("50"));
      QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
      return dlg.result();
    });
    w->cmdPassFailed_Click();
    QCOMPARE(caption, QStringLiteral("Pass & Fail Setting [Measure0]"));
    QCOMPARE(seen, QStringList({"Vpp", "5", "0", "1", "%"}));
    const MeasureItem& m = Sheet().MeasureItems[0];
    QVERIFY(m.Values[0].LimitTest);
    QCOMPARE(m.Values[0].UnderLimit, 1.0);
    QCOMPARE(m.Values[0].OverLimit, 3.0);
    QCOMPARE(m.Values[16].UnderLimit, 0.5);
    QVERIFY(Sheet().DataSheetModified && Frame().DialogOK);
    QVERIFY(ui_.messages.isEmpty());
    // No data yet: the list shows the names only.
    QCOMPARE(Row(w, 0), QStringList({"Vpp", "", "", "", ""}));
  }

  void passFailDialogInBothLanguages_data() { newItemShowsTheNamesOnly_data(); }
  void passFailDialogInBothLanguages() {
    QFETCH(int, language);
    UseLanguage(language);
    frmMeasure* w = AddAndSettle();
    QStringList seen;
    ScopedDialogRunner runner([&](QDialog& d) -> int {
      auto& dlg = static_cast<frmPassFailed&>(d);
      seen << dlg.windowTitle() << dlg.Frame2->title() << dlg.MTypeCombo->currentText()
           << dlg.MTypeCombo->itemText(10) << dlg.UnderNum->text() << dlg.UnderUnit->currentText()
           << dlg.OKButton->text();
      // No button was pressed, so this is 0, the same as a cancelled dialog.
      return dlg.result();
    });
    w->cmdPassFailed_Click();
    const QStringList want =
        language ? QStringList{"Pass & Fail Setting [Measure0]", "Select Measure Type", "Vpp", "Frequency", "100.000",
                               "mV", "OK"}
                 : QStringList{QString::fromUtf8("通过&失败设置 [测量0]"), QString::fromUtf8("选择测量参数"),
                               MeasureNameOf(0, 0), MeasureNameOf(0, 10), "100.000", "mV", QString::fromUtf8("确定")};
    QCOMPARE(seen, want);
  }

  void passFailDialogCancelAndBadTyping() {
    frmMeasure* w = AddAndSettle();
    // A copy, not a reference, so the item can be compared whole after the dialog.
    const MeasureItem before = Sheet().MeasureItems[0];
    Sheet().DataSheetModified = false;
    bool emptied = false, escapeKept = false;
    double under = 0;
    ScopedDialogRunner runner([&](QDialog& d) -> int {
      auto& dlg = static_cast<frmPassFailed&>(d);
      QTest::mouseClick(dlg.EnabledChk, Qt::LeftButton);
      dlg.UnderNum->clear();
      // The text is tested at each key: "1" and "12" are stored, then "12x" empties the box and
      // brings the one message. The last good number stays, 12 mV or 0.012 V.
      QTest::keyClicks(dlg.UnderNum, QStringLiteral("12x"));
      emptied = dlg.UnderNum->text().isEmpty();
      under = dlg.Logic().WorkingTable()[0].UnderLimit;
      QTest::keyClick(&dlg, Qt::Key_Escape);  // Escape does not close it
      escapeKept = dlg.result() == 0 && !Frame().DialogOK;
      QTest::mouseClick(dlg.CancelButton, Qt::LeftButton);
      return dlg.result();
    });
    w->cmdPassFailed_Click();
    QVERIFY(emptied && escapeKept);
    QCOMPARE(under, 12e-3);  // mV was shown for 0.1 V
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("Invalid Numeric!"));
    QCOMPARE(ui_.messages[0].icon, MsgIcon::Critical);
    QVERIFY(Sheet().MeasureItems[0] == before);
    QVERIFY(!Sheet().DataSheetModified && !Frame().DialogOK);
  }

  void passFailOkStaysOpenOnABadEntry() {
    frmMeasure* w = AddAndSettle();
    // Index 10 of Values is Period, though the dialog lists it as type 11.
    Sheet().MeasureItems[0].Values[10].UnderLimit = 5e-6;  // Period: over 2e-6 below under
    bool stayed = false;
    ScopedDialogRunner runner([&](QDialog& d) -> int {
      auto& dlg = static_cast<frmPassFailed&>(d);
      QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
      // Read before the second press: the first one raised the over limit to 5 us, brought up
      // Period and kept the dialog open. With the limits now equal, the second press closes it.
      stayed = dlg.result() == 0 && dlg.MTypeCombo->currentText() == QStringLiteral("Period") &&
               dlg.OverNum->text() == QStringLiteral("5.000") && dlg.OverUnit->currentText() == QStringLiteral("us");
      QTest::mouseClick(dlg.OKButton, Qt::LeftButton);
      return dlg.result();
    });
    w->cmdPassFailed_Click();
    QVERIFY(stayed);
    QCOMPARE(Sheet().MeasureItems[0].Values[10].OverLimit, 5e-6);
  }

  void exportWritesTheFileOrSaysWhyNot() {
    frmMeasure* w = AddAndSettle();
    const QString path = dir_.filePath(QStringLiteral("m.xls"));
    // One name is used up by each export: a good path, an empty one standing for Cancel, and a
    // folder that does not exist.
    ui_.fileNames = QStringList{path, QString(), dir_.filePath(QStringLiteral("no/such/m.xls"))};
    w->cmdExport_Click();
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QVERIFY(ui_.fileDialogs[0].save);
    QCOMPARE(ui_.fileDialogs[0].title, QStringLiteral("Export File"));
    QVERIFY(ui_.fileDialogs[0].filter.startsWith(QStringLiteral("Microsoft Excel Files (*.xls)")));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the CR LF pairs can be counted as written.
    const QByteArray bytes = f.readAll();
    QCOMPARE(bytes.count("\r\n"), 26);
    // Five columns make four tabs; without data only the name is filled.
    QVERIFY(bytes.contains("\r\nVpp\t\t\t\t\r\n"));
    w->cmdExport_Click();  // cancelled: nothing
    QVERIFY(ui_.messages.isEmpty());
    w->cmdExport_Click();
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].icon, MsgIcon::Critical);
  }

  void refreshWithoutInstrument() {
    frmMeasure* w = AddAndSettle();
    // With Single a press loads at most once and leaves no automatic refresh running into later
    // steps.
    Frame().Settings.RefreshType = QStringLiteral("Single");
    QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("Please Connect Oscilloscope First!"));
    QVERIFY(w->cmdRefresh->isEnabled() && !w->StopPicturesShown());
    // F5 is a press; with Shift, Ctrl or Alt it is not.
    QTest::keyClick(w, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_F5, Qt::ControlModifier);
    QCOMPARE(ui_.messages.size(), 1);
    QTest::keyClick(w, Qt::Key_F5);
    QCOMPARE(ui_.messages.size(), 2);
    // A load the runner does not carry out leaves the item as it was.
    Link().Connected = true;
    QTest::keyClick(w, Qt::Key_F5);
    QVERIFY(!Sheet().MeasureItems[0].HasData);
    QVERIFY(w->cmdRefresh->isEnabled());
  }

  void closingIsRefusedDuringALoad() {
    frmMeasure* w = AddAndSettle();
    // Turns null when the window is destroyed, which is how the end of the window is seen below.
    QPointer<frmMeasure> guard(w);
    Refreshes().Flags.MeasureLoading = true;
    QVERIFY(!w->close());
    Refreshes().Flags.MeasureLoading = false;
    Transfer().TransferRunning = true;
    QVERIFY(!w->close());
    Transfer().TransferRunning = false;
    QVERIFY(w->close());
    // Deletion comes later, from the event loop, so it is waited for.
    QTRY_VERIFY(!guard);
    QVERIFY(!ItemWindowOpen(ItemKind::Measure, 0));
  }

  void removalMovesTheWindowToItsNewSlot() {
    AddAndSettle();
    frmMeasure* second = AddAndSettle();
    Sheet().MeasureItems[1].HasData = true;
    Sheet().MeasureItems[1].Values[0].Value = QStringLiteral("7.00V");
    // Item 1 moves down to slot 0, and its window has to follow with a new tag and its own values.
    RemoveMeasureItem(0);
    QCOMPARE(int(Sheet().MeasureCount), 1);
    QTRY_VERIFY(Window(0));
    frmMeasure* moved = Window(0);
    QCOMPARE(moved->property("tag").toString(), QStringLiteral("0"));
    QTRY_COMPARE(Row(moved, 0)[1], QStringLiteral("7.00V"));
    Q_UNUSED(second);
  }
};

// Supplies a main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(MeasureWindowTest)
#include "MeasureWindow_qtest.moc"
