// ctest-labels: frame
// The Data Browser inside the real main window: the pane, File/New, the add buttons making item
// windows in the main window's document area, saving through the file dialog, the close question
// of a modified sheet and the recent-sheet menu.
#include <QAction>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "core/DialogRunner.h"
#include "frame/DocumentDialogs.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "sheet/DataSheetFile.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetHooks.h"
#include "sheet/frmDataSheetTree.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

using namespace tv;

class MainWindowSheetTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  QTemporaryDir files_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;
  std::unique_ptr<frmMain> main_;

  QAction* Button(const char* key) const { return main_->tbToolBar->findChild<QAction*>(QLatin1String(key)); }
  int ChildWindows() const { return int(main_->MDIArea->subWindowList().size()); }
  QByteArray FirstLine(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed() : QByteArray();
  }

 private slots:
  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    LoadMessages(1);
    LoadStateLabels(1);
    LoadTreeLabels(1);
    ui_ = ScriptedUi{};
    scoped_ = std::make_unique<ScopedUi>(ui_);
    InstallSheetHooks();
    main_ = std::make_unique<frmMain>();
    main_->Load();
    main_->show();
    QTRY_VERIFY(main_->DataSheetPane->isVisible());
  }

  void cleanup() {
    main_.reset();
    scoped_.reset();
    settings_.reset();
  }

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
