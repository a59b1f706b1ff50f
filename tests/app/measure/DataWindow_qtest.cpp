// The Wave Data window as a user meets it, in both languages: a new item's numbered empty rows,
// a stored table, a 17,000-row item scrolled to its end, the channel options' upkeep with the
// hidden LA option, a reused slot starting empty, the export, and Refresh without a result.
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "model/ControllerSettings.h"
#include "core/FrameState.h"
#include "core/UiService.h"
#include "fixtures/SheetFixtures.h"
#include "link/VQ4400Cmd.h"
#include "measure/DataTableModel.h"
#include "measure/MeasureWindows.h"
#include "measure/frmData.h"
#include "sheet/FileFunc.h"
#include "sheet/frmDataSheetTree.h"
#include "support/BrowserScene.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

using namespace tv;

// Drives the Wave Data window through its real widgets, from mouse clicks and F5 down to the text
// of single cells. The tests share the program's global sheet, link, language and settings, so
// init resets these and installs a scripted UI before it builds the browser scene. A test then
// adds an item, waits for its window, writes the stored item directly and makes the window read it
// again through Form_Load, a timer tick or ShowItem. Dialogs and messages land in ui_, where the
// tests queue file names and count messages.
class DataWindowTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  std::unique_ptr<test::BrowserScene> scene_;
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> scoped_;

  // The language is switched before the state words are read, since the channel settings hold on
  // and off as words of the current language. Read earlier, they would be the old language's
  // words.
  void UseLanguage(int language) {
    Language() = language;
    ApplyLanguage(language);
    const QString on = Strings().StateWords[OnWord], off = Strings().StateWords[OffWord];
    ControllerSettings().Ch1Display = on;
    ControllerSettings().Ch2Display = on;
    ControllerSettings().LaDisplay = off;
  }
  // Null when the slot's window is missing or is not a frmData.
  frmData* Window(int slot) { return qobject_cast<frmData*>(OpenItemWindow(ItemKind::Data, slot)); }
  // The window opens from the event loop after AddDataItem has returned, hence the wait. A timeout
  // is not reported here; it would show as a null window.
  frmData* AddAndSettle() {
    AddDataItem();
    const int slot = Sheet().DataCount - 1;
    (void)QTest::qWaitFor([slot] { return ItemWindowOpen(ItemKind::Data, slot); });
    return Window(slot);
  }
  // An invalid index also reads as an empty string, so a check for an empty cell needs a check of
  // the row count beside it.
  static QString Cell(frmData* w, int row, int column) {
    return w->MeasureView->model()->index(row, column).data().toString();
  }
  static QString Header(frmData* w, int column) {
    return w->MeasureView->model()->headerData(column, Qt::Horizontal).toString();
  }
  // Makes rows + 2 texts per column, numbered from 0. The first table row shows text 1, so with 3
  // rows the texts run from 0 to 4 and the table shows 1 to 3.
  static void Fill(DataItem& d, int rows) {
    d.HasData = true;
    d.Rows = rows;
    d.Header = QStringLiteral("CH1 1.00V  500us  Size=%1").arg(rows);
    d.TimeTexts.clear();
    d.VoltageTexts.clear();
    for (int i = 0; i <= rows + 1; ++i) {
      d.TimeTexts << QStringLiteral("%1.00E-06").arg(i);
      d.VoltageTexts << QStringLiteral("%1.00E-01").arg(i % 10);
    }
  }

 private slots:
  void initTestCase() {
    qputenv("TELLOVANCE_CONFIG_DIR", dir_.filePath("config").toLocal8Bit());
    InstallMeasureWindows();
  }

  void init() {
    test::ResetSheetState();
    Refreshes().Flags = RefreshFlags{};
    Link().Connected = false;
    UseLanguage(1);
    // Emptied while no ScopedUi exists, so message and dialog counts start from zero in each test.
    ui_ = ScriptedUi{};
    scoped_ = std::make_unique<ScopedUi>(ui_);
    scene_ = std::make_unique<test::BrowserScene>();
  }

  void cleanup() {
    // The scene goes first, while the scripted UI is still installed. Plain member destruction
    // would take them the other way round, as scoped_ is declared after scene_.
    scene_.reset();
    scoped_.reset();
  }

  void newItemShowsNumberedEmptyRows_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void newItemShowsNumberedEmptyRows() {
    QFETCH(int, language);
    UseLanguage(language);
    frmData* w = AddAndSettle();
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("frmData"));
    QCOMPARE(w->windowTitle(), language ? QStringLiteral("Data0") : QString::fromUtf8("数据0"));
    QCOMPARE(w->MeasureView->model()->rowCount(), 1000);
    QCOMPARE(Cell(w, 0, 0), QStringLiteral("1"));
    QCOMPARE(Cell(w, 999, 0), QStringLiteral("1000"));
    QVERIFY(Cell(w, 999, 1).isEmpty() && Cell(w, 0, 2).isEmpty());
    QVERIFY(w->SettingLabel->text().isEmpty());
    QCOMPARE(Header(w, 0), language ? QStringLiteral("NO.") : QString::fromUtf8("序号"));
    QCOMPARE(Header(w, 2), language ? QStringLiteral("Voltage[V]") : QString::fromUtf8("电压[V]"));
    QCOMPARE(w->cmdExport->text(), language ? QStringLiteral("Export") : QString::fromUtf8("导出 ."));
    // The sheet hides the LA option; CH1 is chosen and kept in the item.
    QVERIFY(w->OptionCH[2]->isHidden() && !w->OptionCH[2]->isEnabled());
    QVERIFY(w->OptionCH[0]->isChecked());
    QCOMPARE(Sheet().DataItems[0].SelectedChannel, QStringLiteral("CH1"));
    // The language switch relabels an open window.
    UseLanguage(1 - language);
    // The expected texts are swapped here: a run that began with language 1 has just moved to 0
    // and must show Chinese.
    QCOMPARE(Header(w, 1), language ? QString::fromUtf8("时间[S]") : QStringLiteral("Time[S]"));
  }

  // Replacing a lost channel takes two ticks. The first disables and unchecks CH2 but leaves the
  // item's SelectedChannel at CH2; the second finds no option checked and picks CH1.
  void upkeepReplacesAClearedChannelOnTheNextTick() {
    frmData* w = AddAndSettle();
    QTest::mouseClick(w->OptionCH[1], Qt::LeftButton);
    QVERIFY(w->OptionCH[1]->isChecked() && !w->OptionCH[0]->isChecked());
    QCOMPARE(Sheet().DataItems[0].SelectedChannel, QStringLiteral("CH2"));
    // With the timer stopped, the direct calls below are the only ticks.
    w->Timer1.stop();
    ControllerSettings().Ch2Display = Strings().StateWords[OffWord];
    w->Timer1_Timer();
    QVERIFY(!w->OptionCH[1]->isEnabled() && !w->OptionCH[1]->isChecked() && !w->OptionCH[0]->isChecked());
    QCOMPARE(Sheet().DataItems[0].SelectedChannel, QStringLiteral("CH2"));
    w->Timer1_Timer();
    QVERIFY(w->OptionCH[0]->isChecked());
    QCOMPARE(Sheet().DataItems[0].SelectedChannel, QStringLiteral("CH1"));
    // LA shown by the controller never brings the hidden option back.
    ControllerSettings().Ch1Display = Strings().StateWords[OffWord];
    ControllerSettings().LaDisplay = Strings().StateWords[OnWord];
    w->Timer1_Timer();
    w->Timer1_Timer();
    QVERIFY(!w->OptionCH[2]->isEnabled() && !w->OptionCH[2]->isChecked());
    QVERIFY(!w->OptionCH[0]->isChecked() && !w->OptionCH[1]->isChecked());
    // Nothing to load with no channel: the item stays.
    Link().Connected = true;
    // The link counts as connected here, so a closed link cannot be what stops the load.
    w->LoadData();
    QVERIFY(!Sheet().DataItems[0].HasData);
  }

  void storedTablesShowTheirRows() {
    frmData* w = AddAndSettle();
    Fill(Sheet().DataItems[0], 0);
    RemoveDataItem(0);  // the record stays in the slot, the window closes
    AddDataItem();      // a reused slot starts empty
    QCOMPARE(Sheet().DataItems[0].Rows, 0);
    // Fill leaves two texts per column even for 0 rows, so the empty list shows that the slot was
    // really cleared.
    QVERIFY(Sheet().DataItems[0].TimeTexts.isEmpty());
    w = Window(0);
    // A table of 0 rows after a load: its header and no rows.
    Fill(Sheet().DataItems[0], 0);
    w->Form_Load();
    QTRY_COMPARE(w->SettingLabel->text(), QStringLiteral("CH1 1.00V  500us  Size=0"));
    // A loaded table of 0 rows must stay apart from a new item, which shows 1000 numbered rows.
    QCOMPARE(w->MeasureView->model()->rowCount(), 0);
  }

  void largestTableShowsItsLastRow() {
    tvfix::FillLargestSheet(Sheet(), {0, 0, 1, 0, 0}, false);
    Sheet().DataCount = 0;
    // The filled item is copied out because AddDataItem, with the count back at 0, takes slot 0
    // again and empties it.
    const DataItem held = Sheet().DataItems[0];
    AddDataItem();
    // The values go in by position, the voltage texts before the time texts. The new item's own
    // name is kept.
    Sheet().DataItems[0] = DataItem{Sheet().DataItems[0].Name, false, held.VoltageTexts, held.TimeTexts,
                                    held.Rows, held.Header, true, QString()};
    QCOMPARE(Sheet().DataItems[0].Rows, 17000);
    (void)QTest::qWaitFor([] { return ItemWindowOpen(ItemKind::Data, 0); });
    frmData* w = Window(0);
    w->Form_Load();
    QTRY_COMPARE(w->MeasureView->model()->rowCount(), 17000);
    QCOMPARE(Cell(w, 16999, 0), QStringLiteral("17000"));
    // Row index 16999 reads text 17000, because the rows start at text 1.
    QCOMPARE(Cell(w, 16999, 1), held.TimeTexts[17000]);
    QCOMPARE(Cell(w, 16999, 2), held.VoltageTexts[17000]);
    w->MeasureView->scrollToBottom();
    QVERIFY(w->MeasureView->indexAt(QPoint(5, w->MeasureView->viewport()->height() - 3)).row() >= 16990);
    // Rows beyond the columns read as empty cells, never outside them.
    Sheet().DataItems[0].Rows = 17000;
    // Rows still claims 17000 while the column holds just text 0, so the last row asks for a text
    // far past the end.
    Sheet().DataItems[0].TimeTexts = QStringList{QStringLiteral("t0")};
    w->Model()->ShowItem(0);
    QVERIFY(Cell(w, 16999, 1).isEmpty());
  }

  void exportWritesTheTable() {
    frmData* w = AddAndSettle();
    Fill(Sheet().DataItems[0], 3);
    const QString path = dir_.filePath(QStringLiteral("d.txt"));
    // The three answers serve the three exports in turn: a good path, a cancelled dialog and a
    // folder that does not exist.
    ui_.fileNames = QStringList{path, QString(), dir_.filePath(QStringLiteral("no/such/d.txt"))};
    w->cmdExport_Click();
    QCOMPARE(ui_.fileDialogs.size(), 1);
    QCOMPARE(ui_.fileDialogs[0].title, QStringLiteral("Export File"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().endsWith(" 3 \t3.00E-06\t3.00E-01\r\n"));
    w->cmdExport_Click();
    // Covers both the successful export and the cancelled one: neither may show a message.
    QVERIFY(ui_.messages.isEmpty());
    w->cmdExport_Click();
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].icon, MsgIcon::Critical);
  }

  void refreshWithoutAResultKeepsTheTable() {
    frmData* w = AddAndSettle();
    Fill(Sheet().DataItems[0], 2);
    const DataItem before = Sheet().DataItems[0];
    Frame().Settings.RefreshType = QStringLiteral("Single");
    QTest::mouseClick(w->cmdRefresh, Qt::LeftButton);
    QCOMPARE(ui_.messages.size(), 1);
    QCOMPARE(ui_.messages[0].text, QStringLiteral("Please Connect Oscilloscope First!"));
    Link().Connected = true;
    // Cleared after the setup, so the check below catches a change made by the refresh alone.
    Sheet().DataSheetModified = false;
    QTest::keyClick(w, Qt::Key_F5);
    QVERIFY(Sheet().DataItems[0] == before);
    QVERIFY(!Sheet().DataSheetModified && w->cmdRefresh->isEnabled());
  }
};

// Supplies main with a QApplication. The moc include after it is needed because a Q_OBJECT class
// is declared in a source file; without it the class's meta-object code would be missing at link
// time.
QTEST_MAIN(DataWindowTest)
#include "DataWindow_qtest.moc"
