// The panes' commands while a transfer runs, opened as a user meets them in the main window: the
// DSO Controller's New, Open, Save, Save As, Connect, Disconnect, Upload and Download are refused
// with the message the main menu's commands give, in the language in force, and change nothing.
#include <QAction>
#include <QDockWidget>
#include <QPushButton>
#include <QtTest>

#include "controller/ControlFile.h"
#include "controller/CtrlState.h"
#include "controller/frmCtrlList.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "model/ControllerSettings.h"
#include "model/TransferState.h"
#include "sheet/frmDataSheetTree.h"
#include "support/ProgramWindows.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

class PaneCommandsDuringTransferTest : public QObject {
  Q_OBJECT

 private slots:
  void refusedAsTheMainMenuRefuses_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void refusedAsTheMainMenuRefuses() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    w.ShowPane(QStringLiteral("Controller"));
    w.ShowPane(QStringLiteral("DataSheet"));
    auto* pane = qobject_cast<frmCtrlList*>(w.ControllerPane->widget());
    auto* browser = qobject_cast<frmDataSheetTree*>(w.DataSheetPane->widget());
    QVERIFY(pane && browser);
    QTRY_VERIFY(pane->isVisible());

    // An edited, unsaved setup on a link, with a transfer under way.
    Link().Connected = true;
    ControllerSettings().Ch1VoltDiv = QStringLiteral("5.00V");
    Ctrl().ControlFileModified = true;
    const QByteArray before = ControlFileBytes(ControllerSettings());
    Transfer().TransferRunning = true;

    const QString expected = MessageTextOf(language, MsgTransferRunning);
    struct Command {
      const char* name;
      std::function<void()> run;
    } commands[] = {
        {"New", [&] { pane->mnuNewCtrl->trigger(); }},
        {"Open", [&] { pane->mnuOpenCtrl->trigger(); }},
        {"Save", [&] { pane->mnuSaveCtrl->trigger(); }},
        {"Save As", [&] { pane->mnuSaveAsCtrl->trigger(); }},
        {"Connect", [&] { pane->mnuConnect->trigger(); }},
        {"Disconnect", [&] { pane->mnuDisconnect->trigger(); }},
        {"Upload (menu)", [&] { pane->mnuUpload->trigger(); }},
        {"Download (menu)", [&] { pane->mnuDownLoad->trigger(); }},
        {"Upload (button)", [&] { QTest::mouseClick(pane->cmdUpload, Qt::LeftButton); }},
        {"Download (button)", [&] { QTest::mouseClick(pane->cmdDownload, Qt::LeftButton); }},
        {"main menu New", [&] { w.mnuFileNew->trigger(); }},
        {"Data Browser New", [&] { browser->mnuNewDataSheet->trigger(); }},
    };
    for (const Command& c : commands) {
      program.ui.messages.clear();
      c.run();
      // One message, the same for every command, and no dialog or transfer behind it.
      QVERIFY2(program.ui.messages.size() == 1, c.name);
      QVERIFY2(program.ui.messages[0].text == expected, qPrintable(program.ui.messages[0].text));
      QVERIFY2(program.ui.messages[0].title == QStringLiteral("Tellovance"), c.name);
      QVERIFY2(program.ui.fileDialogs.isEmpty(), c.name);
      QVERIFY2(!TransferWindow(), c.name);
      QVERIFY2(Link().Connected, c.name);
      QVERIFY2(ControlFileBytes(ControllerSettings()) == before, c.name);
      QVERIFY2(Ctrl().ControlFileModified && Ctrl().ControlFilePath.isEmpty(), c.name);
    }
    Transfer().TransferRunning = false;
    Link().Connected = false;
  }
};

QTEST_MAIN(PaneCommandsDuringTransferTest)
#include "PaneCommandsDuringTransfer_qtest.moc"
