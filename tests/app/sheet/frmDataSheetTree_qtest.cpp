// The Data Browser's flows: new sheet, adding every kind up to its limit, renaming, removing
// from the middle with the later windows moved, save, open (good and bad files), the recent-file
// list and the save question.
#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "fixtures/SheetFixtures.h"
#include "core/MenuCaption.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "sheet/DataSheetFile.h"
#include "sheet/FileFunc.h"
#include "sheet/RecentFiles.h"
#include "sheet/frmDataSheetTree.h"
#include "support/SettleWindows.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

using namespace tv;

class DataBrowserTest : public QObject {
  Q_OBJECT

 private:
  // Shared by all tests of the run, unlike the members below, which init() renews. Files written
  // by one test are still there in the next, so tests use their own file names.
  QTemporaryDir dir_;
  // By default members are destroyed in reverse order, which would take scoped_ and ui_ away
  // before pane_ and mdi_. cleanup() resets them by hand in a different order for that reason.
  std::unique_ptr<QMdiArea> mdi_;
  std::unique_ptr<frmDataSheetTree> pane_;
  std::unique_ptr<ScriptedUi> ui_;
  std::unique_ptr<ScopedUi> scoped_;

  // Gives the full path without creating anything, so it also serves for names that are meant not
  // to exist.
  QString Path(const QString& name) const { return dir_.filePath(name); }

  QTreeWidgetItem* Node(ItemKind kind, int slot) const { return ItemTreeNode(kind, slot); }
  void Select(QTreeWidgetItem* node) { pane_->DataSheetTree->setCurrentItem(node); }
  // Lets the item windows take their first tick.
  void Settle() { QVERIFY(tvtest::SettleItemWindows()); }
  QWidget* Window(ItemKind kind, int slot) const { return OpenItemWindow(kind, slot); }
  // Gives the labels in the order the tree holds them, so a comparison checks order and count as
  // well as text. Without a sheet node the list is empty.
  QStringList SheetNodeTexts() const {
    QStringList texts;
    if (Sheet().SheetNode)
      for (int i = 0; i < Sheet().SheetNode->childCount(); ++i) texts << Sheet().SheetNode->child(i)->text(0);
    return texts;
  }
  // The QFile closes as it leaves scope, which flushes the bytes before the caller has the pane
  // open the path.
  void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

 private slots:
  void initTestCase() {
    // Set before the first test touches a setting. The folder lies in the temporary directory, so
    // it goes away with the test object.
    qputenv("TELLOVANCE_CONFIG_DIR", dir_.filePath("config").toLocal8Bit());
    // The expected texts in these tests are the English ones, so language 1 and its three tables
    // must be in place before a pane is built. A test that changes Language() has to put 1 back.
    Language() = 1;
    LoadMessages(1);
    LoadStateLabels(1);
    LoadTreeLabels(1);
  }

  // The order matters: the sheet state and the recent list outlive a test and are cleared first,
  // the scripted UI is installed before the pane can ask anything, and the area exists before the
  // pane that takes its pointer. A test therefore starts with an untitled, unmodified sheet
  // already open.
  void init() {
    test::ResetSheetState();
    DeleteSetting(QLatin1String(kRecentSheetSection));
    ui_ = std::make_unique<ScriptedUi>();
    scoped_ = std::make_unique<ScopedUi>(*ui_);
    mdi_ = std::make_unique<QMdiArea>();
    mdi_->resize(800, 600);
    mdi_->show();
    pane_ = std::make_unique<frmDataSheetTree>(mdi_.get());
    pane_->show();
  }

  // The pane and the item windows go while the scripted UI is still installed, so a message raised
  // during teardown still has a receiver. scoped_ was built on *ui_ and so must go before it.
  void cleanup() {
    pane_.reset();
    mdi_.reset();
    scoped_.reset();
    ui_.reset();
  }

  // Calls nothing on the pane: what it checks is the result of building and showing it in init().
  void newSheetShowsRootAndUntitledSheet() {
    QCOMPARE(pane_->objectName(), QStringLiteral("frmDataSheetTree"));
    QCOMPARE(pane_->windowTitle(), QStringLiteral("Data Sheet"));
    QCOMPARE(pane_->DataSheetTree->topLevelItemCount(), 1);
    QCOMPARE(Sheet().RootNode->text(0), QStringLiteral("Data Sheet"));
    QCOMPARE(Sheet().SheetNode->text(0), QStringLiteral("Untitle"));
    QCOMPARE(Sheet().DataSheetName, QStringLiteral("Untitle"));
    QVERIFY(Sheet().SheetNode->isExpanded());
    QVERIFY(IsDataSheetOpen());
    QVERIFY(ui_->messages.isEmpty());
  }

  // Slots count from 0, so the last name carries limit - 1: 16 waves end at Wave15, 4 records at
  // Record3. The kind travels as an int and is cast back in the test.
  void addEachKindUpToItsLimit_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("lastName");
    QTest::newRow("wave") << int(ItemKind::Wave) << 16 << "Wave15";
    QTest::newRow("measure") << int(ItemKind::Measure) << 16 << "Measure15";
    QTest::newRow("data") << int(ItemKind::Data) << 16 << "Data15";
    QTest::newRow("record") << int(ItemKind::Record) << 4 << "Record3";
    QTest::newRow("memory wave") << int(ItemKind::MemoryWave) << 3 << "Memory Wave2";
  }
  void addEachKindUpToItsLimit() {
    QFETCH(int, kind);
    QFETCH(int, limit);
    QFETCH(QString, lastName);
    const auto k = static_cast<ItemKind>(kind);
    for (int i = 0; i < limit; ++i) AddItem(k);
    QVERIFY(ui_->messages.isEmpty());
    QCOMPARE(int(Sheet().Count(k)), limit);
    QCOMPARE(ItemName(k, limit - 1), lastName);
    QCOMPARE(Window(k, limit - 1)->windowTitle(), lastName);
    // The window's "tag" property holds its slot as text, so the last of 16 waves has "15".
    QCOMPARE(Window(k, limit - 1)->property("tag").toString(), QString::number(limit - 1));
    QCOMPARE(Node(k, limit - 1)->text(0), lastName);
    QCOMPARE(Node(k, limit - 1)->parent(), Sheet().SheetNode);
    // QIcon has no equality operator. Equal cache keys mean both icons share the same data.
    QCOMPARE(Node(k, limit - 1)->icon(0).cacheKey(), DataBrowserIcon(ItemIcon(k)).cacheKey());
    QVERIFY(Sheet().DataSheetModified);
    Settle();
    QVERIFY(ItemWindowOpen(k, 0));

    // One more is refused and changes nothing.
    Sheet().DataSheetModified = false;
    // The modified flag was cleared just above, so a refused add that still touched the sheet
    // would show up in the last check.
    AddItem(k);
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Exceed maximum file numbers limit!"));
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Exclamation);
    QCOMPARE(int(Sheet().Count(k)), limit);
    QCOMPARE(Sheet().SheetNode->childCount(), limit);
    QVERIFY(!Sheet().DataSheetModified);
  }

  // Slots are reused storage, so an add has to overwrite whatever is there. Values[7] starts with
  // LimitTest on and OverLimit 5, and must come out with LimitTest off and limits 1e6 to 2e6.
  void addSetsTheKindsDefaults() {
    Sheet().MeasureItems[0].Values[7].LimitTest = true;  // left by an earlier item in the slot
    Sheet().MeasureItems[0].Values[7].OverLimit = 5;
    AddMeasureItem();
    AddRecordItem();
    AddWaveItem();
    AddMemoryWaveItem();
    const MeasureValue& frequency = Sheet().MeasureItems[0].Values[7];
    QVERIFY(!frequency.LimitTest);
    QCOMPARE(frequency.UnderLimit, 1e6);
    QCOMPARE(frequency.OverLimit, 2e6);
    QCOMPARE(Sheet().MeasureItems[0].Values[16].UnderLimit, 0.4);
    const RecordItem& rec = Sheet().RecordItems[0];
    QCOMPARE(rec.ReplayInterval, 0.05);
    QVERIFY(rec.Cyclic && rec.ColourDisplay && !rec.FileOpened && !rec.HasFrames);
    QCOMPARE(rec.StateText, QStringLiteral("Please open the waveform record file."));
    const WaveItem& wave = Sheet().WaveItems[0];
    QVERIFY(wave.BestFit && wave.ColourDisplay && wave.GridOn && !wave.HasData && !wave.SplitDisplay);
    QCOMPARE(int(Sheet().GridCacheSlot), 0);
    // New nodes are appended in the order of adding, not grouped by kind.
    QCOMPARE(SheetNodeTexts(), QStringList({"Measure0", "Record0", "Wave0", "Memory Wave0"}));
  }

  void addWithoutASheetShowsOnlyTheMessage() {
    Select(Sheet().SheetNode);
    // Nothing has been added yet, so the sheet is unmodified and is removed without a save
    // question. That is why the single message counted below belongs to the refused add.
    pane_->mnuRemove_Click();
    QVERIFY(!IsDataSheetOpen());
    QCOMPARE(pane_->DataSheetTree->topLevelItem(0)->childCount(), 0);
    AddWaveItem();
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Please Open or Creat a Data Sheet First!"));
    QCOMPARE(int(Sheet().WaveCount), 0);

    pane_->PrepareTreePopup();
    QVERIFY(pane_->mnuNewDataSheet->isEnabled() && pane_->mnuOpenDataSheet->isEnabled());
    QVERIFY(!pane_->mnuSaveDataSheet->isEnabled() && !pane_->mnuSaveDataSheetAs->isEnabled());
    QVERIFY(!pane_->mnuAddNew->isEnabled() && !pane_->mnuSorted->isEnabled());
    QVERIFY(!pane_->mnuRemove->isVisible() && !pane_->mnuRename->isVisible());

    // New works with no sheet open and makes adding possible again.
    pane_->mnuNewDataSheet_Click();
    QVERIFY(IsDataSheetOpen());
    AddWaveItem();
    QCOMPARE(int(Sheet().WaveCount), 1);
  }

  void popupNamesTheSelectedItem() {
    AddDataItem();
    AddWaveItem();
    // A name with "&" shows as typed in both languages, not as an access key.
    Sheet().WaveItems[0].Name = QStringLiteral("Scope A&B");
    // The expected caption doubles the ampersand, because Qt menus read a single "&" as the mark
    // of an access key and "&&" as the character itself. The wave's name was changed in the table
    // only, so the caption has to come from there.
    const std::pair<ItemKind, QString> items[] = {{ItemKind::Data, QStringLiteral("Data0")},
                                                  {ItemKind::Wave, QStringLiteral("Scope A&&B")}};
    for (const auto& [kind, caption] : items) {
      Select(Node(kind, 0));
      pane_->PrepareTreePopup();
      QVERIFY(pane_->mnuRemove->isVisible() && pane_->mnuPopBar4->isVisible());
      QCOMPARE(pane_->mnuRemove->text(), QStringLiteral("&Remove(") + caption + QLatin1Char(')'));
      QCOMPARE(pane_->mnuRename->text(), QStringLiteral("Re&name(") + caption + QLatin1Char(')'));
      // The captions are built anew on each PrepareTreePopup() in the language current at that
      // moment. Language 1 is restored before the comparisons, since a failing QCOMPARE returns at
      // once and would leave language 0 for the later tests.
      Language() = 0;
      pane_->PrepareTreePopup();
      Language() = 1;
      QCOMPARE(pane_->mnuRemove->text(), QStringLiteral("移除(") + caption + QLatin1Char(')'));
      QCOMPARE(pane_->mnuRename->text(), QStringLiteral("重命名(") + caption + QLatin1Char(')'));
    }
    // The root can be neither removed nor renamed, so both entries and their separator disappear.
    // Saving stays enabled because it depends on the open sheet, not on the selected node.
    Select(Sheet().RootNode);
    pane_->PrepareTreePopup();
    QVERIFY(!pane_->mnuRemove->isVisible() && !pane_->mnuRename->isVisible() && !pane_->mnuPopBar3->isVisible());
    QVERIFY(pane_->mnuSaveDataSheet->isEnabled());
  }

  void renameThroughTheLabelEdit() {
    AddWaveItem();
    AddMeasureItem();
    Settle();
    Sheet().DataSheetModified = false;
    QTreeWidgetItem* node = Node(ItemKind::Measure, 0);
    Select(node);
    pane_->mnuRename_Click();
    // The line edit exists only while a label is being edited, so finding one shows that
    // mnuRename_Click() started the edit.
    auto* editor = pane_->DataSheetTree->findChild<QLineEdit*>();
    QVERIFY(editor);
    editor->setText(QStringLiteral("Bench measure"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Return does not finish the edit at once, so the event loop has to run before the new name
    // can be checked in the node, the table and the window.
    Settle();
    QCOMPARE(node->text(0), QStringLiteral("Bench measure"));
    QCOMPARE(Sheet().MeasureItems[0].Name, QStringLiteral("Bench measure"));
    QCOMPARE(Window(ItemKind::Measure, 0)->windowTitle(), QStringLiteral("Bench measure"));
    QVERIFY(Sheet().DataSheetModified);
  }

  void renameRules() {
    AddRecordItem();
    Sheet().RecordItems[0].FilePath = QStringLiteral("/data/a.rcd");
    // With the window closed first, the rename below has to bring it back as well as change the
    // caption.
    Window(ItemKind::Record, 0)->close();
    Settle();
    Sheet().DataSheetModified = false;

    // An item: name, node and a window that comes back in front, captioned with the file.
    Select(Node(ItemKind::Record, 0));
    // ChangeFormName() takes the name by reference and uses it both ways: a refused name is
    // replaced by the one that stays. Below, "Mine" comes back as "Data Sheet".
    QString name = QStringLiteral("");
    pane_->ChangeFormName(name);  // an empty name is taken
    QCOMPARE(Sheet().RecordItems[0].Name, QString());
    QVERIFY(Window(ItemKind::Record, 0));
    // A record window's caption is the name, two spaces and the file path in parentheses. With an
    // empty name only the spaces and the path are left.
    QCOMPARE(Window(ItemKind::Record, 0)->windowTitle(), QStringLiteral("  (/data/a.rcd)"));
    QVERIFY(Sheet().DataSheetModified);

    // The sheet.
    Select(Sheet().SheetNode);
    name = QStringLiteral("Lab sheet");
    pane_->ChangeFormName(name);
    QCOMPARE(Sheet().DataSheetName, QStringLiteral("Lab sheet"));

    // The root is refused.
    Sheet().DataSheetModified = false;
    Select(Sheet().RootNode);
    name = QStringLiteral("Mine");
    pane_->ChangeFormName(name);
    QCOMPARE(name, QStringLiteral("Data Sheet"));
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Name of Root Can't Change!"));
    QVERIFY(!Sheet().DataSheetModified);

    // A name that would break the file is refused and the old name stays.
    Select(Sheet().SheetNode);
    // The sheet file keeps the name between quotes on a line of its own, so a quote or a line
    // break inside it would upset the reading of that line.
    for (const QString& bad : {QStringLiteral("a\"b"), QStringLiteral("two\nlines")}) {
      name = bad;
      pane_->ChangeFormName(name);
      QCOMPARE(name, QStringLiteral("Lab sheet"));
      QCOMPARE(Sheet().DataSheetName, QStringLiteral("Lab sheet"));
    }
    // One message for the root and one for each of the two bad names; the list is not cleared in
    // between.
    QCOMPARE(ui_->messages.size(), 3);
    QVERIFY(!Sheet().DataSheetModified);
  }

  // Start: slots 0, 1 and 2 hold Wave0, Wave1 without a window, and Wave2. Removing slot 0 moves
  // each later item down one, together with whether it had a window: slot 0 becomes Wave1 with
  // none, slot 1 becomes Wave2 with its window tagged "1", and slot 2 is empty.
  void removeFromTheMiddleMovesLaterWindows() {
    for (int i = 0; i < 3; ++i) AddWaveItem();
    Settle();
    Window(ItemKind::Wave, 1)->close();  // the user closed the middle window
    Settle();
    QVERIFY(!ItemWindowOpen(ItemKind::Wave, 1));
    // QPointer turns null when its widget is deleted. The checks below can thus accept an old
    // window that is gone, one that is only hidden, or, for slot 2, one that now serves slot 1.
    QPointer<QWidget> oldWindow0 = Window(ItemKind::Wave, 0);
    QPointer<QWidget> oldWindow2 = Window(ItemKind::Wave, 2);
    Sheet().DataSheetModified = false;

    Select(Node(ItemKind::Wave, 0));
    pane_->mnuRemove_Click();
    Settle();
    QCOMPARE(int(Sheet().WaveCount), 2);
    QVERIFY(!oldWindow0 || oldWindow0->isHidden());
    QCOMPARE(Sheet().WaveItems[0].Name, QStringLiteral("Wave1"));
    QVERIFY(!Window(ItemKind::Wave, 0));  // the former item 1 had no window
    QCOMPARE(Sheet().WaveItems[1].Name, QStringLiteral("Wave2"));
    QWidget* moved = Window(ItemKind::Wave, 1);
    QVERIFY(moved);
    QCOMPARE(moved->windowTitle(), QStringLiteral("Wave2"));
    QCOMPARE(moved->property("tag").toString(), QStringLiteral("1"));
    QVERIFY(ItemWindowOpen(ItemKind::Wave, 1));
    QVERIFY(!Window(ItemKind::Wave, 2));
    QVERIFY(!oldWindow2 || oldWindow2->isHidden() || oldWindow2 == moved);
    QVERIFY(!Sheet().WaveItems[2].HasData);
    QCOMPARE(SheetNodeTexts(), QStringList({"Wave1", "Wave2"}));
    QCOMPARE(Node(ItemKind::Wave, 1)->text(0), QStringLiteral("Wave2"));
    QVERIFY(Sheet().DataSheetModified);
    QCOMPARE(mdi_->subWindowList().size(), 1);

    // The next add names its item after the count.
    AddWaveItem();
    // Two items were left, so the new one is called Wave2 although slot 1 already has that name.
    // Default names are not unique; kind and slot identify an item.
    QCOMPARE(Sheet().WaveItems[2].Name, QStringLiteral("Wave2"));
  }

  // The record in slot 1 moves to slot 0 with its path and its HasFrames flag, and the slot it
  // left must be cleared. The caption shows that the window was made again from the moved item.
  void removedRecordsSuccessorComesBackWithItsFile() {
    AddRecordItem();
    AddRecordItem();
    Sheet().RecordItems[1].FilePath = QStringLiteral("/data/b.rcd");
    Sheet().RecordItems[1].HasFrames = true;
    Settle();
    Select(Node(ItemKind::Record, 0));
    pane_->mnuRemove_Click();
    QCOMPARE(Window(ItemKind::Record, 0)->windowTitle(), QStringLiteral("Record1  (/data/b.rcd)"));
    QVERIFY(Sheet().RecordItems[0].HasFrames);
    QVERIFY(!Sheet().RecordItems[1].HasFrames);
  }

  void doubleClickBringsBackAClosedWindow() {
    AddDataItem();
    Settle();
    Window(ItemKind::Data, 0)->close();
    Settle();
    QVERIFY(!Window(ItemKind::Data, 0));
    Select(Node(ItemKind::Data, 0));
    // Called directly in place of a double click; it acts on the tree's current item, which is why
    // the node is selected first.
    pane_->SetActiveForm();
    QWidget* w = Window(ItemKind::Data, 0);
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Data0"));
    QCOMPARE(w->property("tag").toString(), QStringLiteral("0"));
    Settle();
    QVERIFY(ItemWindowOpen(ItemKind::Data, 0));
    Select(Sheet().SheetNode);
    pane_->SetActiveForm();  // nothing for the sheet node
    QCOMPARE(mdi_->subWindowList().size(), 1);
  }

  void saveThenOpenRestoresTheSheet() {
    AddWaveItem();
    AddMeasureItem();
    AddDataItem();
    AddRecordItem();
    AddMemoryWaveItem();
    // Filled by hand so that the file carries some content of an item besides its name; TimeTexts
    // is compared after the reload.
    Sheet().DataItems[0].HasData = true;
    Sheet().DataItems[0].Rows = 1;
    Sheet().DataItems[0].VoltageTexts = QStringList({"0V", "1.00V"});
    Sheet().DataItems[0].TimeTexts = QStringList({"0s", "1.000ms"});
    Select(Sheet().SheetNode);
    QString name = QStringLiteral("Saved sheet");
    pane_->ChangeFormName(name);

    const QString path = Path("saved.tvs");
    // Queued as the answer to the next file dialog; a dialog that finds the queue empty counts as
    // cancelled.
    ui_->fileNames << path;
    pane_->mnuSaveDataSheet_Click();
    QCOMPARE(ui_->fileDialogs.size(), 1);
    QVERIFY(ui_->fileDialogs[0].save);
    QCOMPARE(ui_->fileDialogs[0].title, QStringLiteral("Save"));
    QCOMPARE(ui_->fileDialogs[0].filter, QStringLiteral("Data Sheet Files (*.tvs)"));
    QCOMPARE(ui_->fileDialogs[0].defaultSuffix, QStringLiteral("tvs"));
    QCOMPARE(Sheet().DataSheetPath, path);
    QVERIFY(!Sheet().DataSheetModified);
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({path}));
    pane_->mnuSaveDataSheet_Click();  // with a path: no dialog
    QCOMPARE(ui_->fileDialogs.size(), 1);

    // The sheet was just saved, so New asks nothing. It empties the tables and closes the windows,
    // so what is found after the open can only come from the file.
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(int(Sheet().WaveCount), 0);
    Settle();
    QVERIFY(mdi_->subWindowList().isEmpty());

    pane_->OpenDataSheet(path);
    Settle();
    QVERIFY(ui_->messages.isEmpty());
    QCOMPARE(Sheet().DataSheetName, QStringLiteral("Saved sheet"));
    QCOMPARE(Sheet().SheetNode->text(0), QStringLiteral("Saved sheet"));
    QCOMPARE(SheetNodeTexts(), QStringList({"Wave0", "Measure0", "Data0", "Record0", "Memory Wave0"}));
    // Opening a file also opens a window for each item, not just its node.
    for (ItemKind kind : kFileKindOrder) {
      QCOMPARE(int(Sheet().Count(kind)), 1);
      QVERIFY(Window(kind, 0));
      QVERIFY(ItemWindowOpen(kind, 0));
    }
    QCOMPARE(Sheet().DataItems[0].TimeTexts, QStringList({"0s", "1.000ms"}));
    QVERIFY(!Sheet().DataSheetModified);
    QCOMPARE(Sheet().DataSheetPath, path);
    QVERIFY(Sheet().SheetNode->isExpanded());

    // Open through the dialog, cancelled: nothing changes.
    pane_->mnuOpenDataSheet_Click();
    QCOMPARE(ui_->fileDialogs.last().title, QStringLiteral("Open"));
    QCOMPARE(int(Sheet().WaveCount), 1);

    // Save As always asks and takes the new path.
    ui_->fileNames << Path("copy.tvs");
    pane_->mnuSaveDataSheetAs_Click();
    QCOMPARE(ui_->fileDialogs.last().title, QStringLiteral("Save As"));
    QCOMPARE(Sheet().DataSheetPath, Path("copy.tvs"));
    // The newest path comes first and the earlier one moves down.
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({Path("copy.tvs"), path}));
  }

  void failedOpenKeepsTheOpenSheet() {
    AddWaveItem();
    AddMeasureItem();
    Settle();
    Sheet().DataSheetPath = Path("current.tvs");
    const int windows = mdi_->subWindowList().size();
    // The sheet stays modified after each failed open, so every round asks the save question
    // first: message 0 is the question, message 1 the format error. A file must prove readable
    // before the open sheet is touched, hence the checks of counts, path, flag, nodes and windows.
    for (const auto& [name, bytes] : tvfix::MalformedSheets()) {
      const QString path = Path(QString::fromStdString(name) + ".tvs");
      WriteFile(path, bytes);
      ui_->messages.clear();
      ui_->answers << MsgResult::No;  // the save question: go on without saving
      pane_->OpenDataSheet(path);
      QCOMPARE(ui_->messages.size(), 2);
      QCOMPARE(ui_->messages[1].text, QStringLiteral("Data Sheet File Format is Invaild !"));
      QCOMPARE(int(Sheet().WaveCount), 1);
      QCOMPARE(int(Sheet().MeasureCount), 1);
      QCOMPARE(Sheet().DataSheetPath, Path("current.tvs"));
      QVERIFY(Sheet().DataSheetModified);
      QCOMPARE(SheetNodeTexts(), QStringList({"Wave0", "Measure0"}));
      QCOMPARE(mdi_->subWindowList().size(), windows);
    }
  }

  void failedSaveKeepsTheSheetModified() {
    AddWaveItem();
    // The folder does not exist, so the file cannot be created and the save fails after the dialog
    // has accepted the name.
    ui_->fileNames << Path("missing-folder/sheet.tvs");
    QCOMPARE(pane_->mnuSaveDataSheet_Click(), SheetSaveOutcome::Failed);
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].icon, MsgIcon::Critical);
    QVERIFY(Sheet().DataSheetModified);

    // Yes to the save question with a save that fails stops New: the sheet is not dropped.
    ui_->messages.clear();
    ui_->answers << MsgResult::Yes;
    ui_->fileNames << Path("missing-folder/sheet.tvs");
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(ui_->messages.size(), 2);  // the question, then the write failure
    QCOMPARE(int(Sheet().WaveCount), 1);
    QVERIFY(Sheet().DataSheetModified);
    // A cancelled save dialog goes on, as the question's Yes always did.
    Sheet().DataSheetPath.clear();
    // Both queued file names are used up by now and the sheet has no path, so Yes leads to a save
    // dialog that is cancelled. New then drops the sheet, and the wave count falls from 1 to 0.
    ui_->answers << MsgResult::Yes;
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(int(Sheet().WaveCount), 0);
  }

  // A save that fails keeps the sheet's name and its previous path (none for a sheet never
  // saved): the save question, as the exit question, never offers the path that just failed, and
  // Yes saves where the sheet was.
  void failedSaveKeepsTheNameAndPreviousPath_data() {
    QTest::addColumn<QString>("previous");
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Save As of a saved sheet") << QStringLiteral("current.tvs") << true;
    QTest::newRow("Save As of a sheet never saved") << QString() << true;
    QTest::newRow("first Save") << QString() << false;
  }
  void failedSaveKeepsTheNameAndPreviousPath() {
    QFETCH(QString, previous);
    QFETCH(bool, saveAs);
    AddWaveItem();
    const QString before = previous.isEmpty() ? QString() : Path(previous);
    if (!before.isEmpty()) {
      ui_->fileNames << before;
      QCOMPARE(pane_->mnuSaveDataSheet_Click(), SheetSaveOutcome::Saved);
    }
    // A name that differs from any file name here, so a save that took the name from the path
    // would be noticed.
    Sheet().DataSheetName = QStringLiteral("Named sheet");
    Sheet().DataSheetModified = true;
    ui_->messages.clear();
    ui_->fileNames << Path("missing-folder/sheet.tvs");
    QCOMPARE(saveAs ? pane_->mnuSaveDataSheetAs_Click() : pane_->mnuSaveDataSheet_Click(), SheetSaveOutcome::Failed);
    QCOMPARE(Sheet().DataSheetPath, before);
    QCOMPARE(Sheet().DataSheetName, QStringLiteral("Named sheet"));
    QVERIFY(Sheet().DataSheetModified);

    ui_->messages.clear();
    ui_->answers << MsgResult::Cancel;
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(ui_->messages.size(), 1);
    // The question ends with the sheet's path, so the text itself shows which path is kept. For a
    // sheet never saved it ends after the space.
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Save the changes to the Data Sheet File? ") + before);
    // Without an earlier path Yes would open a file dialog instead of saving directly, so the rest
    // applies only to the first row.
    if (before.isEmpty()) return;
    ui_->answers << MsgResult::Yes;
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(int(Sheet().WaveCount), 0);
    // Read back from disk, to show that Yes wrote to the earlier path and with the current name.
    QCOMPARE(ReadDataSheetFile(before)->DataSheetName, QStringLiteral("Named sheet"));
  }

  // Goes through the three answers in turn: Cancel keeps the sheet, its window and its modified
  // flag; Yes saves to the known path without a dialog and then starts anew; No drops the changes.
  void saveQuestionBeforeTheSheetIsReplaced() {
    AddWaveItem();
    Sheet().DataSheetPath = Path("q.tvs");
    Settle();

    ui_->answers << MsgResult::Cancel;
    pane_->mnuNewDataSheet_Click();
    QCOMPARE(ui_->messages.size(), 1);
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Save the changes to the Data Sheet File? ") + Path("q.tvs"));
    QCOMPARE(ui_->messages[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(ui_->messages[0].icon, MsgIcon::None);
    QCOMPARE(int(Sheet().WaveCount), 1);
    QVERIFY(Window(ItemKind::Wave, 0));
    QVERIFY(Sheet().DataSheetModified);

    ui_->answers << MsgResult::Yes;
    pane_->mnuNewDataSheet_Click();
    QVERIFY(QFile::exists(Path("q.tvs")));
    QCOMPARE(int(Sheet().WaveCount), 0);
    QVERIFY(!Sheet().DataSheetModified);
    QCOMPARE(Sheet().DataSheetPath, QString());

    AddWaveItem();
    ui_->messages.clear();
    ui_->answers << MsgResult::No;
    pane_->OpenDataSheet(Path("q.tvs"));
    QCOMPARE(ui_->messages.size(), 1);
    // The sheet made by New has no path yet, so nothing follows the question.
    QCOMPARE(ui_->messages[0].text, QStringLiteral("Save the changes to the Data Sheet File? "));
    QCOMPARE(Sheet().DataSheetPath, Path("q.tvs"));
    QVERIFY(!Sheet().DataSheetModified);

    // Removing the sheet asks too; Cancel keeps it.
    Sheet().DataSheetModified = true;
    // The flag was set by hand because the sheet just opened is unmodified and would be removed
    // without a question.
    Select(Sheet().SheetNode);
    ui_->answers << MsgResult::Cancel;
    pane_->mnuRemove_Click();
    QVERIFY(IsDataSheetOpen());
  }

  void recentFileList() {
    // The main window's File menu.
    frmMain main;
    QMenu* root = main.mnuRecentSheetRoot;
    QAction* entries[4];
    for (int k = 0; k < 4; ++k) entries[k] = main.mnuFileRecentSheet[k];
    RefreshRecentSheetMenu();
    QVERIFY(!root->menuAction()->isEnabled());  // empty store

    // The list holds four paths, newest first, so the fifth add pushes out /a.tvs.
    for (const char* p : {"/a.tvs", "/b.tvs", "/c.tvs", "/d.tvs", "/e.tvs"}) AddRecentSheetFile(QString::fromLatin1(p));
    QVERIFY(root->menuAction()->isEnabled());
    QVERIFY(entries[3]->isVisible());
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({"/e.tvs", "/d.tvs", "/c.tvs", "/b.tvs"}));
    QCOMPARE(entries[0]->text(), QStringLiteral("/e.tvs"));
    QCOMPARE(entries[3]->text(), QStringLiteral("/b.tvs"));

    AddRecentSheetFile(QStringLiteral("/c.tvs"));  // entry 2 comes first, entry 3 stays
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({"/c.tvs", "/e.tvs", "/d.tvs", "/b.tvs"}));
    AddRecentSheetFile(QStringLiteral("/c.tvs"));
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({"/c.tvs", "/e.tvs", "/d.tvs", "/b.tvs"}));
    AddRecentSheetFile(QStringLiteral("/C.tvs"));  // letter case counts
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({"/C.tvs", "/c.tvs", "/e.tvs", "/d.tvs"}));
    // A path with "&": the entry shows it as typed (no access key) and holds it unchanged, so
    // adding it again finds it.
    AddRecentSheetFile(QStringLiteral("/x&y.tvs"));
    // The text doubles the ampersand for display, while EntryPath() gives back the real path.
    // Matching on the text would miss the entry, and the second add would list it twice and push
    // /e.tvs out.
    QCOMPARE(entries[0]->text(), QStringLiteral("/x&&y.tvs"));
    QCOMPARE(EntryPath(entries[0]), QStringLiteral("/x&y.tvs"));
    AddRecentSheetFile(QStringLiteral("/x&y.tvs"));
    QCOMPARE(RecentFiles(QLatin1String(kRecentSheetSection)), QStringList({"/x&y.tvs", "/C.tvs", "/c.tvs", "/e.tvs"}));
    QVERIFY(RecentFiles(QLatin1String(kRecentCtrlSection)).isEmpty());  // the other list is untouched

    // Losing the first entry is enough to disable the whole menu after a refresh.
    DeleteSetting(QLatin1String(kRecentSheetSection), QStringLiteral("RecentFile1"));
    RefreshRecentSheetMenu();
    QVERIFY(!root->menuAction()->isEnabled());
  }

  void addButtonsFollowTheOpenSheet() {
    // Built but neither loaded nor shown, and pane_ is not inside it. The buttons must still
    // follow the shared sheet state when pane_ removes or makes a sheet.
    frmMain main;  // the main window's own add buttons
    QAction* buttons[3];
    const char* keys[3] = {"AddNewWaveform", "AddNewMeasure", "AddNewData"};
    for (int k = 0; k < 3; ++k) {
      buttons[k] = main.findChild<QAction*>(QLatin1String(keys[k]));
      QVERIFY(buttons[k]);
    }
    Select(Sheet().SheetNode);
    pane_->mnuRemove_Click();
    for (QAction* b : buttons) QVERIFY(!b->isEnabled());
    pane_->mnuNewDataSheet_Click();
    for (QAction* b : buttons) QVERIFY(b->isEnabled());
  }

  void sortedOrdersItemNodesAndANewSheetStartsUnsorted() {
    AddWaveItem();
    AddMeasureItem();
    AddDataItem();
    Select(Sheet().SheetNode);
    pane_->mnuSorted_Click();
    // The nodes were added as Wave0, Measure0, Data0; sorting puts them in order of their labels.
    QCOMPARE(SheetNodeTexts(), QStringList({"Data0", "Measure0", "Wave0"}));
    pane_->PrepareTreePopup();
    QVERIFY(pane_->mnuSorted->isChecked());
    Sheet().DataSheetModified = false;
    pane_->mnuNewDataSheet_Click();
    // The check mark is read only after the popup has been prepared again, as a user would see it.
    pane_->PrepareTreePopup();
    QVERIFY(!pane_->mnuSorted->isChecked());
  }

  // init() already loaded the pane once, so this second load must neither start a new sheet nor
  // double the nodes. The record was added before the measure but comes after it now, because the
  // rebuild goes kind by kind rather than in order of adding.
  void laterLoadRebuildsTheTreeFromTheTables() {
    AddWaveItem();
    AddRecordItem();
    AddMeasureItem();
    pane_->Form_Load();
    QCOMPARE(SheetNodeTexts(), QStringList({"Wave0", "Measure0", "Record0"}));
    QCOMPARE(Sheet().SheetNode->text(0), QStringLiteral("Untitle"));
    QCOMPARE(int(Sheet().WaveCount), 1);
  }
};

// Supplies main() with an application object, which the widgets need. The include below brings in
// the moc output for a Q_OBJECT class defined in a .cpp file.
QTEST_MAIN(DataBrowserTest)
#include "frmDataSheetTree_qtest.moc"
