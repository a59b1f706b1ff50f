// What a new user meets, in both languages, at the desktop's font, on a screen of 1024 x 768, with
// every window opened by the main window's own commands: the controller tree shows its rows whole;
// no control of the Memory Wave strip lies under another, and on the small screen every one of them
// can be reached; the Record window's status line reads at the window's font; new item windows
// open inside the document area, and a Wave Data window that its first refresh widens stays where
// it is; file dialogs start in the folder last used for their kind of file, from one run to the
// next; Help > Contents brings the guide to the front; a save that fills the disk says why; a
// garbled settings file asks nothing false at exit.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRadioButton>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSettings>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <tuple>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "controller/frmCtrlList.h"
#include "controller/CtrlTree.h"
#include "fixtures/SheetFixtures.h"
#include "fixtures/WaveformFixtures.h"
#include "frame/DocumentDialogs.h"
#include "frame/HelpWindow.h"
#include "frame/frmMain.h"
#include "core/DialogRunner.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "link/VQ4400Cmd.h"
#include "memwave/MemoryWave.h"
#include "memwave/frmOpenWaveform.h"
#include "record/frmRecordPlay.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "support/ConnectedOverUsb.h"
#include "support/ProgramWindows.h"
#include "support/SettleWindows.h"
#include "text/StringRES.h"

// A disk of 64 KB under one folder, for the saves that fill it: a write to a file there stops where
// the disk is full, as the system stops it, part way with what fits, then with ENOSPC.
namespace {

std::atomic<const char*> smallDisk{nullptr};  // the folder, canonical; null: every write as it comes
constexpr off_t kSmallDiskBytes = 64 * 1024;

// The room left: the disk less the files in the folder and `fd`'s own file (which may have no name).
off_t RoomOnSmallDisk(const char* folder, int fd) {
  struct stat own {};
  if (fstat(fd, &own) != 0) return 0;
  off_t used = own.st_size;
  if (DIR* d = opendir(folder)) {
    while (const dirent* e = readdir(d)) {
      struct stat st {};
      if (fstatat(dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode) && st.st_ino != own.st_ino) used += st.st_size;
    }
    closedir(d);
  }
  return kSmallDiskBytes - used;
}

bool OnSmallDisk(const char* folder, int fd) {
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, sizeof path - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  const std::size_t length = std::strlen(folder);
  return std::strncmp(path, folder, length) == 0 && path[length] == '/';
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t n) {
  using Write = ssize_t (*)(int, const void*, size_t);
  static const auto next = reinterpret_cast<Write>(dlsym(RTLD_NEXT, "write"));
  const char* folder = smallDisk.load();
  if (folder && n > 0 && OnSmallDisk(folder, fd)) {
    const off_t room = RoomOnSmallDisk(folder, fd);
    if (room <= 0) {
      errno = ENOSPC;
      return -1;
    }
    n = std::min<size_t>(n, static_cast<size_t>(room));
  }
  return next(fd, data, n);
}

using namespace tv;

namespace {

void LanguageRows() {
  QTest::addColumn<int>("language");
  QTest::newRow("Chinese") << 0;
  QTest::newRow("English") << 1;
}

// The rows a user can see: those whose every ancestor is expanded.
QList<QTreeWidgetItem*> ShownRows(QTreeWidget* tree) {
  QList<QTreeWidgetItem*> rows;
  for (QTreeWidgetItemIterator it(tree); *it; ++it) {
    bool shown = true;
    for (QTreeWidgetItem* up = (*it)->parent(); up && shown; up = up->parent()) shown = up->isExpanded();
    if (shown) rows << *it;
  }
  return rows;
}

// The rows whose place is narrower than the item delegate needs for their picture and whole text.
QStringList CutRows(QTreeWidget* tree) {
  QStringList cut;
  for (QTreeWidgetItem* row : ShownRows(tree)) {
    const int need = tree->sizeHintForIndex(tree->indexFromItem(row)).width();
    const int has = tree->visualItemRect(row).width();
    if (has < need) cut << QStringLiteral("%1 (%2 of %3 px)").arg(row->text(0)).arg(has).arg(need);
  }
  return cut;
}

// Adds an item by the main window's tool bar button and returns its window once its first tick
// has run.
QWidget* AddItem(frmMain& w, const char* key, ItemKind kind, int slot) {
  w.tbToolBar->findChild<QAction*>(QLatin1String(key))->trigger();
  if (!QTest::qWaitFor([&] { return ItemWindowOpen(kind, slot); })) return nullptr;
  return OpenItemWindow(kind, slot);
}

// The pairs of shown strip controls that overlap on the window, a control and the frame around it
// aside. The strip's outer frame only holds the others.
QStringList StripOverlaps(QWidget* window) {
  QList<QWidget*> shown;
  for (int i = 0; i < kStripControls; ++i) {
    auto* c = window->findChild<QWidget*>(QLatin1String(StripControlName(i)));
    if (c && i != framRefresh && c->isVisibleTo(window)) shown << c;
  }
  // A label counts as far as its caption reaches: its drawn box runs on under the box beside it.
  auto place = [&](QWidget* c) {
    QSize size = c->size();
    if (auto* label = qobject_cast<QLabel*>(c); label && label->alignment() & Qt::AlignLeft)
      size.setWidth(std::min(size.width(), label->sizeHint().width()));
    return QRect(c->mapTo(window, QPoint(0, 0)), size);
  };
  QStringList overlaps;
  for (int i = 0; i < shown.size(); ++i)
    for (int j = i + 1; j < shown.size(); ++j) {
      QWidget *a = shown[i], *b = shown[j];
      if (a->isAncestorOf(b) || b->isAncestorOf(a) || !place(a).intersects(place(b))) continue;
      overlaps << a->objectName() + QLatin1String(" / ") + b->objectName();
    }
  return overlaps;
}

// The shown strip controls that a user cannot see whole on the document area: cut by a frame
// around them, by the window, by the area's edge, or lying under the picture.
QStringList UnreachableStripControls(QWidget* window, QWidget* viewport) {
  auto onViewport = [viewport](QWidget* w) {
    return w == viewport ? viewport->rect() : QRect(w->mapTo(viewport, QPoint(0, 0)), w->size());
  };
  const QRect picture = onViewport(window->findChild<QWidget*>(QStringLiteral("BackPic")));
  QStringList out;
  for (int i = 0; i < kStripControls; ++i) {
    auto* c = window->findChild<QWidget*>(QLatin1String(StripControlName(i)));
    if (!c || !c->isVisibleTo(window)) continue;
    const QRect place = onViewport(c);
    for (QWidget* up = c->parentWidget(); up; up = up == viewport ? nullptr : up->parentWidget())
      if (!onViewport(up).contains(place)) out << QStringLiteral("%1 cut by %2").arg(c->objectName(), up->objectName());
    if (place.intersects(picture)) out << c->objectName() + QLatin1String(" under the picture");
  }
  return out;
}

// Where a frame of the document area lies past the area's edge (empty when it lies inside).
// A frame's place in the document area `area`, in words.
QString PlaceText(QMdiSubWindow* frame, const QRect& area) {
  return QStringLiteral("at (%1, %2) %3 x %4 in an area %5 x %6")
      .arg(frame->x())
      .arg(frame->y())
      .arg(frame->width())
      .arg(frame->height())
      .arg(area.width())
      .arg(area.height());
}

QString PastTheArea(frmMain& w, QMdiSubWindow* frame) {
  const QRect area = w.MDIArea->viewport()->rect();
  if (area.contains(frame->geometry()) && !w.MDIArea->horizontalScrollBar()->isVisible()) return {};
  return frame->widget()->objectName() + u' ' + PlaceText(frame, area);
}

// The main window maximised on the screen, its panes docked as at the first start.
bool Maximise(frmMain& w) {
  w.showMaximized();
  const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
  return QTest::qWaitFor([&] {
    return w.isMaximized() && w.frameGeometry().width() <= screen.width() && w.width() > screen.width() - 40 &&
           w.DataSheetPane->isVisible() && w.ControllerPane->isVisible();
  });
}

// The box around the pixels of `colour` in `image` (empty when there are none).
QRect Ink(const QImage& image, QRgb colour) {
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) box |= QRect(x, y, 1, 1);
  return box;
}

}  // namespace

class NewUserWindowsTest : public QObject {
  Q_OBJECT
  QTemporaryDir files_;

  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = files_.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) qFatal("cannot write a fixture");
    return path;
  }

 private slots:
  // Each test starts with no Data Sheet held; the main window's load opens an untitled one.
  void init() { test::ResetSheetState(); }
  void cleanup() { Sheet().MakeItemWindow = {}; }

  void controllerRowsShowWhole_data() { LanguageRows(); }
  void controllerRowsShowWhole() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    w.ShowPane(QStringLiteral("Controller"));
    auto* pane = w.ControllerPane->findChild<frmCtrlList*>();
    QVERIFY(pane);
    QTreeWidget* tree = pane->CtrlTreeView;
    QTRY_VERIFY(tree->isVisible());
    pane->mnuExpand->trigger();
    QVERIFY(ShownRows(tree).size() > 30);
    QTRY_COMPARE(CutRows(tree), QStringList());
    // A row rewritten in place by an edit, longer than any before, widens the column too.
    const QString voltDiv = CtrlTreeNode(CtrlNodeId(2, 3))->text(0);  // CH1 Volt/Div
    RewriteCtrlNode(CtrlNodeId(2, 3), voltDiv.left(voltDiv.indexOf(QLatin1String(" ["))),
                    QStringLiteral("1.00V 1.00V 1.00V 1.00V 1.00V 1.00V"));
    QTRY_COMPARE(CutRows(tree), QStringList());
    // The widest row is wider than the pane opens: the scroll bar brings its end into view.
    QTreeWidgetItem* widest = nullptr;
    for (QTreeWidgetItem* row : ShownRows(tree))
      if (!widest || tree->visualItemRect(row).right() > tree->visualItemRect(widest).right()) widest = row;
    QScrollBar* bar = tree->horizontalScrollBar();
    QTRY_VERIFY(bar->isVisible());
    bar->setValue(bar->maximum());
    const int need = tree->sizeHintForIndex(tree->indexFromItem(widest)).width();
    const QRect place = tree->visualItemRect(widest);
    QVERIFY2(place.left() + need <= tree->viewport()->width(),
             qPrintable(QStringLiteral("%1 ends at %2 in a view %3 wide")
                            .arg(widest->text(0))
                            .arg(place.left() + need)
                            .arg(tree->viewport()->width())));
  }

  void memoryWaveStripControlsLieApart_data() { LanguageRows(); }
  void memoryWaveStripControlsLieApart() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    QWidget* window = AddItem(w, "AddNewMemoryWaveform", ItemKind::MemoryWave, 0);
    QVERIFY(window);
    tvfix::WfmFields alternation;
    alternation.ch2On = 1;
    alternation.trigger = 4;
    program.ui.fileNames << Write(QStringLiteral("alternation.wfm"), tvfix::WriteWfm(alternation));
    window->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
    QVERIFY(Sheet().MemoryWaveItems[0].FileLoaded);
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("framAltTimeDiv"))->isVisible());
    const QStringList overlaps = StripOverlaps(window);
    QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1String(", "))));
    // The time bases keep the layout's gap after the volts frame, and Reset stays on the window.
    auto* view = qobject_cast<frmOpenWaveform*>(window);
    const auto& design = view->Strip().place;
    auto onWindow = [&](const char* name) {
      auto* c = window->findChild<QWidget*>(QLatin1String(name));
      return QRect(c->mapTo(window, QPoint(0, 0)), c->size());
    };
    const int gap = onWindow("framAltTimeDiv").left() - (onWindow("framVoltDiv").right() + 1);
    const int layoutGap = TwipsToPx(design[framAltTimeDiv].left - (design[framRefresh].left + design[framVoltDiv].left +
                                                                  design[framVoltDiv].width));
    QVERIFY2(std::abs(gap - layoutGap) <= 1, qPrintable(QStringLiteral("gap %1 px, layout %2 px").arg(gap).arg(layoutGap)));
    QVERIFY(onWindow("Reset").right() < window->width());
  }

  // On the 1024 x 768 screen, the main window maximised with its panes docked: the Memory Wave
  // window opens inside the document area, and with an ALTERNATION file, whose strip is the
  // longest, every control of the strip shows whole inside the area and under nothing, the window
  // maximised or not.
  void memoryWaveStripReachableOnASmallScreen_data() { LanguageRows(); }
  void memoryWaveStripReachableOnASmallScreen() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    QVERIFY(Maximise(w));
    w.SwitchLanguage(language);
    QWidget* window = AddItem(w, "AddNewMemoryWaveform", ItemKind::MemoryWave, 0);
    QVERIFY(window);
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    QCOMPARE(PastTheArea(w, frame), QString());
    tvfix::WfmFields alternation;
    alternation.ch2On = 1;
    alternation.trigger = 4;
    program.ui.fileNames << Write(QStringLiteral("alternation.wfm"), tvfix::WriteWfm(alternation));
    window->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
    QVERIFY(window->findChild<QWidget*>(QStringLiteral("framAltTimeDiv"))->isVisible());
    for (const bool maximised : {false, true}) {
      if (maximised) frame->showMaximized();
      QTRY_COMPARE(frame->isMaximized(), maximised);
      QVERIFY(tvtest::SettleItemWindows());
      const QString state = maximised ? QStringLiteral("maximised: ") : QString();
      QCOMPARE(state + PastTheArea(w, frame), state);
      QCOMPARE(state + UnreachableStripControls(window, w.MDIArea->viewport()).join(QLatin1String(", ")), state);
      QCOMPARE(state + StripOverlaps(window).join(QLatin1String(", ")), state);
    }
  }

  // The prompt of a new Record item stands at (30, 8) of the status line, as tall as the same
  // words drawn at the window's caption font, in bold: a Chinese glyph reads at that size.
  void recordStatusLineReadsAtTheCaptionFont_data() { LanguageRows(); }
  void recordStatusLineReadsAtTheCaptionFont() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    auto* window = qobject_cast<frmRecordPlay*>(AddItem(w, "AddNewRecord", ItemKind::Record, 0));
    QVERIFY(window);
    const QString prompt = Sheet().RecordItems[0].StateText;
    QVERIFY(!prompt.isEmpty());
    const QImage line = window->PicMsg->Image();
    const QRect drawn = Ink(line, 0xFFFFFFu);
    QFont caption = window->font();
    caption.setBold(true);
    caption.setStyleStrategy(QFont::NoAntialias);  // as the window's pictures draw
    QImage reference(line.size(), QImage::Format_RGB32);
    reference.fill(Qt::black);
    {
      QPainter p(&reference);
      p.setFont(caption);
      p.setPen(Qt::white);
      p.drawText(QPoint(30, 8 + QFontMetrics(caption).ascent()), prompt);
    }
    const QRect expected = Ink(reference, 0xFFFFFFu);
    QVERIFY2(drawn.height() >= expected.height() - 1 && drawn.width() >= expected.width() - 2,
             qPrintable(QStringLiteral("\"%1\" drawn %2 x %3 px, at the caption font %4 x %5 px")
                            .arg(prompt)
                            .arg(drawn.width())
                            .arg(drawn.height())
                            .arg(expected.width())
                            .arg(expected.height())));
    // Its place: the pen at (30, 8), the whole line inside the picture.
    QVERIFY2(std::abs(drawn.left() - expected.left()) <= 1 && std::abs(drawn.top() - expected.top()) <= 1,
             qPrintable(QStringLiteral("drawn from (%1, %2), expected from (%3, %4)")
                            .arg(drawn.left())
                            .arg(drawn.top())
                            .arg(expected.left())
                            .arg(expected.top())));
    QVERIFY(drawn.bottom() < line.height() && drawn.right() < line.width());
  }

  // At a 1500 x 950 main window each new item window, and a Memory Wave window that its file
  // widens, lies wholly inside the document area.
  void newItemWindowsOpenInsideTheArea_data() { LanguageRows(); }
  void newItemWindowsOpenInsideTheArea() {
    QFETCH(int, language);
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    w.SwitchLanguage(language);
    w.resize(1500, 950);
    QTRY_COMPARE(w.size(), QSize(1500, 950));
    QStringList outside;
    auto check = [&](ItemKind kind, int slot, const QString& what) {
      auto* frame = qobject_cast<QMdiSubWindow*>(OpenItemWindow(kind, slot)->parentWidget());
      const QRect area = w.MDIArea->viewport()->rect();
      if (frame->width() <= area.width() && frame->height() <= area.height() && !area.contains(frame->geometry()))
        outside << what + u' ' + PlaceText(frame, area);
    };
    const std::tuple<const char*, ItemKind, int, const char*> adds[] = {
        {"AddNewWaveform", ItemKind::Wave, 0, "first Wave"},
        {"AddNewWaveform", ItemKind::Wave, 1, "second Wave"},
        {"AddNewMeasure", ItemKind::Measure, 0, "Measure"},
        {"AddNewRecord", ItemKind::Record, 0, "Record"},
        {"AddNewData", ItemKind::Data, 0, "Wave Data"},
        {"AddNewMemoryWaveform", ItemKind::MemoryWave, 0, "Memory Wave"},
        {"AddNewRecord", ItemKind::Record, 1, "second Record"},
        {"AddNewWaveform", ItemKind::Wave, 2, "third Wave"}};
    for (const auto& [key, kind, slot, what] : adds) {
      QVERIFY2(AddItem(w, key, kind, slot), what);
      check(kind, slot, QLatin1String(what));
    }
    tvfix::WfmFields alternation;
    alternation.ch2On = 1;
    alternation.trigger = 4;
    program.ui.fileNames << Write(QStringLiteral("wide.wfm"), tvfix::WriteWfm(alternation));
    QWidget* memoryWave = OpenItemWindow(ItemKind::MemoryWave, 0);
    BringItemWindowToFront(memoryWave);
    const int before = memoryWave->width();
    memoryWave->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
    QVERIFY(memoryWave->width() > before);  // the file's strip widened it
    check(ItemKind::MemoryWave, 0, QStringLiteral("widened Memory Wave"));
    QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QLatin1String("; "))));
  }

  // Over USB, a Wave Data window that the user has put at the document area's lower right stays
  // there when its first refresh fills the table and widens it: it grows into the area, not past
  // its edge, and is not moved to another place.
  void waveDataWindowStaysOnItsFirstRefresh() {
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    QVERIFY(Maximise(w));
    tvtest::ConnectedOverUsb instrument(w);
    QVERIFY(Link().Connected);
    QWidget* data = AddItem(w, "AddNewData", ItemKind::Data, 0);
    QVERIFY(data);
    auto* frame = qobject_cast<QMdiSubWindow*>(data->parentWidget());
    const QRect area = w.MDIArea->viewport()->rect();
    frame->move(area.right() + 1 - frame->width(), area.bottom() + 1 - frame->height());
    const QRect before = frame->geometry();
    QTRY_VERIFY(data->findChild<QAbstractButton*>(QStringLiteral("OptionCH(0)"))->isChecked());
    data->findChild<QToolButton*>(QStringLiteral("cmdRefresh"))->click();
    QTRY_VERIFY(Sheet().DataItems[0].HasData);
    tvtest::RunPostedEvents();
    const QRect after = frame->geometry();
    w.mnuToolsDisconnect->trigger();
    QVERIFY2(after.width() > before.width(), "the table widens the window");
    QCOMPARE(after.bottomRight(), before.bottomRight());
    QCOMPARE(PastTheArea(w, frame), QString());
  }

  // Help > Contents chosen with the mouse from the menu bar of the maximised main window brings
  // the guide to the front with the focus, as F1 does, and so again the next time. The entry lies
  // over the toolbar: as the menu closes the pointer, unmoved, comes over the toolbar, which the
  // window system tells as it does on a desktop.
  void helpContentsComesToTheFront() {
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    QVERIFY(Maximise(w));
    for (int time = 1; time <= 2; ++time) {
      w.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&w));
      QMenuBar* bar = w.menuBar();
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(w.mnuHelp->menuAction()).center());
      QTRY_VERIFY(w.mnuHelp->isVisible());
      const QPoint entry = w.mnuHelp->mapToGlobal(w.mnuHelp->actionGeometry(w.mnuHelpContents).center());
      QVERIFY(w.tbToolBar->rect().contains(w.tbToolBar->mapFromGlobal(entry)));
      QTest::mouseClick(w.mnuHelp, Qt::LeftButton, Qt::NoModifier, w.mnuHelp->mapFromGlobal(entry));
      QEnterEvent over(w.tbToolBar->mapFromGlobal(entry), w.mapFromGlobal(entry), entry);
      QCoreApplication::sendEvent(w.tbToolBar, &over);
      tvtest::RunPostedEvents();
      auto* help = w.findChild<HelpWindow*>();
      QVERIFY(help && help->isVisible());
      QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
      tvtest::RunPostedEvents();
      QCOMPARE(QApplication::activeWindow(), static_cast<QWidget*>(help));
      QVERIFY2(help->hasFocus(), qPrintable(QStringLiteral("time %1").arg(time)));
    }
  }

  // A Data Sheet saved by File > Save Data Sheet, and a bitmap exported, onto a disk that the file
  // fills part way: the message gives the system's reason, and nothing is left of the file, nor
  // of a temporary one; the sheet saved there before stays whole.
  void aSaveThatFillsTheDiskSaysWhy() {
    tvtest::ProgramWindows program;
    frmMain& w = program.main;
    QTemporaryDir disk;
    const QString folder = QFileInfo(disk.path()).canonicalFilePath();
    const QByteArray name = QFile::encodeName(folder);
    smallDisk = name.constData();
    const auto whole = qScopeGuard([] { smallDisk = nullptr; });
    auto read = [](const QString& path) {
      QFile f(path);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QString sheet = QDir(folder).filePath(QStringLiteral("sheet.tvs"));
    program.ui.fileNames << sheet;
    w.mnuFileSaveDataSheet->trigger();  // the empty sheet fits
    QCOMPARE(program.ui.messages.size(), 0);
    const QByteArray old = read(sheet);
    QVERIFY(old.size() > 0 && old.size() < kSmallDiskBytes);

    const QString reason = Strings().MessageTexts[MsgSystemReports] + QString::fromLocal8Bit(std::strerror(ENOSPC));
    QStringList failures;
    auto told = [&](const QString& what, const QString& path) {
      const QStringList lines = program.ui.messages.isEmpty() ? QStringList() : program.ui.messages.takeLast().text.split(u'\n');
      if (!lines.contains(reason) || lines.last() != QDir::toNativeSeparators(path))
        failures << QStringLiteral("%1: \"%2\"").arg(what, lines.join(QLatin1String(" | ")));
    };
    tvfix::FillLargestSheet(Sheet(), {0, 0, 4, 0, 0}, false);
    w.mnuFileSaveDataSheet->trigger();
    told(QStringLiteral("sheet"), sheet);
    QWidget* memoryWave = AddItem(w, "AddNewMemoryWaveform", ItemKind::MemoryWave, 0);
    QVERIFY(memoryWave);
    const QString bitmap = QDir(folder).filePath(QStringLiteral("picture.bmp"));
    program.ui.fileNames << bitmap;
    memoryWave->findChild<QToolButton*>(QStringLiteral("FlatBttn4"))->click();
    told(QStringLiteral("bitmap"), bitmap);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1String("; "))));
    QCOMPARE(read(sheet), old);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("sheet.tvs")});
    Sheet().DataSheetModified = false;
  }

  // With 3,000 random bytes as its settings file the program starts on its defaults and, at File >
  // Exit, writes its settings there without asking whether to close without them.
  void garbledSettingsFileAsksNothingAtExit() {
    const auto settings = test::FreshFrame();
    QByteArray garble(3000, '\0');
    QRandomGenerator random(38);
    for (char& c : garble) c = static_cast<char>(random.bounded(256));
    {
      QFile f(settings->File());
      QVERIFY(f.open(QIODevice::WriteOnly) && f.write(garble) == garble.size());
    }
    tvtest::InstallProgramWindows();
    ScriptedUi ui;
    ScopedUi scoped(ui);
    {
      frmMain w;
      w.Load();
      w.show();
      QTRY_VERIFY(w.DataSheetPane->isVisible());
      QCOMPARE(Link().ScopeIOType, 0);
      Sheet().DataSheetModified = false;
      w.mnuFileExit->trigger();
      QVERIFY(!w.isVisible());
    }
    QStringList shown;
    for (const MessageRequest& m : ui.messages) shown << m.text;
    QCOMPARE(shown, QStringList());
    QSettings written(settings->File(), QSettings::IniFormat);
    QCOMPARE(written.status(), QSettings::NoError);
    QVERIFY(written.childGroups().contains(QStringLiteral("General_VQ4400E")));
  }

  // The untitled sheet saved into a folder: the Data Sheet dialogs start there from then on, in
  // this run and the next, while the waveform dialog keeps the home folder; a folder gone since
  // starts the dialog at home and stays remembered.
  void fileDialogsStartInTheLastFolderOfTheirKind_data() { LanguageRows(); }
  void fileDialogsStartInTheLastFolderOfTheirKind() {
    QFETCH(int, language);
    const QString home = QDir::homePath();
    QTemporaryDir place;
    QVERIFY(QDir(place.path()).mkdir(QStringLiteral("sheets")));
    const QString sheets = QDir(place.path()).filePath(QStringLiteral("sheets"));
    const auto settings = test::FreshFrame();  // both runs keep their settings here
    tvtest::InstallProgramWindows();
    ScriptedUi ui;
    ScopedUi scoped(ui);
    // File > Open, Data Sheet: where its dialog starts (the dialog is cancelled).
    auto openSheetDialog = [&](frmMain& w) {
      ScopedDialogRunner runner([](QDialog& d) {
        auto& kind = dynamic_cast<DocumentKindDialog&>(d);
        kind.NewOption[0]->setChecked(true);
        kind.cmdOK->click();
        return int(QDialog::Accepted);
      });
      const qsizetype before = ui.fileDialogs.size();
      w.mnuFileOpen->trigger();
      return ui.fileDialogs.size() == before + 1 ? ui.fileDialogs.last().initialDir : QStringLiteral("no dialog");
    };
    {
      frmMain w;
      w.Load();
      w.show();
      w.SwitchLanguage(language);
      QCOMPARE(openSheetDialog(w), home);
      ui.fileNames << QDir(sheets).filePath(QStringLiteral("first.tvs"));
      w.mnuFileSaveDataSheet_Click();
      QCOMPARE(ui.fileDialogs.last().initialDir, home);
      QVERIFY(QFile::exists(QDir(sheets).filePath(QStringLiteral("first.tvs"))));
      QCOMPARE(openSheetDialog(w), sheets);
      QWidget* memoryWave = AddItem(w, "AddNewMemoryWaveform", ItemKind::MemoryWave, 0);
      QVERIFY(memoryWave);
      memoryWave->findChild<QToolButton*>(QStringLiteral("FlatBttn1"))->click();
      QCOMPARE(ui.fileDialogs.last().initialDir, home);
      Sheet().DataSheetModified = false;
    }
    // The next run, from the settings this one left.
    test::ResetFrameState();
    test::ResetSheetState();
    tvtest::InstallProgramWindows();
    {
      frmMain w;
      w.Load();
      w.show();
      QCOMPARE(openSheetDialog(w), sheets);
      QVERIFY(QDir(sheets).removeRecursively());
      QCOMPARE(openSheetDialog(w), home);
      QCOMPARE(GetSetting(QStringLiteral("Folders"), QStringLiteral("DataSheet")), sheets);
    }
  }
};

// The tests run on one screen of 1024 x 768, the smallest a user works on.
int main(int argc, char** argv) {
  QTemporaryDir config;
  const QString screens = config.filePath(QStringLiteral("screens.json"));
  QFile file(screens);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96}]})") <= 0)
    return 1;
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screens));
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  NewUserWindowsTest test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "NewUserWindows_qtest.moc"
