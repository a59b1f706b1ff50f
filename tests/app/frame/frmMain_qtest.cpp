// The main window: menus, toolbar, status bar and lamps, panes and the start-up timer, the
// document commands, the close questions and the language switch sequence.
#include <QAction>
#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include "core/DialogRunner.h"
#include "frame/DocumentDialogs.h"
#include "core/FrameHooks.h"
#include "core/MenuCaption.h"
#include "core/MouseControl.h"
#include "frame/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "frame/ToolbarPictures.h"
#include "frame/frmAbout.h"
#include "frame/frmMain.h"
#include "frame/frmOptions.h"
#include "frame/frmSplash.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QTabWidget>

using namespace tv;

// closeQuestions_data uses these enums in test columns, and QFETCH can only read a column back
// when its type is known to Qt's meta-type system.
Q_DECLARE_METATYPE(tv::MsgResult)
Q_DECLARE_METATYPE(tv::SaveOutcome)

namespace {

// The names of a menu's entries in order, separators as "-" (hidden entries too).
QStringList Entries(QMenu* menu) {
  QStringList names;
  // A submenu shows up here as its menu's own action, so it is listed by that action's object
  // name, as "mnuRecentCtrlRoot" is in the File menu.
  for (QAction* a : menu->actions()) names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
  return names;
}

// Separators count as "-", while actions without an object name are left out, so a helper action
// that Qt or the window adds to the bar does not disturb the expected order.
QStringList ToolbarKeys(QToolBar* bar) {
  QStringList keys;
  for (QAction* a : bar->actions()) {
    if (a->isSeparator()) keys << QStringLiteral("-");
    else if (!a->objectName().isEmpty()) keys << a->objectName();
  }
  return keys;
}

// The text a table row puts on its control: caption, tooltip or tab caption.
QString ShownText(QWidget* window, const ControlText& row) {
  // A row without a control name speaks of the window itself, so the window stands in for the
  // control.
  QObject* control = row.control ? FindControl(window, QString::fromLatin1(row.control)) : window;
  // The returned marker matches no table text, so the caller's comparison fails and prints the
  // name of the control that is missing.
  if (!control) return QStringLiteral("<no control %1>").arg(QString::fromLatin1(row.control));
  // The slot is looked at before the kind of control: a button can have both a caption row and a
  // tooltip row, and its type alone would give the caption for both.
  if (row.slot == TextSlot::ToolTip) return qobject_cast<QWidget*>(control)->toolTip();
  // Positions in the table count from 1 and QTabWidget counts from 0, so position 1 reads tab 0.
  if (row.slot == TextSlot::Tab) return qobject_cast<QTabWidget*>(control)->tabText(row.position - 1);
  if (!row.control) return window->windowTitle();
  if (auto* b = qobject_cast<QAbstractButton*>(control)) return b->text();
  if (auto* g = qobject_cast<QGroupBox*>(control)) return g->title();
  if (auto* l = qobject_cast<QLabel*>(control)) return l->text();
  // Reached for a kind of control that none of the casts covers. The marker makes the comparison
  // fail, so a new kind of control in a table needs its own case above.
  return QStringLiteral("<unread>");
}

}  // namespace

// Tests of the main window with the rest of the program replaced by hooks. init gives each test
// fresh settings and hooks that write their names into calls_; a test then triggers actions of a
// frmMain and compares calls_ with the calls it expects. Where a test opens dialogs or message
// boxes, a ScopedDialogRunner or ScriptedUi answers them, so nothing waits for a user.
class frmMainTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  // Hook calls in the order they came, each as the hook's name, followed by a blank and the path
  // where there is one ("OpenCtrl /d/a.qcf"). The recording hooks write into this very list, so a
  // test may clear it halfway and go on recording.
  QStringList calls_;

 private slots:
  // Qt Test runs init and cleanup around each data row too, so a row starts with an empty call
  // list and its own settings.
  void init() {
    settings_ = test::FreshFrame();
    calls_.clear();
    test::RecordHooks(calls_);
  }
  void cleanup() { settings_.reset(); }

  void menusAsListed() {
    frmMain w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Tellovance"));
    QCOMPARE(w.objectName(), QStringLiteral("frmMain"));
    QStringList bar;
    for (QAction* a : w.menuBar()->actions()) bar << a->objectName();
    QCOMPARE(bar, QStringList({"mnuFile", "mnuView", "mnuTools", "mnuWindow", "mnuHelp"}));
    QCOMPARE(Entries(w.mnuFile),
             QStringList({"mnuFileNew", "mnuFileOpen", "-", "mnuFileSaveDataSheet", "mnuFileSaveCtrlFile",
                          "mnuFileSaveAll", "-", "mnuFilePageSetup", "-", "mnuRecentCtrlRoot", "mnuRecentSheetRoot",
                          "-", "mnuFileExit"}));
    QCOMPARE(Entries(w.mnuView),
             QStringList({"mnuViewToolbar", "mnuViewStatusBar", "-", "mnuViewController", "mnuViewDataBrowser"}));
    QCOMPARE(Entries(w.mnuTools), QStringList({"mnuToolsConnect", "mnuToolsDisconnect", "-", "mnuToolsOptions"}));
    QCOMPARE(Entries(w.mnuWindow), QStringList({"mnuWindowCascade", "mnuWindowTileHorizontal",
                                                "mnuWindowTileVertical", "mnuWindowArrangeIcons"}));
    QCOMPARE(Entries(w.mnuHelp), QStringList({"mnuHelpContents", "-", "mnuHelpAbout", "-", "mnuHelpLanguage"}));
    QCOMPARE(Entries(w.mnuHelpLanguage), QStringList({"mnuLanguageChinese", "mnuLanguageEnglish"}));
    // The four entries of a recent list carry their index in the object name, in parentheses; code
    // that looks them up by name has to spell it that way.
    QCOMPARE(Entries(w.mnuRecentCtrlRoot), QStringList({"mnuFileRecentCtrl(0)", "mnuFileRecentCtrl(1)",
                                                        "mnuFileRecentCtrl(2)", "mnuFileRecentCtrl(3)"}));
    QCOMPARE(w.mnuFileNew->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(w.mnuFileOpen->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    QVERIFY(w.mnuViewToolbar->isChecked() && w.mnuViewStatusBar->isChecked());
    QVERIFY(w.mnuLanguageEnglish->isChecked() && !w.mnuLanguageChinese->isChecked());
    // Entry 0 of each recent list shows (empty), entries 1 to 3 wait for the list.
    QVERIFY(w.mnuFileRecentSheet[0]->isVisible() && !w.mnuFileRecentSheet[1]->isVisible());
    // The language module finds the controls by their names.
    QVERIFY(w.findChild<QAction*>("mnuFileSaveAll"));
    // The menu and the action that opens it must both answer to this name: Entries and
    // languageSwitchRelabels find submenus through the action, other code through the menu.
    QVERIFY(w.findChild<QMenu*>("mnuHelpLanguage"));
    QVERIFY(w.findChild<QAction*>("mnuHelpLanguage"));
    QVERIFY(w.findChild<QLabel*>("picLED_ON") && w.findChild<QLabel*>("picLED_OFF"));
    // The label is looked up inside the status bar, so this also proves that it is the bar's child
    // and not merely somewhere in the window.
    QVERIFY(w.findChild<QStatusBar*>("sbrStatus")->findChild<QLabel*>("Status"));
  }

  void toolbarOrderTipsAndEnabling() {
    frmMain w;
    QCOMPARE(ToolbarKeys(w.tbToolBar),
             QStringList({"New", "Open", "Save", "-", "Connect", "Disconnect", "-", "Controller", "DataBrowser", "-",
                          "AddNewWaveform", "AddNewMeasure", "AddNewData", "-", "AddNewRecord",
                          "AddNewMemoryWaveform", "-", "Options"}));
    const QList<QAction*> actions = w.tbToolBar->actions();
    // The indexes count separators as well: New 0, Open 1, Save 2, separator 3, up to DataBrowser
    // at 8 and AddNewMemoryWaveform at 15.
    QCOMPARE(actions[2]->toolTip(), QStringLiteral("Save All"));
    // The blank at the end belongs to the text. The comparison is exact, here and in the tips of
    // languageSwitchRelabels, so trimming it in the tables breaks both tests.
    QCOMPARE(actions[8]->toolTip(), QStringLiteral("Data Browser "));
    QCOMPARE(actions[15]->toolTip(), QStringLiteral("Add New Memory Waveform "));
    for (QAction* a : actions) {
      if (a->isSeparator() || a->objectName().isEmpty()) continue;
      QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
    }
    auto enabled = [&](const char* key) { return w.tbToolBar->findChild<QAction*>(key)->isEnabled(); };
    // These three buttons start disabled and wait for SetSheetButtons(true); the record and memory
    // waveform buttons do not depend on it.
    QVERIFY(!enabled("AddNewWaveform") && !enabled("AddNewMeasure") && !enabled("AddNewData"));
    QVERIFY(enabled("AddNewRecord") && enabled("AddNewMemoryWaveform") && enabled("Connect"));
    w.SetSheetButtons(true);
    QVERIFY(enabled("AddNewWaveform") && enabled("AddNewMeasure") && enabled("AddNewData"));

    // Each key runs its action; an unknown key does nothing.
    const QList<std::pair<QString, QString>> routes = {
        {"AddNewWaveform", "AddWaveItem"}, {"AddNewMeasure", "AddMeasureItem"},  {"AddNewData", "AddDataItem"},
        {"AddNewRecord", "AddRecordItem"}, {"AddNewMemoryWaveform", "AddMemoryWaveItem"}, {"Save", "SaveCtrl"}};
    for (const auto& [key, hook] : routes) {
      calls_.clear();
      w.tbToolBar->findChild<QAction*>(key)->trigger();
      // Only the first call is compared, because Save runs Save All, which calls SaveCtrl and then
      // SaveDataSheet. value(0) gives an empty string when no hook ran, so a dead button shows as
      // a mismatch rather than an index error.
      QCOMPARE(calls_.value(0), hook);
    }
    calls_.clear();
    // The handler is called directly, since no button of the bar carries an unknown key.
    w.tbToolBar_ButtonClick("Nothing");
    QVERIFY(calls_.isEmpty());
  }

  void lampsFollowTheLinkAndStatusClears() {
    frmMain w;
    // isVisible is false for any child of a window that is not shown, so the lamps can only be
    // checked after this.
    w.show();
    QVERIFY(!w.picLED_ON->isVisible() && w.picLED_OFF->isVisible());
    // The signal is emitted by hand: the lamps listen to LinkEvents alone, so the test needs no
    // instrument.
    emit LinkEvents::Instance().connectionChanged(true);
    QVERIFY(w.picLED_ON->isVisible() && !w.picLED_OFF->isVisible());
    // Both lamps lie on the same spot and exactly one is visible, which looks like a single lamp
    // changing. The resize below checks that the two move together.
    QCOMPARE(w.picLED_ON->geometry(), w.picLED_OFF->geometry());
    w.resize(w.width() + 100, w.height());
    QCOMPARE(w.picLED_ON->geometry(), w.picLED_OFF->geometry());
    emit LinkEvents::Instance().connectionChanged(false);
    QVERIFY(!w.picLED_ON->isVisible() && w.picLED_OFF->isVisible());
    QCOMPARE(w.picLED_OFF->toolTip(), QStringLiteral("Connection Status-[Disconnected]"));

    emit LinkEvents::Instance().statusText(QStringLiteral("Status: Break Signal Received"));
    QCOMPARE(w.StatusPanel->text(), QStringLiteral("Status: Break Signal Received"));
  }

  void viewTogglesFollowTheCheckMark() {
    frmMain w;
    w.show();
    // trigger flips the check mark first, and the bar then follows the mark; the mark and the
    // bar's visibility must agree after every step.
    w.mnuViewToolbar->trigger();
    QVERIFY(!w.mnuViewToolbar->isChecked() && !w.tbToolBar->isVisible());
    w.mnuViewToolbar->trigger();
    QVERIFY(w.mnuViewToolbar->isChecked() && w.tbToolBar->isVisible());
    w.mnuViewStatusBar->trigger();
    QVERIFY(!w.statusBar()->isVisible());
  }

  // The load docks both panes without showing them; the first tick of TimerInit shows them and
  // re-opens the recent control file before the recent Data Sheet.
  void startUpPanesAndRecentDocuments_data() {
    QTest::addColumn<bool>("loadCtrl");
    QTest::addColumn<bool>("loadSheet");
    QTest::addColumn<QString>("ctrlCaption");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("both") << true << true << "/d/a.qcf" << QStringList({"OpenCtrl /d/a.qcf", "OpenDataSheet /d/s.tvs"});
    // The control list has a path here too, but its start-up setting is off, so only the Data
    // Sheet is opened.
    QTest::newRow("sheet only") << false << true << "/d/a.qcf" << QStringList({"OpenDataSheet /d/s.tvs"});
    // The setting asks for a control file but the recent list has no path: nothing is opened and,
    // as checked at the end of the test, no message comes.
    QTest::newRow("empty control list") << true << false << "" << QStringList();
  }
  void startUpPanesAndRecentDocuments() {
    QFETCH(bool, loadCtrl);
    QFETCH(bool, loadSheet);
    QFETCH(QString, ctrlCaption);
    QFETCH(QStringList, opened);
    // The settings are stored before the window exists, so whichever start-up step reads them
    // finds the row's values.
    SaveSetting(kGeneralSection, "StartupLoadCtrl", BoolToSetting(loadCtrl));
    SaveSetting(kGeneralSection, "StartupLoadSheet", BoolToSetting(loadSheet));
    ScriptedUi ui;
    ScopedUi scope(ui);
    frmMain w;
    QStringList order;
    // A plain widget takes the place of the real data browser. Its object name is what the test
    // uses further down to find it again and change its caption.
    Hooks().MakeDataBrowser = [&](QWidget* parent) {
      auto* tree = new QWidget(parent);
      tree->setObjectName("frmDataSheetTree");
      tree->setWindowTitle("Data Sheet");
      return tree;
    };
    // Start-up re-opens the path held by entry 0 of each recent list, so these hooks decide which
    // documents the row offers. They refer to w and must be set before Load.
    Hooks().RefreshRecentCtrlMenu = [&] { SetPathEntry(w.mnuFileRecentCtrl[0], ctrlCaption); };
    Hooks().RefreshRecentSheetMenu = [&] { SetPathEntry(w.mnuFileRecentSheet[0], "/d/s.tvs"); };
    w.Load();
    QVERIFY(w.TimerInit->isActive());
    // One millisecond is merely a way to put the work off until the event loop runs, after the
    // main window has been shown.
    QCOMPARE(w.TimerInit->interval(), 1);
    auto* sheet = w.findChild<QDockWidget*>("DataSheet");
    auto* ctrl = w.findChild<QDockWidget*>("Controller");
    QVERIFY(sheet && ctrl);
    QCOMPARE(sheet->windowTitle(), QStringLiteral("Data Sheet"));
    QCOMPARE(ctrl->windowTitle(), QStringLiteral("DSO Controller"));
    QCOMPARE(w.dockWidgetArea(sheet), Qt::LeftDockWidgetArea);
    QCOMPARE(w.dockWidgetArea(ctrl), Qt::LeftDockWidgetArea);
    // No event loop has run since Load, so the timer cannot have ticked and no document may be
    // open yet.
    QVERIFY(calls_.isEmpty());
    w.show();
    // isHidden is true only for a widget hidden on its own account. It thus shows that Load hid
    // the panes itself, so that showing the main window did not bring them up.
    QVERIFY(sheet->isHidden() && ctrl->isHidden());
    connect(sheet, &QDockWidget::visibilityChanged, [&](bool v) { if (v) order << "DataSheet"; });
    connect(ctrl, &QDockWidget::visibilityChanged, [&](bool v) { if (v) order << "Controller"; });
    // Waiting here runs the event loop, and with it the tick that shows the panes and opens the
    // documents; everything below depends on that tick being over.
    QTRY_VERIFY(!w.TimerInit->isActive());
    // Started and idle, the window and its panes run no timer: nothing wakes the program.
    for (const QTimer* t : w.findChildren<QTimer*>())
      QVERIFY2(!t->isActive(), qPrintable(t->objectName() + QStringLiteral(" runs while the program is idle")));
    QVERIFY(sheet->isVisible() && ctrl->isVisible());
    // Only the first entry counts: the data browser's pane must be shown before the controller's.
    QCOMPARE(order.value(0), QStringLiteral("DataSheet"));
    QCOMPARE(calls_, opened);
    QVERIFY(ui.messages.isEmpty());
    // The pane caption follows its window's caption (the language module relabels either).
    w.findChild<QWidget*>("frmDataSheetTree")->setWindowTitle("数据浏览器");
    QCOMPARE(sheet->windowTitle(), QStringLiteral("数据浏览器"));
    // View commands show a pane that the user closed.
    ctrl->close();
    w.mnuViewController->trigger();
    QVERIFY(ctrl->isVisible());
  }

  void newAndOpenDocumentDialogs_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("option");  // -1: Cancel
    QTest::addColumn<QString>("expected");
    // The place in this array is the index of the option button in the New dialog, so the order
    // must match the buttons: option 2 gives AddWaveItem.
    const char* newOps[] = {"NewDataSheet", "NewCtrl", "AddWaveItem", "AddMeasureItem",
                            "AddDataItem", "AddRecordItem", "AddMemoryWaveItem"};
    for (int i = 0; i < 7; ++i) QTest::addRow("new %d", i) << false << i << newOps[i];
    QTest::newRow("new cancel") << false << -1 << "";
    QTest::newRow("open sheet") << true << 0 << "OpenDataSheetDialog";
    QTest::newRow("open controller") << true << 1 << "OpenCtrlDialog";
    QTest::newRow("open cancel") << true << -1 << "";
  }
  void newAndOpenDocumentDialogs() {
    QFETCH(bool, open);
    QFETCH(int, option);
    QFETCH(QString, expected);
    frmMain w;
    Frame().DocumentKind = 3;  // left from an earlier dialog: Cancel must not act on it
    Frame().DialogOK = true;
    int shown = 0;
    // The runner receives the dialog in place of a modal loop, works its controls as a user would
    // and returns the dialog's result.
    ScopedDialogRunner runner([&](QDialog& d) {
      ++shown;
      auto& dialog = dynamic_cast<DocumentKindDialog&>(d);
      // QCOMPARE and QVERIFY leave the function with a plain return when they fail, which does not
      // compile in a lambda that returns int. The inner lambda without a result gives them a place
      // to return from.
      [&] {
        QCOMPARE(dialog.objectName(), open ? QStringLiteral("frmOpenDoc") : QStringLiteral("frmNewDoc"));
        QCOMPARE(dialog.NewOption.size(), open ? 2 : 7);
        QVERIFY(dialog.NewOption[0]->isChecked());
      }();
      if (option < 0) {
        // Escape goes through the dialog's own cancel handling, so this also checks that the key
        // reaches it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        return int(QDialog::Rejected);
      }
      dialog.NewOption[option]->setChecked(true);
      dialog.cmdOK->click();
      return int(QDialog::Accepted);
    });
    (open ? w.mnuFileOpen : w.mnuFileNew)->trigger();
    QCOMPARE(shown, 1);
    // For Cancel the list must stay empty although DocumentKind and DialogOK still held a valid
    // choice when the dialog opened.
    QCOMPARE(calls_, expected.isEmpty() ? QStringList() : QStringList{expected});
  }

  // The screen-wide pointer of the mouse utility: the hourglass while set to 11, the default at 0.
  void mousePointer() {
    MouseControl1().SetCursor(11);
    QCOMPARE(MouseControl1().Cursor(), 11);
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Qt keeps override cursors on a stack. The new shape has to replace the hourglass, not lie on
    // top of it; otherwise the single SetCursor(0) below would bring the hourglass back instead of
    // removing the override.
    MouseControl1().SetCursor(2);
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
    MouseControl1().SetCursor(0);
    QVERIFY(!QGuiApplication::overrideCursor());
  }

  void pageSetupCancelledChangesNothing() {
    frmMain w;
    QString title;
    ScopedDialogRunner runner([&](QDialog& d) {
      title = d.windowTitle();
      return int(QDialog::Rejected);
    });
    w.mnuFilePageSetup->trigger();
    QCOMPARE(title, QStringLiteral("Page Setup"));
    QVERIFY(calls_.isEmpty());
  }

  void saveCommandsAndRecentEntries() {
    frmMain w;
    w.mnuFileSaveAll->trigger();
    // The order is part of the rule: the control file is saved first, so its failure can keep the
    // Data Sheet from being saved.
    QCOMPARE(calls_, QStringList({"SaveCtrl", "SaveDataSheet"}));
    // A control file that could not be written stops Save All; a cancelled dialog does not.
    for (SaveOutcome outcome : {SaveOutcome::Failed, SaveOutcome::Cancelled}) {
      calls_.clear();
      // outcome is copied because the hook stays installed after this round of the loop, when the
      // loop variable is gone.
      Hooks().SaveCtrl = [&, outcome] { calls_ << "SaveCtrl"; return outcome; };
      w.mnuFileSaveAll->trigger();
      // Failed leaves one call, SaveCtrl alone; Cancelled leaves two, as SaveDataSheet still
      // follows.
      QCOMPARE(calls_.size(), outcome == SaveOutcome::Failed ? 1 : 2);
    }
    calls_.clear();
    // An entry shows its path with "&" as typed and passes the path back unchanged.
    SetPathEntry(w.mnuFileRecentCtrl[2], "/x/R&D.qcf");
    // A single "&" in a menu text marks an access key and is not drawn, so it is doubled for
    // display. The path itself must be kept apart from the text, or "R&&D" would be opened.
    QCOMPARE(w.mnuFileRecentCtrl[2]->text(), QStringLiteral("/x/R&&D.qcf"));
    w.mnuFileRecentCtrl[2]->trigger();
    SetPathEntry(w.mnuFileRecentSheet[0], "/x/s.tvs");
    w.mnuFileRecentSheet[0]->trigger();
    QCOMPARE(calls_, QStringList({"OpenCtrl /x/R&D.qcf", "OpenDataSheet /x/s.tvs"}));
  }

  // The two save questions are independent; Cancel on either keeps the program open, a save
  // cancelled in its dialog lets the close go on, a save that failed to write stops it.
  void closeQuestions_data() {
    QTest::addColumn<bool>("sheetModified");
    QTest::addColumn<bool>("ctrlModified");
    // The answers are used up in the order the questions come: the Data Sheet's first, then the
    // control file's.
    QTest::addColumn<QList<MsgResult>>("answers");
    QTest::addColumn<SaveOutcome>("sheetSave");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("saves");
    QTest::addColumn<bool>("closed");
    const QString sheetQ = "Save the changes to the Data Sheet File? /d/s.tvs";
    // The blank at the end is where the path would follow; ControlFilePath returns an empty string
    // in this test.
    const QString ctrlQ = "Save the changes to the Control File? ";
    using L = QList<MsgResult>;
    QTest::newRow("nothing modified") << false << false << L{} << SaveOutcome::Saved << QStringList() << QStringList() << true;
    QTest::newRow("cancel first, no second") << true << true << L{MsgResult::Cancel, MsgResult::No}
                                             << SaveOutcome::Saved << QStringList({sheetQ, ctrlQ}) << QStringList() << false;
    // Cancel on the first question does not skip the second: the control file is still asked about
    // and its Yes still saves, yet the window stays open.
    QTest::newRow("cancel first, yes second") << true << true << L{MsgResult::Cancel, MsgResult::Yes} << SaveOutcome::Saved
                                              << QStringList({sheetQ, ctrlQ}) << QStringList({"SaveCtrl"}) << false;
    QTest::newRow("yes both") << true << true << L{MsgResult::Yes, MsgResult::Yes} << SaveOutcome::Saved
                              << QStringList({sheetQ, ctrlQ}) << QStringList({"SaveDataSheet", "SaveCtrl"}) << true;
    QTest::newRow("no, cancel") << true << true << L{MsgResult::No, MsgResult::Cancel} << SaveOutcome::Saved
                                << QStringList({sheetQ, ctrlQ}) << QStringList() << false;
    // Giving up the save dialog counts as doing without the save, so the close goes on; in the
    // next row a failed write stops it.
    QTest::newRow("sheet save dialog cancelled") << true << false << L{MsgResult::Yes} << SaveOutcome::Cancelled
                                                 << QStringList({sheetQ}) << QStringList({"SaveDataSheet"}) << true;
    QTest::newRow("sheet save failed") << true << false << L{MsgResult::Yes} << SaveOutcome::Failed
                                       << QStringList({sheetQ}) << QStringList({"SaveDataSheet"}) << false;
  }
  void closeQuestions() {
    QFETCH(bool, sheetModified);
    QFETCH(bool, ctrlModified);
    QFETCH(QList<MsgResult>, answers);
    QFETCH(SaveOutcome, sheetSave);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, saves);
    QFETCH(bool, closed);
    LoadMessages(1);
    Hooks().DataSheetModified = [&] { return sheetModified; };
    Hooks().DataSheetPath = [] { return QStringLiteral("/d/s.tvs"); };
    Hooks().ControlFileModified = [&] { return ctrlModified; };
    Hooks().ControlFilePath = [] { return QString(); };
    Hooks().SaveDataSheet = [&] { calls_ << "SaveDataSheet"; return sheetSave; };
    ScriptedUi ui;
    ui.answers = answers;
    ScopedUi scope(ui);
    frmMain w;
    w.Load();
    w.show();
    // Drops whatever start-up recorded, so that the list holds only the saves caused by Exit.
    calls_.clear();
    w.mnuFileExit->trigger();  // Exit and the close box run the same closing sequence
    QCOMPARE(!w.isVisible(), closed);
    QStringList shown;
    for (const MessageRequest& m : ui.messages) {
      shown << m.text;
      QCOMPARE(m.buttons, MsgButtons::YesNoCancel);
      QCOMPARE(m.title, QStringLiteral("Tellovance"));
    }
    if (Strings().MessageTexts[32].isEmpty()) {  // vocabularies not built in: compare the paths only
      // Keeps what follows the last blank: "... Data Sheet File? /d/s.tvs" becomes "/d/s.tvs", and
      // the control file's question becomes an empty string. The number and order of the questions
      // are still compared.
      for (QString& q : questions) q = q.mid(q.lastIndexOf(' ') + 1);
      for (QString& q : shown) q = q.mid(q.lastIndexOf(' ') + 1);
    }
    QCOMPARE(shown, questions);
    QCOMPARE(calls_, saves);
    // The settings are written only when the window really closes.
    QCOMPARE(QFileInfo::exists(settings_->File()), closed);
  }

  // Settings that cannot be written keep the program open unless the user accepts the loss.
  void closeWithUnwritableSettings() {
    QTemporaryDir dir;
    // An ordinary file stands where the settings folder's parent should be, so "file/sub" cannot
    // be created. Unlike a folder without write permission, this also fails for a user with
    // administrator rights.
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("TELLOVANCE_CONFIG_DIR", QFile::encodeName(dir.filePath("file/sub")));
    for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
      ScriptedUi ui;
      ui.answers = {answer};
      ScopedUi scope(ui);
      frmMain w;
      w.Load();
      w.show();
      // close returns whether the window accepted it: No to losing the settings keeps it open, Yes
      // closes it without them.
      QCOMPARE(w.close(), answer == MsgResult::Yes);
      QCOMPARE(ui.messages.size(), 1);
      QCOMPARE(ui.messages[0].buttons, MsgButtons::YesNo);
      // The message has to name the place that could not be written, so the user can put it right.
      QVERIFY(ui.messages[0].text.contains("file/sub"));
    }
  }

  // The switch: check marks, the language, the texts, the stored setting, then the controller
  // tree rebuilt with its expansion kept; choosing the language in force runs the same steps.
  void languageSwitchSequence() {
    frmMain w;
    w.Load();
    int rebuilt = 0;
    ControllerTreeRebuild() = [&] { ++rebuilt; };
    // Chinese is chosen twice in a row to cover choosing the language already in force, then
    // English to cover the way back. All three rounds must pass the same checks and rebuild the
    // tree.
    for (int language : {0, 0, 1}) {
      w.findChild<QAction*>(language == 0 ? "mnuLanguageChinese" : "mnuLanguageEnglish")->trigger();
      QCOMPARE(Language(), language);
      QCOMPARE(w.mnuLanguageChinese->isChecked(), language == 0);
      QCOMPARE(w.mnuLanguageEnglish->isChecked(), language == 1);
      // The setting is kept as text, "0" for Chinese and "1" for English.
      QCOMPARE(GetSetting("Tellovance_Language", "Language"), QString::number(language));
    }
    QCOMPARE(rebuilt, 3);  // choosing the language in force rebuilds the tree too
  }

  // Every menu entry, toolbar tip, lamp tip and pane caption changes at the switch, and a switch
  // back gives the English texts again.
  void languageSwitchRelabels() {
    frmMain w;
    w.Load();
    // The three lists run in parallel: entry n of the Chinese and English texts belongs to name n
    // here. An entry added to a menu has to be added to all three at the same place.
    const QStringList menuNames = {
        "mnuFile", "mnuFileNew", "mnuFileOpen", "mnuFileSaveDataSheet", "mnuFileSaveCtrlFile", "mnuFileSaveAll",
        "mnuFilePageSetup", "mnuRecentCtrlRoot", "mnuRecentSheetRoot", "mnuFileExit", "mnuView", "mnuViewToolbar",
        "mnuViewStatusBar", "mnuViewController", "mnuViewDataBrowser", "mnuTools", "mnuToolsConnect",
        "mnuToolsDisconnect", "mnuToolsOptions", "mnuWindow", "mnuWindowCascade", "mnuWindowTileHorizontal",
        "mnuWindowTileVertical", "mnuWindowArrangeIcons", "mnuHelp", "mnuHelpContents", "mnuHelpAbout",
        "mnuHelpLanguage"};
    const QStringList chinese = {"文件", "新建", "打开...", "保存数据文件", "保存控制器文件", "保存全部",
                                 "打印设置...", "最近控制文件", "最近数据文件", "退出", "视图", "工具栏", "状态栏",
                                 "显示控制器", "显示浏览器", "工具", "连接示波器", "断开连接", "选项...", "窗口",
                                 "叠放", "水平排列", "垂直排列", "排列图标", "帮助", "内容", "关于...", "语言"};
    const QStringList english = {"File", "New", "Open...", "Save Data Sheet", "Save Controller", "Save All",
                                 "Page Setup...", "Recent Control File", "Recent Data Sheet File", "Exit", "View",
                                 "Toolbar", "Status Bar", "Show Controller", "Show Data Browser", "Tools",
                                 "Connect to Oscilloscope", "Disconnect", "Options...", "Window", "Cascade",
                                 "Tile Horizontal", "Tile Vertical", "Arrange Icons", "Help", "Contents", "About...",
                                 "Language"};
    // The order is that of the tips lambda: the 13 toolbar buttons, the lamp for no connection,
    // the lamp for a connection, then the captions of the Data Sheet and Controller panes.
    const QStringList tipsZh = {"新建", "打开", "保存全部", "连接示波器", "断开连接", "DSO控制器", "数据浏览器",
                                "添加波形窗口", "添加测量窗口", "添加数据窗口", "添加录制文件回放窗口",
                                "添加波形文件读取窗口", "选项", "连接状态-[未连接]", "连接状态-[已连接]",
                                "数据浏览器", "DSO控制器"};
    const QStringList tipsEn = {"New", "Open", "Save All", "Connect to Oscilloscope", "Disconnect", "DSO Controller",
                                "Data Browser ", "Add New Waveform ", "Add New Measure ", "Add New Data ",
                                "Add New Record ", "Add New Memory Waveform ", "Options",
                                "Connection Status-[Disconnected]", "Connection Status-[Connected]", "Data Sheet",
                                "DSO Controller"};
    auto menus = [&] {
      QStringList texts;
      // Submenus are found as actions too, since a menu's action has the menu's name.
      for (const QString& name : menuNames) texts << w.findChild<QAction*>(name)->text();
      return texts;
    };
    auto tips = [&] {
      QStringList texts;
      for (QAction* a : w.tbToolBar->actions()) {
        if (!a->isSeparator() && !a->objectName().isEmpty()) texts << a->toolTip();
      }
      texts << w.picLED_OFF->toolTip() << w.picLED_ON->toolTip();
      texts << w.findChild<QDockWidget*>("DataSheet")->windowTitle()
            << w.findChild<QDockWidget*>("Controller")->windowTitle();
      return texts;
    };
    QCOMPARE(menus(), english);  // the start-up applied the texts: no access keys any more
    QCOMPARE(tips(), tipsEn);
    w.mnuLanguageChinese->trigger();
    QCOMPARE(menus(), chinese);
    QCOMPARE(tips(), tipsZh);
    QCOMPARE(w.mnuLanguageChinese->text(), QStringLiteral("中文"));  // the language names stay
    w.mnuLanguageEnglish->trigger();
    QCOMPARE(menus(), english);
    QCOMPARE(tips(), tipsEn);
  }

  // Help > Contents and F1 are the user guide's (HelpGuide_qtest).
  void aboutBox() {
    ScriptedUi ui;
    ScopedUi scope(ui);
    frmMain w;
    w.Load();
    LoadMessages(1);
    int shown = 0;
    ScopedDialogRunner runner([&](QDialog& d) {
      ++shown;
      auto& about = dynamic_cast<frmAbout&>(d);
      // The checks need a lambda without a result, as in newAndOpenDocumentDialogs.
      [&] {
        QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 00.01.04"));
        QVERIFY(about.cmdOK->isDefault());
      }();
      about.cmdSysInfo->click();
      // F2 on the dialog brings up the second message, the longer version number; the system
      // information button has already given the first.
      QTest::keyClick(about.cmdOK, Qt::Key_F2);
      about.cmdOK->click();
      return about.result();
    });
    w.mnuHelpAbout->trigger();
    QCOMPARE(shown, 1);
    QCOMPARE(ui.messages.size(), 2);
    QCOMPARE(ui.messages[0].text, QStringLiteral("System Information Is Unavailable At This Time!"));
    // This text is expected in Chinese although the English messages are loaded: it does not
    // follow the language in force.
    QCOMPARE(ui.messages[1].text, QStringLiteral("当前工程模式版本号为：00.01.04.00.00"));
  }

  // Each dialog takes the texts of its table in the language in force when it loads: every
  // control the table names is found in the dialog under that name.
  void dialogsLoadTheirTexts_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("language");
    // Five tables in two languages give ten rows, named like "NewDoc 0" for Chinese and "NewDoc 1"
    // for English.
    for (const char* table : {"NewDoc", "OpenDoc", "Options", "About", "Splash"}) {
      for (int language : {0, 1}) QTest::addRow("%s %d", table, language) << QString::fromLatin1(table) << language;
    }
  }
  void dialogsLoadTheirTexts() {
    QFETCH(QString, table);
    QFETCH(int, language);
    // Has to come before the dialog is made, because the dialog takes its texts while it is being
    // constructed.
    Language() = language;
    const WindowTextTable* texts = FindWindowTextTable(table.toLatin1().constData());
    QVERIFY(texts);
    std::unique_ptr<QWidget> dialog;
    if (table == "NewDoc") dialog = std::make_unique<frmNewDoc>();
    else if (table == "OpenDoc") dialog = std::make_unique<frmOpenDoc>();
    else if (table == "Options") dialog = std::make_unique<frmOptions>();
    else if (table == "About") dialog = std::make_unique<frmAbout>();
    else dialog = std::make_unique<frmSplash>();
    QCOMPARE(dialog->objectName(), QString::fromLatin1(texts->window));
    for (std::size_t i = 0; i < texts->count; ++i) {
      const ControlText& row = texts->rows[i];
      // Every row is checked, so a control renamed in the dialog but not in the table shows up as
      // "<no control ...>".
      QCOMPARE(ShownText(dialog.get(), row), QString::fromUtf8(language == 0 ? row.zh : row.en));
    }
  }

  void windowArrangement() {
    frmMain w;
    w.resize(800, 600);
    w.show();
    QList<QMdiSubWindow*> subs;
    for (int i = 0; i < 3; ++i) {
      auto* child = new QWidget;
      child->setWindowTitle(i == 2 ? QStringLiteral("Scope A&B") : QStringLiteral("Wave%1").arg(i + 1));
      subs << w.MDIArea->addSubWindow(child);
      subs.back()->show();
    }
    const QRect area = w.MDIArea->viewport()->rect();
    w.mnuWindowTileHorizontal->trigger();
    // Tiled horizontally, each window takes the whole width and they lie one below the other in
    // the order they were added; vertically they take the whole height, side by side.
    QCOMPARE(subs[0]->width(), area.width());
    QVERIFY(subs[1]->y() > subs[0]->y() && subs[2]->y() > subs[1]->y());
    w.mnuWindowTileVertical->trigger();
    QCOMPARE(subs[0]->height(), area.height());
    QVERIFY(subs[1]->x() > subs[0]->x());
    // The list of open windows is filled in when the menu is about to show. Emitting the signal
    // does that without opening a popup, which would wait for the user.
    emit w.mnuWindow->aboutToShow();
    QStringList titles;
    for (QAction* a : w.mnuWindow->actions()) {
      // The fixed entries have object names and the window entries have none, which is how the
      // test tells them apart.
      if (!a->isSeparator() && a->objectName().isEmpty()) titles << a->text();
    }
    // A title with "&" shows as typed.
    QCOMPARE(titles, QStringList({"&1 Wave1", "&2 Wave2", "&3 Scope A&&B"}));
  }

  // At the default width (6500 twips) the toolbar folds its last buttons away; after the
  // overflow list has been opened and closed, no button is drawn under the overflow arrow and
  // the folded ones stay folded.
  void toolbarOverflowOpensAndClosesCleanly() {
    frmMain w;
    w.Load();
    w.show();
    // The toolbar only decides which buttons fold away once it is laid out at its real size, so
    // the test waits until the window is on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A twip is 1/1440 inch, so at 96 dots per inch 15 twips make a pixel and 6500 / 15 gives 433
    // pixels.
    QCOMPARE(w.width(), 6500 / 15);
    // This is the name Qt itself gives the toolbar's overflow button; the program does not set it.
    auto* overflow = w.tbToolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    QVERIFY(overflow && overflow->isVisible());
    auto shownButtons = [&] {
      QStringList keys;
      for (QToolButton* b : w.tbToolBar->findChildren<QToolButton*>()) {
        if (b == overflow || !b->isVisible() || !b->defaultAction()) continue;
        keys << b->defaultAction()->objectName();
        // The extra entry makes the list differ from the one taken at the start as soon as a
        // button comes to lie under the arrow after a round.
        if (b->geometry().intersects(overflow->geometry())) keys << QStringLiteral("<under the arrow>");
      }
      return keys;
    };
    const QStringList before = shownButtons();
    // Options is the last button of the bar, so it is the first to fold away. Without this check
    // the test could pass on a bar that has nothing folded.
    QVERIFY(!before.contains(QStringLiteral("Options")));
    // The second round starts from the state the first one left behind, which catches a layout
    // that only goes wrong on reopening.
    for (int round = 0; round < 2; ++round) {
      // The first click opens the overflow list and the second closes it; the short waits let the
      // layout changes queued by each click take effect.
      overflow->click();
      QTest::qWait(20);
      overflow->click();
      QTest::qWait(20);
      QCOMPARE(shownButtons(), before);
    }
  }

  // Every window carries the program's icon (the application's, which windows without one of
  // their own show), item windows in the document area too.
  void windowsCarryTheProgramIcon() {
    // Cleared first, so that an icon found afterwards must have been set by making a frmMain.
    QApplication::setWindowIcon(QIcon());
    frmMain w;
    QVERIFY(!QApplication::windowIcon().isNull());
    // QIcon has no comparison operator. Copies of one icon share their cache key, so equal keys
    // show that a window uses this very icon and not one that merely looks alike.
    const qint64 icon = QApplication::windowIcon().cacheKey();
    QCOMPARE(w.windowIcon().cacheKey(), icon);
    QMdiSubWindow* item = w.MDIArea->addSubWindow(new QWidget);
    QCOMPARE(item->windowIcon().cacheKey(), icon);
    frmAbout about(&w);
    QCOMPARE(about.windowIcon().cacheKey(), icon);
  }

  // The About box's picture: the three knobs touch neither each other nor the screen and stay
  // on the instrument; in the sizes the About box and the splash window draw it.
  void productPictureKnobsStandApart() {
    // Layout is checked at both sizes because rounding or a minimum width can make parts touch in
    // the small picture that stand apart in the large one.
    for (const QSize size : {QSize(96, 72), QSize(200, 150)}) {
      const ProductPictureParts parts = ProductPictureLayout(size.width(), size.height());
      for (int i = 0; i < 3; ++i) {
        const QRectF& knob = parts.knobs[i];
        QVERIFY(knob.width() >= 4);
        QVERIFY(!knob.intersects(parts.screen));
        QVERIFY(parts.body.contains(knob));
        // Starting at i + 1 looks at each pair once: 0 with 1, 0 with 2, and 1 with 2.
        for (int j = i + 1; j < 3; ++j) QVERIFY(!knob.intersects(parts.knobs[j]));
      }
    }
  }

  // The About box's web address is never split over two lines, in either language, at any
  // width where it fits on one.
  void aboutBoxKeepsTheWebAddressWhole() {
    for (int language : {0, 1}) {
      Language() = language;
      frmAbout about(nullptr);
      const QString text = about.lblDescription->text();
      const qsizetype start = text.indexOf(QStringLiteral("www."));
      // Adds the 8 characters of ".example", so end is the position just after the address and end
      // - start is its length.
      const qsizetype end = text.indexOf(QStringLiteral(".example")) + 8;
      QVERIFY(start > 0 && end > start);
      const QFontMetricsF metrics(about.lblDescription->font());
      const qreal addressWidth = metrics.horizontalAdvance(text.mid(start, end - start));
      // The conversion to int drops the fraction, so 2 is added to start at a width where the
      // address surely fits: an advance of 120.7 begins at 122. Narrower lines could not hold it
      // whole and are not tested.
      for (int width = int(addressWidth) + 2; width <= about.width(); width += 3) {
        // The text is laid out apart from the label, with the label's font and word wrapping, so
        // every width can be tried without resizing and showing the dialog.
        QTextLayout layout(text, about.lblDescription->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
          line.setLineWidth(width);
          // A line that begins strictly between start and end means the address was broken.
          // Beginning exactly at start is fine, since the address then opens the line, and so is
          // beginning at end. With start 40 and end 60, a line starting at 52 fails, while 40 and
          // 60 pass.
          QVERIFY2(line.textStart() <= start || line.textStart() >= end,
                   qPrintable(QStringLiteral("language %1, width %2: %3").arg(language).arg(width).arg(text.mid(line.textStart()))));
        }
        layout.endLayout();
      }
    }
    Language() = 1;
  }
};

// Supplies a main that creates the application and runs the private slots as tests. The include
// after it is needed because a Q_OBJECT class defined in a .cpp file has its meta-object code in
// the generated .moc file.
QTEST_MAIN(frmMainTest)
#include "frmMain_qtest.moc"
