// Every item window opens in the main window's document area at its design size, or filling the
// area where the area is smaller, on each path that opens one: the main window's add command,
// a double click in the Data Browser, and opening a Data Sheet; in both languages, at the default
// font.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/FileFunc.h"
#include "support/SettleWindows.h"
#include "support/MainWindowHost.h"
#include "wave/frmWave.h"

using namespace tv;

Q_DECLARE_METATYPE(tv::ItemKind)

namespace {

enum class OpenPath { Add, DataBrowser, SheetOpen };

// The inner size of each window by its design, in pixels (twips / 15); the Record window's design
// counts its frame of 120 × 360 twips.
QSize DesignSize(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return {616, 593};        // 9240 × 8895
    case ItemKind::Measure: return {376, 346};     // 5640 × 5190
    case ItemKind::Data: return {389, 382};        // 5835 × 5730
    case ItemKind::Record: return {512, 501};      // 7800 × 7875 with its frame
    case ItemKind::MemoryWave: return {848, 583};  // 12720 × 8745
  }
  return {};
}

const char* AddKey(ItemKind kind) {
  switch (kind) {
    case ItemKind::Wave: return "AddNewWaveform";
    case ItemKind::Measure: return "AddNewMeasure";
    case ItemKind::Data: return "AddNewData";
    case ItemKind::Record: return "AddNewRecord";
    case ItemKind::MemoryWave: break;
  }
  return "AddNewMemoryWaveform";
}

}  // namespace

class ItemWindowSizeTest : public QObject, test::MainWindowHost {
  Q_OBJECT

  QTemporaryDir files_;

  // The program's main window with the item windows of the program, in `language`, its document
  // area `area` large.
  void OpenMainWindow(int language, QSize area) {
    InstallWaveWindows();
    InstallMeasureWindows();
    InstallRecordWindows();
    InstallMemoryWaveWindows();
    MainWindowHost::OpenMainWindow(language);
    main_->resize(main_->size() + area - main_->MDIArea->viewport()->size());
    QTRY_COMPARE(main_->MDIArea->viewport()->size(), area);
  }

  // Opens the item of `kind` (slot 0) by `path` and returns its window once it is open.
  QWidget* OpenItem(ItemKind kind, OpenPath path) {
    main_->tbToolBar->findChild<QAction*>(QLatin1String(AddKey(kind)))->trigger();
    if (path == OpenPath::DataBrowser) {
      Settle();
      QMdiSubWindow* frame = Frame(kind);
      if (!frame) return nullptr;
      frame->close();
      Settle();
      if (OpenItemWindow(kind, 0)) return nullptr;
      QTreeWidget* tree = Sheet().DataSheetTree;
      const QRect node = tree->visualItemRect(ItemTreeNode(kind, 0));
      QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, node.center());
      QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, node.center());
    } else if (path == OpenPath::SheetOpen) {
      const QString file = files_.filePath(QStringLiteral("sheet.tvs"));
      ui_.fileNames << file;
      main_->mnuFileSaveDataSheet_Click();
      Settle();
      main_->mnuFileRecentSheet_Click(0);
    }
    Settle();
    return OpenItemWindow(kind, 0);
  }
  QMdiSubWindow* Frame(ItemKind kind) const {
    QWidget* w = OpenItemWindow(kind, 0);
    return w ? qobject_cast<QMdiSubWindow*>(w->parentWidget()) : nullptr;
  }
  static void Settle() { QVERIFY(tvtest::SettleItemWindows()); }

 private slots:
  void cleanup() {
    CloseMainWindow();
    Sheet().MakeItemWindow = {};
  }

  void opensAtItsDesignSizeOrTheArea_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<ItemKind>("kind");
    QTest::addColumn<int>("path");
    QTest::addColumn<QSize>("area");
    const std::pair<ItemKind, const char*> kinds[] = {{ItemKind::Wave, "Wave"},
                                                      {ItemKind::Measure, "Measure"},
                                                      {ItemKind::Data, "Wave Data"},
                                                      {ItemKind::Record, "Record"},
                                                      {ItemKind::MemoryWave, "Memory Wave"}};
    const std::pair<OpenPath, const char*> paths[] = {
        {OpenPath::Add, "add"}, {OpenPath::DataBrowser, "Data Browser"}, {OpenPath::SheetOpen, "sheet open"}};
    // A large area holds every design; the small one holds none of them whole.
    const std::pair<QSize, const char*> areas[] = {{QSize(1000, 700), "large area"}, {QSize(360, 300), "small area"}};
    for (int language : {0, 1})
      for (const auto& [kind, kindName] : kinds)
        for (const auto& [path, pathName] : paths)
          for (const auto& [area, areaName] : areas)
            QTest::addRow("%s, %s, %s, %s", language == 0 ? "Chinese" : "English", kindName, pathName, areaName)
                << language << kind << int(path) << area;
  }
  void opensAtItsDesignSizeOrTheArea() {
    QFETCH(int, language);
    QFETCH(ItemKind, kind);
    QFETCH(int, path);
    QFETCH(QSize, area);
    OpenMainWindow(language, area);
    QWidget* window = OpenItem(kind, OpenPath(path));
    QVERIFY(window);
    QTRY_VERIFY(ItemWindowOpen(kind, 0));
    Settle();
    QMdiSubWindow* frame = Frame(kind);
    QVERIFY(frame && frame->mdiArea() == main_->MDIArea && frame->isVisible());
    // Where the area is smaller than the design (with the window's frame), the window fills what
    // the area shows (less a scroll bar that a window wider than the area brings).
    const QSize room = main_->MDIArea->viewport()->size() - (frame->size() - window->size());
    const QSize expected = DesignSize(kind).boundedTo(room);
    QVERIFY2(window->width() >= expected.width() && window->height() >= expected.height(),
             qPrintable(QStringLiteral("%1 × %2, expected at least %3 × %4")
                            .arg(window->width())
                            .arg(window->height())
                            .arg(expected.width())
                            .arg(expected.height())));
  }
};

QTEST_MAIN(ItemWindowSizeTest)
#include "ItemWindowSize_qtest.moc"
