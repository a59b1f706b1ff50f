// ctest-labels: frame
// The Data Browser inside the real main window: the pane, File/New, the add buttons making item
// windows in the main window's document area, saving through the file dialog, the close question
// of a modified sheet and the recent-sheet menu.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/DialogRunner.h"
#include "frame/DocumentDialogs.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "sheet/DataSheetFile.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetHooks.h"
#include "sheet/frmDataSheetTree.h"
#include "support/SettleWindows.h"
#include "support/FrameFixture.h"
#include "support/MainWindowHost.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

using namespace tv;

class MainWindowSheetTest : public QObject, test::MainWindowHost {
  Q_OBJECT

  QTemporaryDir files_;

  QAction* Button(const char* key) const { return main_->tbToolBar->findChild<QAction*>(QLatin1String(key)); }
  int ChildWindows() const { return int(main_->MDIArea->subWindowList().size()); }
  QByteArray FirstLine(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
  }

 private slots:
  void init() { OpenMainWindow(); }
  void cleanup() { CloseMainWindow(); }

  void browserSitsInTheDataSheetPane() {
    auto* browser = qobject_cast<frmDataSheetTree*>(main_->DataSheetPane->widget());
    QVERIFY(browser);
    QCOMPARE(main_->DataSheetPane->objectName(), QStringLiteral("DataSheet"));
    QCOMPARE(browser->objectName(), QStringLiteral("frmDataSheetTree"));
    QCOMPARE(main_->DataSheetPane->windowTitle(), browser->windowTitle());
    QCOMPARE(Sheet().MdiArea.data(), main_->MDIArea);
    // The first load opens an untitled sheet, so the add buttons are on.
    QVERIFY(IsDataSheetOpen());
    for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"}) QVERIFY2(Button(key)->isEnabled(), key);
  }

  void newSheetAddSaveAndRecentMenu() {
    Button("AddNewWaveform")->trigger();
    QCOMPARE(int(Sheet().WaveCount), 1);
    QCOMPARE(ChildWindows(), 1);
    QVERIFY(Sheet().DataSheetModified);

    // File/New, Data Sheet: the modified sheet's question (No), then an empty sheet.
    ScopedDialogRunner runner([](QDialog& d) {
      auto& dialog = dynamic_cast<DocumentKindDialog&>(d);
      dialog.NewOption[0]->setChecked(true);
      dialog.cmdOK->click();
      return int(QDialog::Accepted);
    });
    ui_.answers << MsgResult::No;
    main_->mnuFileNew->trigger();
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(int(Sheet().WaveCount), 0);
    QVERIFY(IsDataSheetOpen());
    QTRY_COMPARE(ChildWindows(), 0);
    for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"}) QVERIFY2(Button(key)->isEnabled(), key);

    // Without a sheet the add buttons go off; a new one turns them on again.
    Sheet().DataSheetModified = false;
    auto* browser = qobject_cast<frmDataSheetTree*>(main_->DataSheetPane->widget());
    browser->DataSheetTree->setCurrentItem(Sheet().SheetNode);
    browser->mnuRemove_Click();
    QVERIFY(!IsDataSheetOpen());
    QVERIFY(!Button("AddNewWaveform")->isEnabled());
    main_->mnuFileNew->trigger();
    QVERIFY(Button("AddNewWaveform")->isEnabled());

    Button("AddNewWaveform")->trigger();
    QCOMPARE(ChildWindows(), 1);
    QCOMPARE(main_->MDIArea->subWindowList()[0]->widget()->windowTitle(), QStringLiteral("Wave0"));

    // Save through the file dialog; the recent-sheet menu takes the path.
    QVERIFY(!main_->mnuRecentSheetRoot->menuAction()->isEnabled());
    const QString path = files_.filePath(QStringLiteral("one.tvs"));
    ui_.fileNames << path;
    main_->mnuFileSaveDataSheet->trigger();
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QVERIFY(ui_.fileDialogs[0].save);
    QCOMPARE(FirstLine(path), QByteArray("\"Vexal Technologies,Inc. VQ4400E Data Sheet\""));
    QVERIFY(!Sheet().DataSheetModified);
    QVERIFY(main_->mnuRecentSheetRoot->menuAction()->isEnabled());
    QCOMPARE(main_->mnuFileRecentSheet[0]->text(), path);
    QVERIFY(main_->mnuFileRecentSheet[0]->isVisible());
  }

  // The Data Browser's first sheet, made while the main window loads, takes the untitled word
  // of the language (no vocabulary is loaded before the load, as at a real start) and saves
  // under it; a name typed without the ".tvs" ending gets it.
  void startUpSheetIsNamedInItsLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("untitled");
    QTest::newRow("Chinese") << 0 << QStringLiteral("未标题");
    QTest::newRow("English") << 1 << QStringLiteral("Untitle");
  }
  void startUpSheetIsNamedInItsLanguage() {
    QFETCH(int, language);
    QFETCH(QString, untitled);
    main_.reset();
    test::ResetSheetState();
    Strings() = StringTables{};
    Language() = language;
    main_ = std::make_unique<frmMain>();
    main_->Load();
    main_->show();
    QTRY_VERIFY(main_->DataSheetPane->isVisible());
    QCOMPARE(Sheet().DataSheetName, untitled);
    QCOMPARE(Sheet().SheetNode->text(0), untitled);

    ui_.fileNames << files_.filePath(QStringLiteral("start"));
    main_->mnuFileSaveDataSheet->trigger();
    const QString path = files_.filePath(QStringLiteral("start.tvs"));
    QCOMPARE(Sheet().DataSheetPath, path);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    f.readLine();
    QCOMPARE(QString::fromUtf8(f.readLine().trimmed()), QLatin1Char('"') + untitled + QLatin1Char('"'));
    QCOMPARE(main_->mnuFileRecentSheet[0]->text(), path);
  }

  // Editing the root's label and leaving it unchanged by a shortcut that opens a dialog: the
  // edit ends as the dialog takes the focus, and no message about the root comes over it.
  void rootEditLeftByAShortcutAsksNothing() {
    main_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    auto* browser = qobject_cast<frmDataSheetTree*>(main_->DataSheetPane->widget());
    browser->DataSheetTree->setFocus();
    browser->DataSheetTree->setCurrentItem(Sheet().RootNode);
    browser->mnuRename_Click();
    auto* editor = browser->DataSheetTree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTRY_VERIFY(editor->hasFocus());
    int messagesWhileTheDialogWasUp = -1;
    ScopedDialogRunner runner([&](QDialog& d) {
      d.show();
      d.activateWindow();
      [&] { QVERIFY(QTest::qWaitForWindowActive(&d)); }();
      tvtest::RunPostedEvents();
      messagesWhileTheDialogWasUp = int(ui_.messages.size());
      return int(QDialog::Rejected);
    });
    QTest::keyClick(editor, Qt::Key_O, Qt::ControlModifier);  // File/Open
    QCOMPARE(messagesWhileTheDialogWasUp, 0);
    tvtest::RunPostedEvents();
    QCOMPARE(ui_.messages.size(), 0);
    QCOMPARE(Sheet().RootNode->text(0), QStringLiteral("Data Sheet"));
  }

  // A changed root label is refused: the root shows its own text again before the message.
  void refusedRootNameIsPutBackBeforeTheMessage() {
    struct Probe : ScriptedUi {
      std::function<void()> onMessage;
      MsgResult Message(const MessageRequest& request) override {
        if (onMessage) onMessage();
        return ScriptedUi::Message(request);
      }
    } probe;
    SetUi(&probe);
    const auto restore = qScopeGuard([this] { SetUi(&ui_); });
    auto* browser = qobject_cast<frmDataSheetTree*>(main_->DataSheetPane->widget());
    QTreeWidget* tree = browser->DataSheetTree;
    tree->setCurrentItem(Sheet().RootNode);
    browser->mnuRename_Click();
    auto* editor = tree->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Mine"));
    QStringList shown;
    probe.onMessage = [&] {
      shown << Sheet().RootNode->text(0);
      for (QLineEdit* e : tree->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible()) shown << e->text();
    };
    QTest::keyClick(editor, Qt::Key_Return);  // the edit ends on the next turn of the event loop
    QTRY_COMPARE(probe.messages.size(), 1);
    QCOMPARE(probe.messages[0].text, QStringLiteral("Name of Root Can't Change!"));
    QCOMPARE(shown, QStringList({"Data Sheet", "Data Sheet"}));
    QCOMPARE(Sheet().RootNode->text(0), QStringLiteral("Data Sheet"));
  }

  void closeAsksForAModifiedSheet() {
    const QString path = files_.filePath(QStringLiteral("close.tvs"));
    ui_.fileNames << path;
    Button("AddNewMeasure")->trigger();
    QVERIFY(Sheet().DataSheetModified);

    ui_.answers << MsgResult::Cancel;
    QVERIFY(!main_->close());
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].buttons, MsgButtons::YesNoCancel);
    QVERIFY(main_->isVisible());
    QVERIFY(!QFile::exists(path));

    ui_.answers << MsgResult::Yes;
    QVERIFY(main_->close());
    QCOMPARE(ui_.messages.size(), 2);
    QVERIFY(QFile::exists(path));
    QVERIFY(!Sheet().DataSheetModified);
    QCOMPARE(FirstLine(path), QByteArray("\"Vexal Technologies,Inc. VQ4400E Data Sheet\""));
  }
};

QTEST_MAIN(MainWindowSheetTest)
#include "MainWindowSheet_qtest.moc"
