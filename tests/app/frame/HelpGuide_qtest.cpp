// The user guide, through the main window: Help > Contents and F1 show it in the language in
// force in one help window that is reused and follows a language switch; F1 inside a modal dialog
// gives a guide that can be read while the dialog is open; a guide that cannot be found is
// reported; and every window the guide names is one the program shows.
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QMdiArea>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTextBlock>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <functional>
#include <memory>

#include "Instrument.h"
#include "PtyServer.h"
#include "controller/ControllerHooks.h"
#include "core/DialogRunner.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "frame/HelpWindow.h"
#include "frame/frmMain.h"
#include "frame/frmOptions.h"
#include "link/RS232Func.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "support/ProgramWindows.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/frmWave.h"

using namespace tv;

namespace {

const QUrl kEnglishGuide(QStringLiteral("qrc:/help/en/index.html"));
const QUrl kChineseGuide(QStringLiteral("qrc:/help/zh/index.html"));

QList<HelpWindow*> HelpWindows() {
  QList<HelpWindow*> found;
  for (QWidget* w : QApplication::allWidgets())
    if (auto* help = qobject_cast<HelpWindow*>(w)) found << help;
  return found;
}

// The windows a guide names: the object names its window marks carry.
QStringList NamedWindows(const QString& guide) {
  QFile file(guide);
  if (!file.open(QIODevice::ReadOnly)) return {QStringLiteral("<no guide %1>").arg(guide)};
  const QString html = QString::fromUtf8(file.readAll());
  QStringList names;
  static const QRegularExpression mark(QStringLiteral("class=\"win\"\\s+data-object=\"([^\"]+)\""));
  for (const QRegularExpressionMatch& m : mark.globalMatch(html)) names << m.captured(1);
  names.removeDuplicates();
  names.sort();
  return names;
}

// Where a text of the guide stands, in the help window's own coordinates.
QPoint PlaceOf(HelpWindow& help, const QString& text) {
  const QTextCursor found = help.document()->find(text);
  if (found.isNull()) return {};
  QTextCursor inside(help.document());
  inside.setPosition(found.selectionStart() + 2);
  return help.viewport()->mapTo(&help, help.cursorRect(inside).center());
}

// Calls `note` with every widget that shows.
class ShowWatch : public QObject {
 public:
  explicit ShowWatch(std::function<void(const QObject&)> note) : note_(std::move(note)) {}

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::Show && o->isWidgetType()) note_(*o);
    return false;
  }

 private:
  std::function<void(const QObject&)> note_;
};

}  // namespace

class HelpGuideTest : public QObject {
  Q_OBJECT

  std::unique_ptr<test::TempSettings> settings_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;
  std::unique_ptr<frmMain> main_;

  void OpenMainWindow() {
    // The program's windows, as the program's start installs them.
    tvtest::InstallProgramWindows();
    main_ = std::make_unique<frmMain>();
    main_->Load();
    main_->show();
    QVERIFY(QTest::qWaitForWindowActive(main_.get()));
    QTRY_VERIFY(main_->DataSheetPane->isVisible() && main_->ControllerPane->isVisible());
  }

 private slots:
  void init() {
    settings_ = test::FreshFrame();
    test::ResetSheetState();
    LoadMessages(1);
    ui_ = ScriptedUi{};
    scoped_ = std::make_unique<ScopedUi>(ui_);
    OpenMainWindow();
  }

  void cleanup() {
    main_.reset();
    scoped_.reset();
    settings_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void contentsAndF1ShowTheGuideInTheLanguage() {
    main_->mnuHelpContents->trigger();
    QCOMPARE(HelpWindows().size(), 1);
    HelpWindow* help = HelpWindows()[0];
    QVERIFY(help->isVisible());
    QCOMPARE(help->source(), kEnglishGuide);
    QCOMPARE(help->windowTitle(), QStringLiteral("Tellovance Help"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("Connecting the oscilloscope")));
    // The guides' shared style sheet is found: the program's own words stand out in bold.
    const QTextCursor menuPath = help->document()->find(QStringLiteral("Tools > Options... > Communication Setting"));
    QCOMPARE(menuPath.charFormat().fontWeight(), int(QFont::Bold));

    // The open guide follows a language switch.
    main_->mnuLanguageChinese->trigger();
    QCOMPARE(help->source(), kChineseGuide);
    QCOMPARE(help->windowTitle(), QStringLiteral("Tellovance 帮助"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("连接示波器")));

    // Closed, then F1: the same window comes back, in Chinese.
    help->close();
    QVERIFY(!help->isVisible());
    QTest::keyClick(main_.get(), Qt::Key_F1);
    QCOMPARE(HelpWindows(), QList<HelpWindow*>{help});
    QVERIFY(help->isVisible());
    QCOMPARE(help->source(), kChineseGuide);

    // Closed, English chosen, then Contents: English.
    help->close();
    main_->mnuLanguageEnglish->trigger();
    QCOMPARE(help->source(), kChineseGuide);  // a closed guide is left as it is
    main_->mnuHelpContents->trigger();
    QCOMPARE(HelpWindows(), QList<HelpWindow*>{help});
    QCOMPARE(help->source(), kEnglishGuide);
    QVERIFY(ui_.messages.isEmpty());
  }

  // F1 in a modal dialog: a click on a link of the guide's contents, delivered through the window
  // system as a mouse click is, moves the guide there, and the guide stays when the dialog closes.
  void f1InAModalDialogGivesAGuideThatCanBeRead() {
    HelpWindow* help = nullptr;
    {
      frmOptions options(main_.get());
      options.setWindowModality(Qt::ApplicationModal);
      options.show();
      QVERIFY(QTest::qWaitForWindowActive(&options));
      QTest::keyClick(options.BaudCombo, Qt::Key_F1);
      QCOMPARE(HelpWindows().size(), 1);
      help = HelpWindows()[0];
      QVERIFY(QTest::qWaitForWindowExposed(help));
      QCOMPARE(help->verticalScrollBar()->value(), 0);
      const QPoint link = PlaceOf(*help, QStringLiteral("What the program does not do"));
      QVERIFY(!link.isNull());
      QTest::mouseClick(help->windowHandle(), Qt::LeftButton, Qt::NoModifier, link);
      QTRY_VERIFY(help->verticalScrollBar()->value() > 0);
      options.close();
    }
    QPointer<HelpWindow> kept(help);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QVERIFY(kept->isVisible());
    QCOMPARE(kept->parentWidget(), main_.get());
    QVERIFY(ui_.messages.isEmpty());
  }

  void aGuideThatCannotBeFoundIsReported() {
    HelpFile() = QStringLiteral(":/help/xx/index.html");
    main_->mnuHelpContents->trigger();
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("The help file \":/help/xx/index.html\" is missing."));
    QVERIFY(HelpWindows().isEmpty());
  }

  // Both guides name the same windows, and the program shows each of them on a user's path:
  // the menus and toolbar, the item windows' buttons and the controller's rows over both links.
  void everyWindowTheGuideNamesExists() {
    const QStringList named = NamedWindows(QStringLiteral(":/help/en/index.html"));
    QCOMPARE(NamedWindows(QStringLiteral(":/help/zh/index.html")), named);
    QVERIFY(named.size() >= 15);

    QSet<QString> seen;
    auto note = [&seen](const QObject& w) { seen << w.objectName() << QString::fromLatin1(w.metaObject()->className()); };
    // Windows that show and go on their own (the progress window of a read) are noted as they show.
    ShowWatch shown(note);
    qApp->installEventFilter(&shown);
    ScopedDialogRunner runner([&](QDialog& d) {
      note(d);
      return int(QDialog::Rejected);
    });
    main_->mnuFileNew->trigger();
    main_->mnuFileOpen->trigger();
    main_->mnuToolsOptions->trigger();
    main_->mnuHelpAbout->trigger();
    main_->mnuHelpContents->trigger();
    for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData", "AddNewRecord", "AddNewMemoryWaveform"})
      main_->tbToolBar->findChild<QAction*>(QLatin1String(key))->trigger();
    auto* measure = main_->MDIArea->findChild<QWidget*>(QStringLiteral("frmMeasure"));
    QVERIFY(measure);
    measure->findChild<QToolButton*>(QStringLiteral("cmdPassFailed"))->click();

    // The controller's rows, connected to the simulated instrument: over USB, then RS-232.
    tvtest::UseOnlyTestInstruments();
    tvemu::Instrument instrument;
    tvtest::PluggedInstrument usb(instrument);
    auto* tree = main_->ControllerPane->widget()->findChild<QTreeWidget*>(QStringLiteral("CtrlTreeView"));
    QVERIFY(tree);
    auto activate = [&](const QString& caption) {
      const QList<QTreeWidgetItem*> rows = tree->findItems(caption, Qt::MatchStartsWith | Qt::MatchRecursive);
      QVERIFY2(!rows.isEmpty(), qPrintable(caption));
      tree->setCurrentItem(rows[0]);
      QTest::keyClick(tree, Qt::Key_Return);
    };
    const auto& labels = Strings().TreeLabels;
    Link().ScopeIOType = 0;
    main_->mnuToolsConnect->trigger();
    QVERIFY(Link().Connected);
    activate(labels[10]);  // Coupling: the edit dialog
    activate(labels[8]);   // Volt/Div: its own dialog
    activate(labels[83]);  // Virtual Panel
    // A Wave Data read: its progress window.
    auto* data = main_->MDIArea->findChild<QWidget*>(QStringLiteral("frmData"));
    QVERIFY(data);
    QTRY_VERIFY(data->findChild<QAbstractButton*>(QStringLiteral("OptionCH(0)"))->isChecked());
    data->findChild<QToolButton*>(QStringLiteral("cmdRefresh"))->click();
    QTRY_VERIFY(seen.contains(QStringLiteral("frmPrgress")));
    main_->mnuToolsDisconnect->trigger();

    std::string error;
    const auto pty = tvemu::PtyServer::Start(instrument, &error);
    QVERIFY2(pty, error.c_str());
    SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"), QString::fromStdString(pty->Path()));
    Link().ScopeIOType = 2;
    Link().ComPort = 1;
    main_->mnuToolsConnect->trigger();
    QVERIFY(Link().Connected);
    activate(labels[83]);  // Virtual Panel, which is the Virtual Keyboard over RS-232
    main_->mnuToolsDisconnect->trigger();
    if (Serial().MSComm1) Serial().MSComm1->Close();  // before the pseudo-terminal goes
    tvtest::ResetLink();

    for (QWidget* w : QApplication::allWidgets()) note(*w);
    qApp->removeEventFilter(&shown);
    for (const QString& name : named)
      QVERIFY2(seen.contains(name), qPrintable(QStringLiteral("the guide names the window \"%1\", which the program never "
                                                              "showed on the user's paths")
                                                   .arg(name)));
    QVERIFY2(ui_.messages.isEmpty(), qPrintable(ui_.messages.value(0).text));
  }
};

QTEST_MAIN(HelpGuideTest)
#include "HelpGuide_qtest.moc"
