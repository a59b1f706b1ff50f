// The DSO Controller pane as a user meets it: the first load, the control-file commands with
// their save question, the link commands while disconnected, activation, Expand All, the held
// back commands during a transfer, a later load, LaPresent and the language switch.
#include <QAction>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "controller/ControllerHooks.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/frmCtrlList.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/UiService.h"
#include "fixtures/ControllerFixtures.h"
#include "link/LinkJobs.h"
#include "link/VQ4400Cmd.h"
#include "sheet/RecentFiles.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

// Drives a real pane through clicks, menu actions, tree signals and sent events, with a ScriptedUi
// in place of message boxes and file dialogs. Answers and file names queued beforehand are taken
// by the command under test, and the boxes it would have shown are kept for checking. The pane
// works on global records for settings, controller state, link and transfer, so init resets them
// before each test and creates the pane last. Results are read back from those records and from
// tree nodes looked up by number.
class CtrlListTest : public QObject {
  Q_OBJECT
  QTemporaryDir dir_;
  std::unique_ptr<test::TempSettings> settings_;
  std::unique_ptr<frmCtrlList> pane_;
  std::unique_ptr<ScriptedUi> ui_;
  // Refers to the object held by ui_, so it has to be released before ui_ is.
  std::unique_ptr<ScopedUi> scoped_;

  QString Path(const QString& name) const { return dir_.filePath(name); }
  QStringList Texts() const {
    QStringList out;
    for (const auto& m : ui_->messages) out << m.text;
    return out;
  }
  // Has to run before a pane is created for its texts to appear in that pane; a pane already open
  // is changed through SwitchLanguage instead.
  void Load(int language) {
    Language() = language;
    LoadMessages(language);
    LoadStateLabels(language);
    LoadTreeLabels(language);
  }
  // A failed QVERIFY returns from this helper only, and the calling test goes on. The file is
  // closed when f goes out of scope, before the pane reads it.
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

 private slots:
  void init() {
    settings_ = test::FreshFrame();
    Load(1);
    Frame().MakerName = QString::fromLatin1(kMakerName);
    Frame().ModelSeries = QString::fromLatin1(kModelSeries);
    Link() = LinkState{};
    Transfer() = TransferState{};
    // The fresh record says that no controller window was loaded yet, so the pane made below takes
    // its first-load path and fills the emptied settings with defaults.
    Ctrl() = ControllerStateRecord{};
    ControllerSettings() = ControllerSettingsRecord{};
    ui_ = std::make_unique<ScriptedUi>();
    scoped_ = std::make_unique<ScopedUi>(*ui_);
    InstallControllerHooks();
    pane_ = std::make_unique<frmCtrlList>();
  }
  // The pane goes first, while the scripted UI it may call is still in place; the scope goes
  // before the UI it refers to. Leaving this to the members' own destruction would take the UI
  // away before the pane.
  void cleanup() {
    pane_.reset();
    scoped_.reset();
    ui_.reset();
    settings_.reset();
  }

  void firstLoadShowsANewUntitledSetup() {
    QCOMPARE(pane_->windowTitle(), QStringLiteral("DSO Controller"));
    QCOMPARE(pane_->cmdUpload->text(), QStringLiteral("     Upload"));
    QCOMPARE(pane_->cmdDownload->toolTip(), QStringLiteral("Download To Software"));
    QCOMPARE(pane_->mnuSaveAsCtrl->text(), QStringLiteral("Save Control File &As"));
    // init left the settings empty, so this default was put in by the pane's own first load.
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("1.00V"));
    QVERIFY(Ctrl().ControllerWindowLoaded);
    QVERIFY(!Ctrl().ControlFileModified);
    QVERIFY(Ctrl().ControlFilePath.isEmpty());
    QCOMPARE(Ctrl().SelectedNodePath, QStringLiteral("VQ4400E"));
    QVERIFY(CtrlTreeNode(1)->isExpanded());
    QVERIFY(!CtrlTreeNode(2)->isExpanded());
    QCOMPARE(pane_->CtrlTreeView->topLevelItemCount(), 1);
    QVERIFY(ui_->messages.isEmpty());
  }

  void chineseTexts() {
    pane_.reset();
    Load(0);
    // Makes the next pane count as a first load. Without it the English setup from init would be
    // kept and RunState would not be the Chinese default.
    Ctrl().ControllerWindowLoaded = false;
    pane_ = std::make_unique<frmCtrlList>();
    QCOMPARE(pane_->windowTitle(), QStringLiteral("DSO控制器"));
    QCOMPARE(pane_->cmdUpload->text(), QStringLiteral("      上传 ."));
    QCOMPARE(pane_->mnuExpand->text(), QStringLiteral("展开全部节点"));
    QCOMPARE(ControllerSettings().RunState, QStringLiteral("运行"));
    QCOMPARE(CtrlTreeNode(65)->text(0), QStringLiteral("运行|停止 [运行]"));
  }

  void saveAfterNewThenOpenGivesTheSetupBack() {
    ui_->fileNames << Path("setup");  // typed without the ending, which the Open filter needs
    // A new setup has no path, so Save has to ask for one. The dialog's name gets the ending
    // before it is stored, and the completed path is also what enters the recent list.
    QCOMPARE(pane_->mnuSaveCtrl_Click(), SaveOutcome::Saved);
    QCOMPARE(ui_->fileDialogs.size(), 1);
    QVERIFY(ui_->fileDialogs[0].save);
    QCOMPARE(ui_->fileDialogs[0].title, QStringLiteral("Save"));
    QCOMPARE(ui_->fileDialogs[0].filter, QStringLiteral("Control Files (*.qcf)"));
    QCOMPARE(ui_->fileDialogs[0].defaultSuffix, QStringLiteral("qcf"));
    QCOMPARE(Ctrl().ControlFilePath, Path("setup.qcf"));
    QCOMPARE(RecentFiles(QLatin1String(kRecentCtrlSection)).value(0), Path("setup.qcf"));
    QFile f(Path("setup.qcf"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared byte for byte with the fixture, so a change in field order, quoting or line ends
    // fails here even if the program could still read its own file.
    QCOMPARE(f.readAll(), tvfix::CtrlFile(tvfix::DefaultCtrlValues(1)));

    ControllerSettings().Ch1VoltDiv = "5.00V";
    Ctrl().ControlFileModified = true;
    // No discards the 5.00V edit. The 1.00V found afterwards, in the record and in the tree label,
    // therefore comes from the file.
    ui_->answers << MsgResult::No;
    pane_->OpenCtrl(Path("setup.qcf"));
    QCOMPARE(Texts(), QStringList({"Save the changes to the Control File? " + Path("setup.qcf")}));
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("1.00V"));
    QVERIFY(!Ctrl().ControlFileModified);
    QCOMPARE(CtrlTreeNode(98)->text(0), QStringLiteral("Volt/Div [1.00V]"));
  }

  void saveQuestionStopsTheCommandUnlessTheSetupIsSafe() {
    ControllerSettings().Ch1VoltDiv = "5.00V";
    Ctrl().ControlFileModified = true;
    // Cancel, and Yes with a cancelled Save dialog, both keep the unsaved setup.
    ui_->answers << MsgResult::Cancel << MsgResult::Yes;
    // The first call takes Cancel. The second takes Yes, and as no file name is queued its Save
    // dialog counts as cancelled.
    pane_->mnuNewCtrl_Click();
    pane_->mnuNewCtrl_Click();
    // The question ends with the file's path, which is empty because this setup was never saved.
    QCOMPARE(Texts(), QStringList({"Save the changes to the Control File? ", "Save the changes to the Control File? "}));
    QCOMPARE(ui_->messages[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("5.00V"));
    QVERIFY(Ctrl().ControlFileModified);
    // Yes with a Save that cannot write stops it too.
    Ctrl().ControlFilePath = Path("no/such/folder/x.qcf");
    // With a path set, Yes saves without a dialog. The write fails because the folder is missing,
    // and New must then give up instead of dropping the edits.
    ui_->answers << MsgResult::Yes;
    pane_->mnuNewCtrl_Click();
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("5.00V"));
    // The last message is the write error, which has the path on a line of its own; the save
    // question came before it.
    QVERIFY(ui_->messages.last().text.endsWith(QLatin1Char('\n') + Path("no/such/folder/x.qcf")));
    // No goes on.
    ui_->answers << MsgResult::No;
    pane_->mnuNewCtrl_Click();
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("1.00V"));
    QVERIFY(Ctrl().ControlFilePath.isEmpty());
    QVERIFY(!Ctrl().ControlFileModified);
  }

  void aRejectedFileKeepsTheOpenOne() {
    // A single header line with no setting after it, which is enough to be refused as a control
    // file.
    WriteFile(Path("bad.qcf"), "\"Vexal Technologies,Inc. VQ4400 Controller\"\r\n");
    Ctrl().ControlFilePath = Path("mine.qcf");
    Ctrl().ControlFileModified = true;
    // No permits the Open but must not clear the modified flag by itself: the file is refused
    // afterwards, and the old setup is still unsaved.
    ui_->answers << MsgResult::No;
    ui_->fileNames << Path("bad.qcf");
    pane_->mnuOpenCtrl_Click();
    QCOMPARE(ui_->fileDialogs[0].title, QStringLiteral("Open"));
    QCOMPARE(Texts().last(), QStringLiteral("File Format is Invaild !"));
    QCOMPARE(Ctrl().ControlFilePath, Path("mine.qcf"));
    QVERIFY(Ctrl().ControlFileModified);
    // A refused file must not enter the recent list.
    QVERIFY(RecentFiles(QLatin1String(kRecentCtrlSection)).isEmpty());
    // Through the main window's entry, a missing file shows the system's error.
    Ctrl().ControlFileModified = false;
    // The main window's entry reaches the pane through this hook, so the test hands it the pane
    // under test.
    Hooks().PaneWindow = [this](const QString&) { return pane_.get(); };
    Hooks().OpenCtrl(Path("gone.qcf"));
    QCOMPARE(ui_->messages.last().icon, MsgIcon::Critical);
    QVERIFY(ui_->messages.last().text.endsWith(QLatin1Char('\n') + Path("gone.qcf")));
    QCOMPARE(Ctrl().ControlFilePath, Path("mine.qcf"));
  }

  void saveAsOffersEveryFilterAndWritesAControlFile() {
    ui_->fileNames << Path("as.txt");
    // The path and the flag are checked through Hooks() here, which is how code outside the pane
    // sees them.
    QCOMPARE(pane_->mnuSaveAsCtrl_Click(), SaveOutcome::Saved);
    QCOMPARE(ui_->fileDialogs[0].title, QStringLiteral("Save As"));
    QCOMPARE(ui_->fileDialogs[0].filter, QStringLiteral("Control Files (*.qcf);;Text Files (*.txt);;All Files (*)"));
    QVERIFY(QFile::exists(Path("as.txt")));  // an ending the dialog offers stays
    QCOMPARE(Hooks().ControlFilePath(), Path("as.txt"));
    QVERIFY(!Hooks().ControlFileModified());
    // A bare name gets the control files' ending.
    ui_->fileNames << Path("bare");
    QCOMPARE(pane_->mnuSaveAsCtrl_Click(), SaveOutcome::Saved);
    QCOMPARE(Hooks().ControlFilePath(), Path("bare.qcf"));
    QVERIFY(QFile::exists(Path("bare.qcf")));
  }

  void linkCommandsNeedAConnection() {
    // An upload would turn this ON into OFF, as the connected test below shows, so a refusal that
    // came too late would be seen.
    ControllerSettings().Ch1Invert = "ON";
    pane_->cmdUpload->click();
    pane_->cmdDownload->click();
    pane_->CtrlTreeView->setCurrentItem(CtrlTreeNode(98));
    // Making a row current from code is not a click, so the signal is sent by hand; it is what
    // records the selected path.
    emit pane_->CtrlTreeView->itemClicked(CtrlTreeNode(98), 0);
    QCOMPARE(Ctrl().SelectedNodePath, QStringLiteral("VQ4400E\\CH1\\Volt/Div [1.00V]"));
    QTest::keyClick(pane_->CtrlTreeView, Qt::Key_Return);
    // One refusal each for Upload, Download and Enter. The click on the row gives none, as
    // selecting needs no link.
    QCOMPARE(Texts(), QStringList(3, QStringLiteral("Please Connect Oscilloscope First!")));
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(ControllerSettings().Ch1Invert, QStringLiteral("ON"));
    QCOMPARE(Ctrl().SelectedNodePath, QStringLiteral("VQ4400E\\CH1\\Volt/Div [1.00V]"));
  }

  // The transfer buttons wear the screen-wide pointer once the mouse moves over them.
  void transferButtonsFollowTheScreenPointer() {
    QCOMPARE(pane_->cmdUpload->cursor().shape(), Qt::ArrowCursor);
    // The screen-wide pointer 11 is the one the buttons show as the wait cursor.
    MouseControl1().SetCursor(11);
    for (QPushButton* b : {pane_->cmdUpload, pane_->cmdDownload}) {
      QTest::mouseMove(b, QPoint(5, 5));
      // The Enter event is sent directly, so the check does not depend on the test platform
      // producing one from the simulated move.
      QEvent enter(QEvent::Enter);
      QCoreApplication::sendEvent(b, &enter);
      QCOMPARE(b->cursor().shape(), Qt::WaitCursor);
    }
    MouseControl1().SetCursor(0);
    QTest::mouseMove(pane_->cmdUpload, QPoint(7, 7));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(pane_->cmdUpload, &enter);
    // The button must drop its own cursor and not merely set an arrow, so that it inherits its
    // parent's again.
    QVERIFY(!pane_->cmdUpload->testAttribute(Qt::WA_SetCursor));
  }

  void activationWhileConnectedHandsOverThePath() {
    QStringList paths;
    Ctrl().PraseCtrlList = [&](const QString& p) {
      paths << p;
      Ctrl().SelectedNodePath.clear();
    };
    Link().Connected = true;
    emit pane_->CtrlTreeView->itemClicked(CtrlTreeNode(65), 0);
    emit pane_->CtrlTreeView->itemDoubleClicked(CtrlTreeNode(65), 0);
    QTest::keyClick(pane_->CtrlTreeView, Qt::Key_Enter);
    QCOMPARE(paths, QStringList({"VQ4400E\\Running Control\\Run|Stop [RUN]", ""}));
    // A transfer in progress holds activation back, and refuses the file and link commands with
    // the message the main menu gives.
    Transfer().TransferRunning = true;
    Ctrl().ControlFileModified = true;
    ControllerSettings().Ch1VoltDiv = "5.00V";
    emit pane_->CtrlTreeView->itemDoubleClicked(CtrlTreeNode(65), 0);
    pane_->mnuNewCtrl->trigger();
    pane_->mnuDisconnect->trigger();
    pane_->mnuUpload->trigger();
    // Still the two activations from before the transfer.
    QCOMPARE(paths.size(), 2);
    QVERIFY(Link().Connected);
    QCOMPARE(ControllerSettings().Ch1VoltDiv, QStringLiteral("5.00V"));
    QCOMPARE(Texts(), QStringList(3, Strings().MessageTexts[MsgTransferRunning]));
  }

  // Rows double-clicked while another job holds the link: one activation waits, and runs once.
  // Rows activated while a job runs are one job after it, and it edits the row activated, even
  // when the selection moves before it starts.
  void activationsDuringAJobRunOnce() {
    QStringList edited;
    Ctrl().PraseCtrlList = [&](const QString& path) { edited << path; };
    Link().Connected = true;
    // The job holds the link while the rows are activated. By the time this call returns, both the
    // job and the activation waiting behind it have run.
    QueueJob(nullptr, [&] {
      for (int i = 0; i < 4; ++i) emit pane_->CtrlTreeView->itemDoubleClicked(CtrlTreeNode(65), 0);
      // Moves the selection away before the waiting activation starts, so a path taken at run time
      // instead of at the double click would name node 98.
      pane_->CtrlTreeView->setCurrentItem(CtrlTreeNode(98));
      QVERIFY(edited.isEmpty());  // not inside this job
    });
    // Four double clicks leave one entry, and it names the row that was activated.
    QCOMPARE(edited, QStringList{CtrlNodePath(CtrlTreeNode(65))});
    // A new double click has to work again, so the mark that one activation is waiting must have
    // been cleared when that one ran.
    emit pane_->CtrlTreeView->itemDoubleClicked(CtrlTreeNode(65), 0);
    QCOMPARE(edited.size(), 2);
    // The callback refers to the local list, so it is removed before the list goes out of scope.
    Ctrl().PraseCtrlList = nullptr;
  }

  void uploadAndDownloadHandTheirTransferOver() {
    Link().Connected = true;
    ControllerSettings().Ch1Invert = "ON";
    ControllerSettings().FiledText2 = "x";
    pane_->mnuUpload->trigger();
    // The upload command resets these fields to OFF whatever they held, and that does not count as
    // a change to the control file.
    QCOMPARE(ControllerSettings().Ch1Invert, QStringLiteral("OFF"));
    QCOMPARE(ControllerSettings().FiledText2, QStringLiteral("OFF"));
    QVERIFY(!Ctrl().ControlFileModified);
    // A download that did not succeed leaves the setup and the flag as they were.
    ControllerSettings().Ch2Invert = "ON";
    // One download is run directly to learn how it ends in this program. The menu command is
    // checked only where it does not succeed, since a successful one may replace the setup.
    if (RunTransfer(TransferKind::SetupDownload).status() != TransferStatus::Succeeded) {
      pane_->mnuDownLoad->trigger();
      QCOMPARE(ControllerSettings().Ch2Invert, QStringLiteral("ON"));
      QVERIFY(!Ctrl().ControlFileModified);
    }
  }

  void expandAllSkipsMissingNodes() {
    pane_->ExpandAll();
    // Node 4 is left out because it exists only while the LA is present; expanding must pass over
    // such gaps without failing.
    for (int id : {1, 2, 3, 5, 6, 7, 8}) QVERIFY(CtrlTreeNode(id)->isExpanded());
    QVERIFY(!CtrlTreeNode(614));
  }

  void laterLoadKeepsTheSetupAndRebuilds() {
    ControllerSettings().Ch1VoltDiv = "2.00V";
    Ctrl().ControlFilePath = Path("kept.qcf");
    Ctrl().ControlFileModified = true;
    // Destroying the pane takes its nodes along but leaves the loaded flag set, so the next pane
    // builds its tree from the edited record instead of from the defaults.
    pane_.reset();
    QVERIFY(!CtrlTreeNode(98));
    pane_ = std::make_unique<frmCtrlList>();
    QCOMPARE(CtrlTreeNode(98)->text(0), QStringLiteral("Volt/Div [2.00V]"));
    QVERIFY(CtrlTreeNode(1)->isExpanded());
    QCOMPARE(Ctrl().ControlFilePath, Path("kept.qcf"));
    QVERIFY(Ctrl().ControlFileModified);
  }

  void laPresentAndTheLanguageSwitchRebuild() {
    SetLaPresent(true);
    QVERIFY(CtrlTreeNode(4));
    // Expanded after the LA rebuild, so the check below shows that the language switch carries the
    // open nodes over to its new tree.
    CtrlTreeNode(2)->setExpanded(true);
    SwitchLanguage(0);
    QCOMPARE(pane_->windowTitle(), QStringLiteral("DSO控制器"));
    QCOMPARE(pane_->mnuNewCtrl->text(), QStringLiteral("新建控制文件"));
    // The switch also translates the words stored in the settings, not just the labels, so record
    // and tree stay in one language.
    QCOMPARE(ControllerSettings().TriggerMethod, QStringLiteral("边沿触发"));
    QVERIFY(CtrlTreeNode(2)->isExpanded());
    QVERIFY(!CtrlTreeNode(1)->isExpanded());  // the LA rebuild collapsed it
    QCOMPARE(CtrlTreeNode(70)->text(0), QStringLiteral("触发模式 [边沿触发]"));
    QCOMPARE(CtrlTree().CtrlTreeRoot->childCount(), 9);
    // Taking the LA away rebuilds the tree once more, and node 4 goes with it.
    SetLaPresent(false);
    QVERIFY(!CtrlTreeNode(4));
  }

  // A right click on another row shows the popup and chooses nothing: Enter activates the row
  // last chosen with the left button.
  void rightClickKeepsTheRowChosenWithTheLeftButton() {
    pane_->show();
    // Mouse events and row rectangles need a laid-out, visible window.
    QVERIFY(QTest::qWaitForWindowExposed(pane_.get()));
    Link().Connected = true;
    QStringList paths;
    Ctrl().PraseCtrlList = [&](const QString& p) {
      paths << p;
      Ctrl().SelectedNodePath.clear();
    };
    QTreeWidget* view = pane_->CtrlTreeView;
    // Rows under a closed node have no rectangle to click on, so the branch is opened before
    // positions are taken.
    CtrlTreeNode(2)->setExpanded(true);
    QTreeWidgetItem* chosen = CtrlTreeNode(98);
    const QString path = CtrlNodePath(chosen);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(chosen).center());
    QCOMPARE(Ctrl().SelectedNodePath, path);
    const QPoint other = view->visualItemRect(CtrlTreeNode(130)).center();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, other);
    // A simulated right click need not produce a context menu event on each platform, so one is
    // sent as well, at the same row.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, other, view->viewport()->mapToGlobal(other));
    QCoreApplication::sendEvent(view->viewport(), &menu);
    QTRY_VERIFY(pane_->popmenu1->isVisible());
    pane_->popmenu1->hide();
    // Both the tree's current row and the stored path have to survive the right click, because
    // Enter relies on the earlier choice.
    QCOMPARE(view->currentItem(), chosen);
    QCOMPARE(Ctrl().SelectedNodePath, path);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(paths, QStringList{path});
    // The callback holds a reference to the local paths and must not outlive them.
    Ctrl().PraseCtrlList = nullptr;
  }

  void rightClickShowsThePopup() {
    pane_->show();
    emit pane_->CtrlTreeView->customContextMenuRequested(QPoint(5, 5));
    // The check is retried while events are processed, as the popup need not be visible at once.
    // It is hidden afterwards so that it does not stay open when the pane is destroyed.
    QTRY_VERIFY(pane_->popmenu1->isVisible());
    pane_->popmenu1->hide();
  }
};

// The pane needs a widget application, which this main creates. The class is declared in a source
// file, so its generated meta-object code has to be included below it.
QTEST_MAIN(CtrlListTest)
#include "frmCtrlList_qtest.moc"
