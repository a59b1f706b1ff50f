#include "frame/frmMain.h"

#include "core/DialogRunner.h"
#include "frame/DocumentDialogs.h"
#include "frame/Main.h"
#include "frame/HelpWindow.h"
#include "core/FrameHooks.h"
#include "core/MenuCaption.h"
#include "core/MouseControl.h"
#include "core/ProgramClock.h"
#include "core/ScreenPlace.h"
#include "frame/ProgramSettings.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "frame/ToolbarPictures.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "frame/frmAbout.h"
#include "frame/frmOptions.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/TransferRefusal.h"
#include "model/TransferState.h"

#include <QAbstractButton>
#include <QAction>
#include <algorithm>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QSessionManager>
#include <QKeyEvent>
#include <QLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace tv {
namespace {

const QString kTitle = QStringLiteral("Tellovance");

QPointer<frmMain>& MainRef() {
  static QPointer<frmMain> ref;
  return ref;
}

// The printer whose page the Page Setup command sets up; the print commands of the item windows
// use the same page.
QPrinter& SharedPrinter() {
  static QPrinter printer;
  return printer;
}

QAction* Item(QMenu* menu, const QString& name, const QString& caption) {
  QAction* a = menu->addAction(caption);
  a->setObjectName(name);
  return a;
}

QMenu* SubMenu(QWidget* parent, const QString& name, const QString& caption) {
  auto* m = new QMenu(caption, parent);
  m->setObjectName(name);
  m->menuAction()->setObjectName(name);
  return m;
}

// The save question of a modified document; `message` is the message-table text.
MsgResult AskToSave(const QString& message, const QString& path) {
  return ShowMessage(message + path, kTitle, MsgButtons::YesNoCancel, MsgIcon::Question);
}

}  // namespace

// Sees every key and click of the program before the window they go to: F1 opens the help file
// of the main window, also while a modal dialog blocks the main window's own shortcuts; and the
// place of the last click is kept (see the toolbar's focus).
class HelpKey final : public QObject {
 public:
  explicit HelpKey(frmMain* main) : QObject(main), main_(main) {}

  QPointF LastClick() const { return lastClick_; }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) lastClick_ = static_cast<QMouseEvent*>(e)->globalPosition();
    if (e->type() != QEvent::KeyPress) return QObject::eventFilter(watched, e);
    const auto* key = static_cast<QKeyEvent*>(e);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || key->isAutoRepeat()) return false;
    main_->mnuHelpContents_Click();
    return true;
  }

 private:
  frmMain* main_;
  QPointF lastClick_{-1, -1};
};

frmMain* MainWindow() { return MainRef().data(); }

frmMain::frmMain() {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(kTitle);
  // The application's icon is what every window without one of its own shows: item windows
  // and dialogs carry the program's icon, not the toolkit's.
  QApplication::setWindowIcon(ProgramIcon());
  MainRef() = this;
  // The subsystems' way to the main window: each entry asks for the main window in force, so
  // nothing is reached after it has gone.
  FrameHooks& hooks = Hooks();
  hooks.MainWindow = []() -> QWidget* { return MainWindow(); };
  hooks.DocumentArea = []() -> QMdiArea* { return MainWindow() ? MainWindow()->MDIArea : nullptr; };
  hooks.PaneWindow = [](const QString& key) -> QWidget* {
    frmMain* main = MainWindow();
    if (!main) return nullptr;
    QDockWidget* pane = key == u"DataSheet" ? main->DataSheetPane : key == u"Controller" ? main->ControllerPane : nullptr;
    return pane ? pane->widget() : nullptr;
  };
  hooks.SetSheetButtons = [](bool open) {
    if (frmMain* main = MainWindow()) main->SetSheetButtons(open);
  };
  MDIArea = new QMdiArea(this);
  MDIArea->setObjectName(QStringLiteral("MDIArea"));
  MDIArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  MDIArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(MDIArea);
  BuildMenus();
  BuildToolbar();

  statusBar()->setObjectName(QStringLiteral("sbrStatus"));
  StatusPanel = new QLabel(QStringLiteral("Status: "), statusBar());
  StatusPanel->setObjectName(QStringLiteral("Status"));
  statusBar()->addWidget(StatusPanel, 1);

  TimerInit = new QTimer(this);
  TimerInit->setObjectName(QStringLiteral("TimerInit"));
  TimerInit->setSingleShot(true);
  connect(TimerInit, &QTimer::timeout, this, &frmMain::TimerInit_Timer);
  // The link's time-outs are counted by the program clock inside each wait, so the window runs no
  // timer of its own for them: an idle program does not wake.

  // F1 anywhere in the program, a modal dialog included, opens the help file.
  helpKey_ = new HelpKey(this);
  QCoreApplication::instance()->installEventFilter(helpKey_);

  connect(&LinkEvents::Instance(), &LinkEvents::connectionChanged, this, &frmMain::ShowConnection);
  connect(&LinkEvents::Instance(), &LinkEvents::statusText, this, &frmMain::ShowStatus);

  // The desktop logging out asks before it ends the program, and may end it without asking.
  if (auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(gui, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      if (!EndSession(manager.allowsInteraction())) manager.cancel();
      manager.release();
    });
  }
  connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &frmMain::Quitting);
}

frmMain::~frmMain() {
  if (MainRef() == this) MainRef() = nullptr;
}

void frmMain::BuildMenus() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MenuBar"));

  mnuFile = SubMenu(this, QStringLiteral("mnuFile"), QStringLiteral("&File"));
  mnuFileNew = Item(mnuFile, QStringLiteral("mnuFileNew"), QStringLiteral("&New"));
  mnuFileNew->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  mnuFileOpen = Item(mnuFile, QStringLiteral("mnuFileOpen"), QStringLiteral("&Open..."));
  mnuFileOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  mnuFile->addSeparator();
  mnuFileSaveDataSheet = Item(mnuFile, QStringLiteral("mnuFileSaveDataSheet"), QStringLiteral("&Save Data Sheet"));
  mnuFileSaveCtrlFile = Item(mnuFile, QStringLiteral("mnuFileSaveCtrlFile"), QStringLiteral("Save &Controller"));
  mnuFileSaveAll = Item(mnuFile, QStringLiteral("mnuFileSaveAll"), QStringLiteral("Save &All"));
  mnuFile->addSeparator();
  mnuFilePageSetup = Item(mnuFile, QStringLiteral("mnuFilePageSetup"), QStringLiteral("Page Set&up..."));
  mnuFile->addSeparator();
  mnuRecentCtrlRoot = SubMenu(this, QStringLiteral("mnuRecentCtrlRoot"), QStringLiteral("&Recent Control File"));
  mnuRecentSheetRoot = SubMenu(this, QStringLiteral("mnuRecentSheetRoot"), QStringLiteral("Recen&t Data Sheet File"));
  mnuFile->addMenu(mnuRecentCtrlRoot);
  mnuFile->addMenu(mnuRecentSheetRoot);
  for (int i = 0; i < 4; ++i) {
    // Entry 0 is visible with an empty caption, the others hidden, until the lists fill them.
    QAction* c = Item(mnuRecentCtrlRoot, QStringLiteral("mnuFileRecentCtrl(%1)").arg(i), QString());
    QAction* s = Item(mnuRecentSheetRoot, QStringLiteral("mnuFileRecentSheet(%1)").arg(i), QString());
    c->setVisible(i == 0);
    s->setVisible(i == 0);
    connect(c, &QAction::triggered, this, [this, i] { mnuFileRecentCtrl_Click(i); });
    connect(s, &QAction::triggered, this, [this, i] { mnuFileRecentSheet_Click(i); });
    mnuFileRecentCtrl << c;
    mnuFileRecentSheet << s;
  }
  mnuFile->addSeparator();
  mnuFileExit = Item(mnuFile, QStringLiteral("mnuFileExit"), QStringLiteral("E&xit"));
  bar->addMenu(mnuFile);

  mnuView = SubMenu(this, QStringLiteral("mnuView"), QStringLiteral("&View"));
  mnuViewToolbar = Item(mnuView, QStringLiteral("mnuViewToolbar"), QStringLiteral("&Toolbar"));
  mnuViewStatusBar = Item(mnuView, QStringLiteral("mnuViewStatusBar"), QStringLiteral("Status &Bar"));
  for (QAction* a : {mnuViewToolbar, mnuViewStatusBar}) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  mnuView->addSeparator();
  mnuViewController = Item(mnuView, QStringLiteral("mnuViewController"), QStringLiteral("Show &Controller"));
  mnuViewDataBrowser = Item(mnuView, QStringLiteral("mnuViewDataBrowser"), QStringLiteral("Show &Data Browser"));
  bar->addMenu(mnuView);

  mnuTools = SubMenu(this, QStringLiteral("mnuTools"), QStringLiteral("&Tools"));
  mnuToolsConnect = Item(mnuTools, QStringLiteral("mnuToolsConnect"), QStringLiteral("&Connect to Oscilloscope"));
  mnuToolsDisconnect = Item(mnuTools, QStringLiteral("mnuToolsDisconnect"), QStringLiteral("&Disconnect"));
  mnuTools->addSeparator();
  mnuToolsOptions = Item(mnuTools, QStringLiteral("mnuToolsOptions"), QStringLiteral("&Options..."));
  bar->addMenu(mnuTools);

  mnuWindow = SubMenu(this, QStringLiteral("mnuWindow"), QStringLiteral("&Window"));
  mnuWindowCascade = Item(mnuWindow, QStringLiteral("mnuWindowCascade"), QStringLiteral("&Cascade"));
  mnuWindowTileHorizontal = Item(mnuWindow, QStringLiteral("mnuWindowTileHorizontal"), QStringLiteral("Tile &Horizontal"));
  mnuWindowTileVertical = Item(mnuWindow, QStringLiteral("mnuWindowTileVertical"), QStringLiteral("Tile &Vertical"));
  mnuWindowArrangeIcons = Item(mnuWindow, QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("&Arrange Icons"));
  windowList_ = new QActionGroup(this);
  connect(mnuWindow, &QMenu::aboutToShow, this, &frmMain::RefreshWindowList);
  bar->addMenu(mnuWindow);

  mnuHelp = SubMenu(this, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
  mnuHelpContents = Item(mnuHelp, QStringLiteral("mnuHelpContents"), QStringLiteral("&Contents"));
  mnuHelp->addSeparator();
  mnuHelpAbout = Item(mnuHelp, QStringLiteral("mnuHelpAbout"), QStringLiteral("&About..."));
  mnuHelp->addSeparator();
  mnuHelpLanguage = SubMenu(this, QStringLiteral("mnuHelpLanguage"), QStringLiteral("&Language"));
  mnuLanguageChinese = Item(mnuHelpLanguage, QStringLiteral("mnuLanguageChinese"), QStringLiteral("中文"));
  mnuLanguageEnglish = Item(mnuHelpLanguage, QStringLiteral("mnuLanguageEnglish"), QStringLiteral("English"));
  mnuLanguageChinese->setCheckable(true);
  mnuLanguageEnglish->setCheckable(true);
  mnuLanguageEnglish->setChecked(true);
  mnuHelp->addMenu(mnuHelpLanguage);
  bar->addMenu(mnuHelp);

  connect(mnuFileNew, &QAction::triggered, this, &frmMain::mnuFileNew_Click);
  connect(mnuFileOpen, &QAction::triggered, this, &frmMain::mnuFileOpen_Click);
  connect(mnuFileSaveDataSheet, &QAction::triggered, this, &frmMain::mnuFileSaveDataSheet_Click);
  connect(mnuFileSaveCtrlFile, &QAction::triggered, this, &frmMain::mnuFileSaveCtrlFile_Click);
  connect(mnuFileSaveAll, &QAction::triggered, this, &frmMain::mnuFileSaveAll_Click);
  connect(mnuFilePageSetup, &QAction::triggered, this, &frmMain::mnuFilePageSetup_Click);
  connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);
  connect(mnuViewToolbar, &QAction::triggered, this, &frmMain::mnuViewToolbar_Click);
  connect(mnuViewStatusBar, &QAction::triggered, this, &frmMain::mnuViewStatusBar_Click);
  connect(mnuViewController, &QAction::triggered, this, [this] { ShowPane(QStringLiteral("Controller")); });
  connect(mnuViewDataBrowser, &QAction::triggered, this, [this] { ShowPane(QStringLiteral("DataSheet")); });
  connect(mnuToolsConnect, &QAction::triggered, this, [] {
    if (!RefusedDuringTransfer()) QueueJob(nullptr, &ConnectScope);
  });
  connect(mnuToolsDisconnect, &QAction::triggered, this, [] {
    if (!RefusedDuringTransfer()) QueueJob(nullptr, &DisconnectScope);
  });
  connect(mnuToolsOptions, &QAction::triggered, this, &frmMain::mnuToolsOptions_Click);
  connect(mnuWindowCascade, &QAction::triggered, MDIArea, &QMdiArea::cascadeSubWindows);
  connect(mnuWindowTileHorizontal, &QAction::triggered, this, &frmMain::mnuWindowTileHorizontal_Click);
  connect(mnuWindowTileVertical, &QAction::triggered, this, &frmMain::mnuWindowTileVertical_Click);
  connect(mnuWindowArrangeIcons, &QAction::triggered, this, &frmMain::mnuWindowArrangeIcons_Click);
  connect(mnuHelpContents, &QAction::triggered, this, &frmMain::mnuHelpContents_Click);
  connect(mnuHelpAbout, &QAction::triggered, this, &frmMain::mnuHelpAbout_Click);
  connect(mnuLanguageChinese, &QAction::triggered, this, [this] { SwitchLanguage(0); });
  connect(mnuLanguageEnglish, &QAction::triggered, this, [this] { SwitchLanguage(1); });
}

void frmMain::BuildToolbar() {
  tbToolBar = new QToolBar(this);
  tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
  tbToolBar->setMovable(false);
  tbToolBar->setFloatable(false);
  tbToolBar->setIconSize(QSize(24, 24));
  addToolBar(Qt::TopToolBarArea, tbToolBar);
  struct Button {
    const char* key;
    const char* tip;
    const char* picture;
  };
  // Position in the toolbar = position in this table; empty keys are separators.
  static const Button buttons[] = {
      {"New", "New", "New"},
      {"Open", "Open", "Open"},
      {"Save", "Save All", "Save"},
      {"", "", ""},
      {"Connect", "Connect to Oscilloscope", "Connect"},
      {"Disconnect", "Disconnect", "Disconnect"},
      {"", "", ""},
      {"Controller", "DSO Controller", "Controller"},
      {"DataBrowser", "Data Browser ", "DataSheet"},
      {"", "", ""},
      {"AddNewWaveform", "Add New Waveform ", "Wave"},
      {"AddNewMeasure", "Add New Measure ", "Measure"},
      {"AddNewData", "Add New Data ", "Data"},
      {"", "", ""},
      {"AddNewRecord", "Add New Record ", "Record"},
      {"AddNewMemoryWaveform", "Add New Memory Waveform ", "MemoryWave"},
      {"", "", ""},
      {"Options", "Options", "Setting"},
  };
  for (const Button& b : buttons) {
    const QString key = QString::fromLatin1(b.key);
    if (key.isEmpty()) {
      tbToolBar->addSeparator();
      continue;
    }
    QAction* a = tbToolBar->addAction(ToolbarIcon(QString::fromLatin1(b.picture)), key);
    a->setObjectName(key);
    a->setToolTip(QString::fromLatin1(b.tip));
    connect(a, &QAction::triggered, this, [this, key] { tbToolBar_ButtonClick(key); });
  }
  SetSheetButtons(false);

  // The two lamps stand at the same place inside the toolbar, at its right end, outside the
  // toolbar's own layout so that a narrow window never folds them away.
  lampHolder_ = new QWidget(tbToolBar);
  lampHolder_->setFixedSize(24, 24);
  tbToolBar->setContentsMargins(0, 0, lampHolder_->width() + 8, 0);  // room for the lamps
  picLED_ON = new QLabel(lampHolder_);
  picLED_ON->setObjectName(QStringLiteral("picLED_ON"));
  picLED_ON->setPixmap(LampPicture(true));
  picLED_ON->setToolTip(QStringLiteral("Connection Status-[Connected]"));
  picLED_OFF = new QLabel(lampHolder_);
  picLED_OFF->setObjectName(QStringLiteral("picLED_OFF"));
  picLED_OFF->setPixmap(LampPicture(false));
  picLED_OFF->setToolTip(QStringLiteral("Connection Status-[Disconnected]"));
  PlaceLamps();
  picLED_ON->hide();
  picLED_OFF->show();
  tbToolBar->installEventFilter(this);
  // Closing the overflow list lays the buttons out again over the toolbar's whole width,
  // forgetting the room kept for the lamps, so a folded button would be drawn under the overflow
  // arrow. Once the list has closed, the buttons are laid out again inside that room.
  if (auto* overflow = tbToolBar->findChild<QAbstractButton*>(QStringLiteral("qt_toolbar_ext_button"))) {
    connect(
        overflow, &QAbstractButton::toggled, this,
        [this](bool open) {
          if (open || !tbToolBar->layout()) return;
          tbToolBar->layout()->setGeometry(tbToolBar->contentsRect());
          tbToolBar->update();
        },
        Qt::QueuedConnection);
  }
}

// Both lamps move together and sit at the same place: the right end of the toolbar.
void frmMain::PlaceLamps() {
  if (!lampHolder_) return;
  const QRect place(4, 4, 16, 16);
  picLED_ON->setGeometry(place);
  picLED_OFF->setGeometry(place);
  lampHolder_->move(std::max(0, tbToolBar->width() - lampHolder_->width() - 6),
                    std::max(0, (tbToolBar->height() - lampHolder_->height()) / 2));
  lampHolder_->raise();
}

void frmMain::SetSheetButtons(bool sheetOpen) {
  for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"}) {
    if (auto* a = tbToolBar->findChild<QAction*>(QString::fromLatin1(key))) a->setEnabled(sheetOpen);
  }
}

void frmMain::ShowConnection(bool connected) {
  picLED_ON->setVisible(connected);
  picLED_OFF->setVisible(!connected);
}

// The serial link sends the whole panel text ("Status: " and the event) and clears it again
// with its own two-second timer.
void frmMain::ShowStatus(const QString& text) { StatusPanel->setText(text); }

// The panes' windows exist before the texts are applied; they are docked at the end of the load.
void frmMain::BuildPanes() {
  struct PaneDef {
    QDockWidget** pane;
    const char* key;
    const char* caption;
    const char* window;
    const std::function<QWidget*(QWidget*)>& make;
  };
  const PaneDef panes[] = {
      {&DataSheetPane, "DataSheet", "Data Sheet", "frmDataSheetTree", Hooks().MakeDataBrowser},
      {&ControllerPane, "Controller", "DSO Controller", "frmCtrlList", Hooks().MakeController}};
  for (const PaneDef& def : panes) {
    if (*def.pane) continue;
    auto* pane = new QDockWidget(QString::fromLatin1(def.caption), this);
    pane->setObjectName(QString::fromLatin1(def.key));
    pane->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    pane->hide();
    QWidget* content = def.make ? def.make(pane) : nullptr;
    if (!content) {
      // Until the pane's own window is built in, an empty window of its name holds the place
      // and takes the pane's caption in both languages.
      content = new QWidget(pane);
      content->setObjectName(QString::fromLatin1(def.window));
      content->setWindowTitle(QString::fromLatin1(def.caption));
    }
    pane->setWidget(content);
    // The pane's caption follows its window's caption.
    if (!content->windowTitle().isEmpty()) pane->setWindowTitle(content->windowTitle());
    content->installEventFilter(this);
    *def.pane = pane;
  }
}

void frmMain::DockPanes() {
  // Both panes on the same side, the Data Browser above the controller, 3000 twips wide.
  addDockWidget(Qt::LeftDockWidgetArea, DataSheetPane);
  addDockWidget(Qt::LeftDockWidgetArea, ControllerPane);
  splitDockWidget(DataSheetPane, ControllerPane, Qt::Vertical);
  DataSheetPane->hide();
  ControllerPane->hide();
  resizeDocks({DataSheetPane, ControllerPane}, {TwipsToPx(3000), TwipsToPx(3000)}, Qt::Horizontal);
}

void frmMain::ShowPane(const QString& key) {
  QDockWidget* pane = key == QLatin1String("DataSheet") ? DataSheetPane
                      : key == QLatin1String("Controller") ? ControllerPane
                                                           : nullptr;
  if (!pane) return;
  pane->show();
  pane->raise();
}

void frmMain::Load() {
  // The common dialog and the serial-port control are the program's dialog service and link;
  // nothing needs storing for them here.
  Link().Connected = false;
  CallHook(Hooks().RefreshRecentSheetMenu);
  CallHook(Hooks().RefreshRecentCtrlMenu);
  Frame().Ch1Colour = QColor(255, 255, 0);
  Frame().Ch2Colour = QColor(0, 255, 255);
  Frame().MathColour = QColor(128, 0, 255);
  Frame().LaColour = QColor(0, 255, 0);
  Frame().LaSelectedColour = QColor(255, 0, 0);
  Frame().MakerName = QLatin1String(kMakerName);
  Frame().ModelSeries = QLatin1String(kModelSeries);
  Link().LaPresent = false;
  MouseControl1();
  LoadSoftwareSetting();
  // The Data Browser makes its first sheet as it is made: the untitled word must be there.
  LoadVocabularies(Language());
  BuildPanes();
  ApplyLanguage(Language());
  Link().WaveByteOffset = 25;
  if (Frame().Settings.StartupCheckHardware) QueueJob(nullptr, &ConnectScope);
  TimerInit->setInterval(1);
  TimerInit->start();
  DockPanes();
  // Whatever the store said, the menus and panes stay reachable on the screen; the window's
  // minimum is known once its panes are in.
  const QRect placed = PlaceOnScreen(QRect(pos(), size()), *this);
  move(placed.topLeft());
  resize(placed.size());
}

void frmMain::LoadSoftwareSetting() {
  const PlaceRead read = LoadProgramSettings();
  const QRect px = PixelsFromPlace(Frame().Settings.Place);
  QPoint at = pos();
  QSize size = this->size();
  if (read.left) at.setX(px.x());
  if (read.top) at.setY(px.y());
  if (read.width) size.setWidth(px.width());
  if (read.height) size.setHeight(px.height());
  move(at);
  resize(size);
}

bool frmMain::SaveSoftwareSetting() {
  std::optional<MainWindowPlace> place;
  if (!isMinimized()) place = PlaceFromPixels(QRect(pos(), size()));
  SaveProgramSettings(place);
  return SyncSettings();
}

void frmMain::TimerInit_Timer() {
  TimerInit->stop();
  ShowPane(QStringLiteral("DataSheet"));
  ShowPane(QStringLiteral("Controller"));
  const int half = std::max(1, centralWidget()->height() / 2);
  resizeDocks({DataSheetPane, ControllerPane}, {half, half}, Qt::Vertical);
  const ProgramSettings& s = Frame().Settings;
  const QString ctrl = EntryPath(mnuFileRecentCtrl[0]);
  if (s.StartupLoadCtrl && !ctrl.isEmpty()) CallHook(Hooks().OpenCtrl, ctrl);
  const QString sheet = EntryPath(mnuFileRecentSheet[0]);
  if (s.StartupLoadSheet && !sheet.isEmpty()) CallHook(Hooks().OpenDataSheet, sheet);
  PlaceLamps();
}

void frmMain::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  PlaceLamps();
}

bool frmMain::eventFilter(QObject* watched, QEvent* e) {
  if (watched == tbToolBar && e->type() == QEvent::Enter) {
    // The pointer moved over the toolbar gives the main window the focus. One that is there only
    // because what covered the toolbar went away under it, where it clicked last (a menu entry
    // such as Help > Contents), has not moved: the window that click brought up keeps the focus.
    if (static_cast<QEnterEvent*>(e)->globalPosition() != helpKey_->LastClick()) {
      activateWindow();
      setFocus();
    }
  } else if (watched == tbToolBar && e->type() == QEvent::Resize) {
    PlaceLamps();
  } else if (e->type() == QEvent::WindowTitleChange) {
    for (QDockWidget* pane : {DataSheetPane, ControllerPane}) {
      if (pane && pane->widget() == watched) pane->setWindowTitle(pane->widget()->windowTitle());
    }
  }
  return QMainWindow::eventFilter(watched, e);
}

void frmMain::QueryUnload(bool& cancel) {
  const FrameHooks& h = Hooks();
  // Two independent questions: the second is asked whatever the first answer was.
  struct Document {
    const std::function<bool()>& modified;
    const std::function<QString()>& path;
    const std::function<SaveOutcome()>& save;
    int message;
  };
  const Document documents[] = {{h.DataSheetModified, h.DataSheetPath, h.SaveDataSheet, 32},
                                {h.ControlFileModified, h.ControlFilePath, h.SaveCtrl, 33}};
  for (const Document& d : documents) {
    if (!d.modified || !d.modified()) continue;
    const QString path = d.path ? d.path() : QString();
    switch (AskToSave(Strings().MessageTexts[d.message], path)) {
      case MsgResult::Yes:
        // A save that could not write keeps the program open (the save has said why); a save
        // cancelled in its dialog lets the close go on.
        if (d.save && d.save() == SaveOutcome::Failed) cancel = true;
        break;
      case MsgResult::Cancel: cancel = true; break;
      default: break;
    }
  }
}

bool frmMain::Unload() {
  if (unloaded_) return true;
  if (!SaveSoftwareSetting()) {
    const QString text =
        ByLanguage("程序设置无法写入“%1”。是否不保存设置而退出？",
                   "The program settings could not be written to \"%1\". Close without saving them?")
            .arg(QDir::toNativeSeparators(SettingsFilePath()));
    if (ShowMessage(text, kTitle, MsgButtons::YesNo, MsgIcon::Exclamation) != MsgResult::Yes) return false;
  }
  unloaded_ = true;
  // The keys go back to the user with the link's last command: nothing is written after it. The
  // window closes once it is out.
  CloseLink([self = QPointer<frmMain>(this)] {
    if (self) self->close();
  });
  return true;
}

void frmMain::closeEvent(QCloseEvent* e) {
  // Whatever asks for the close, a running transfer finishes first: its requester and the
  // instrument are in the middle of it.
  if (RefusedDuringTransfer()) {
    e->ignore();
    return;
  }
  if (!unloaded_) {
    bool cancel = false;
    QueryUnload(cancel);
    if (cancel || !Unload()) {
      e->ignore();
      return;
    }
  }
  // The unlock is the link's last job: the window waits for it without holding anything up.
  if (!LinkClosed()) {
    e->ignore();
    return;
  }
  e->accept();
  // The program ends with its main window, whatever other window is still up.
  EndMainLoop();
}

bool frmMain::EndSession(bool interactionAllowed) {
  if (Transfer().TransferRunning) {
    if (interactionAllowed) RefusedDuringTransfer();
    return false;
  }
  // Without a word with the user the questions cannot be asked: the settings and the unlock
  // follow when the program quits.
  if (!interactionAllowed) return true;
  return close();
}

void frmMain::Quitting() {
  if (unloaded_) return;
  unloaded_ = true;
  SaveSoftwareSetting();
  CloseLink();
}

void frmMain::mnuFileNew_Click() {
  if (RefusedDuringTransfer()) return;
  Frame().DialogOK = false;
  frmNewDoc dialog(this);
  RunDialog(dialog);
  if (!Frame().DialogOK) return;
  const FrameHooks& h = Hooks();
  const std::function<void()>* operations[] = {&h.NewDataSheet, &h.NewCtrl,     &h.AddWaveItem,      &h.AddMeasureItem,
                                               &h.AddDataItem,  &h.AddRecordItem, &h.AddMemoryWaveItem};
  const int kind = Frame().DocumentKind;
  if (kind >= 1 && kind <= 7) CallHook(*operations[kind - 1]);
}

void frmMain::mnuFileOpen_Click() {
  if (RefusedDuringTransfer()) return;
  Frame().DialogOK = false;
  frmOpenDoc dialog(this);
  RunDialog(dialog);
  if (!Frame().DialogOK) return;
  if (Frame().DocumentKind == 1) CallHook(Hooks().OpenDataSheetDialog);
  else if (Frame().DocumentKind == 2) CallHook(Hooks().OpenCtrlDialog);
}

void frmMain::mnuFileSaveDataSheet_Click() {
  if (Hooks().SaveDataSheet) Hooks().SaveDataSheet();
}

void frmMain::mnuFileSaveCtrlFile_Click() {
  if (Hooks().SaveCtrl) Hooks().SaveCtrl();
}

void frmMain::mnuFileSaveAll_Click() {
  // The controller first; a control file that could not be written stops the command.
  if (Hooks().SaveCtrl && Hooks().SaveCtrl() == SaveOutcome::Failed) return;
  mnuFileSaveDataSheet_Click();
}

void frmMain::mnuFilePageSetup_Click() {
  if (RefusedDuringTransfer()) return;
  QPageSetupDialog dialog(&SharedPrinter(), this);
  dialog.setWindowTitle(QStringLiteral("Page Setup"));
  RunDialog(dialog);  // cancelling changes nothing
}

void frmMain::mnuFileRecentCtrl_Click(int index) {
  if (RefusedDuringTransfer()) return;
  if (index >= 0 && index < mnuFileRecentCtrl.size()) CallHook(Hooks().OpenCtrl, EntryPath(mnuFileRecentCtrl[index]));
}

void frmMain::mnuFileRecentSheet_Click(int index) {
  if (RefusedDuringTransfer()) return;
  if (index >= 0 && index < mnuFileRecentSheet.size()) {
    CallHook(Hooks().OpenDataSheet, EntryPath(mnuFileRecentSheet[index]));
  }
}

void frmMain::mnuViewToolbar_Click() { tbToolBar->setVisible(mnuViewToolbar->isChecked()); }

void frmMain::mnuViewStatusBar_Click() { statusBar()->setVisible(mnuViewStatusBar->isChecked()); }

void frmMain::mnuToolsOptions_Click() {
  if (RefusedDuringTransfer()) return;
  Frame().DialogOK = false;
  frmOptions dialog(this);
  RunDialog(dialog);
}

namespace {

// Lays the visible, not minimized child windows out in one column (rows = true) or one row.
void Tile(QMdiArea* area, bool rows) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area->subWindowList()) {
    if (w->isVisible() && !w->isMinimized()) windows << w;
  }
  if (windows.isEmpty()) return;
  const QRect r = area->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow* w = windows[i];
    if (w->isMaximized()) w->showNormal();
    if (rows) {
      const int top = r.height() * i / n, bottom = r.height() * (i + 1) / n;
      w->setGeometry(0, top, r.width(), bottom - top);
    } else {
      const int left = r.width() * i / n, right = r.width() * (i + 1) / n;
      w->setGeometry(left, 0, right - left, r.height());
    }
  }
}

}  // namespace

void frmMain::mnuWindowTileHorizontal_Click() { Tile(MDIArea, true); }

void frmMain::mnuWindowTileVertical_Click() { Tile(MDIArea, false); }

void frmMain::mnuWindowArrangeIcons_Click() {
  // Minimized child windows in a row along the bottom edge, from the left.
  const QRect r = MDIArea->viewport()->rect();
  int x = 0, y = r.height();
  for (QMdiSubWindow* w : MDIArea->subWindowList()) {
    if (!w->isMinimized()) continue;
    const QSize s = w->size();
    if (x > 0 && x + s.width() > r.width()) {
      x = 0;
      y -= s.height();
    }
    w->move(x, y - s.height());
    x += s.width();
  }
}

void frmMain::RefreshWindowList() {
  for (QAction* a : windowList_->actions()) {
    windowList_->removeAction(a);
    delete a;
  }
  const QList<QMdiSubWindow*> windows = MDIArea->subWindowList();
  if (windows.isEmpty()) return;
  QAction* separator = mnuWindow->addSeparator();
  windowList_->addAction(separator);
  int n = 0;
  for (QMdiSubWindow* w : windows) {
    QAction* a = mnuWindow->addAction(QStringLiteral("&%1 %2").arg(++n).arg(MenuCaption(w->windowTitle())));
    a->setCheckable(true);
    a->setChecked(w == MDIArea->activeSubWindow());
    windowList_->addAction(a);
    QPointer<QMdiSubWindow> target(w);
    connect(a, &QAction::triggered, this, [this, target] {
      if (target) MDIArea->setActiveSubWindow(target);
    });
  }
}

void frmMain::mnuHelpContents_Click() {
  RegisterHelpGuides();
  const QString file = HelpFile();  // the guide of the language, chosen by ApplyLanguage
  if (!QFileInfo::exists(file)) {
    ShowMessage(ByLanguage("帮助文件“%1”不存在。", "The help file \"%1\" is missing.")
                    .arg(QDir::toNativeSeparators(file)),
                kTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (!help_) help_ = new HelpWindow(this);
  // F1 in a modal dialog: the guide belongs to that dialog while it is open, so it can be read.
  QWidget* modal = QApplication::activeModalWidget();
  help_->ShowGuide(file, modal != help_ ? modal : nullptr);
}

void frmMain::mnuHelpAbout_Click() {
  if (RefusedDuringTransfer()) return;
  frmAbout dialog(this);
  RunDialog(dialog);
}

void frmMain::SwitchLanguage(int language) {
  mnuLanguageChinese->setChecked(language == 0);
  mnuLanguageEnglish->setChecked(language != 0);
  // Applies the texts, translates the controller's settings, stores the language and rebuilds
  // the controller tree with its expansion kept.
  tv::SwitchLanguage(language);
  // An open guide follows the language.
  if (help_ && help_->isVisible()) help_->setSource(HelpWindow::GuideUrl(HelpFile()));
}

void frmMain::tbToolBar_ButtonClick(const QString& key) {
  const FrameHooks& h = Hooks();
  if (key == QLatin1String("New")) mnuFileNew_Click();
  else if (key == QLatin1String("Open")) mnuFileOpen_Click();
  else if (key == QLatin1String("Save")) mnuFileSaveAll_Click();
  else if (key == QLatin1String("Connect")) mnuToolsConnect->trigger();
  else if (key == QLatin1String("Disconnect")) mnuToolsDisconnect->trigger();
  else if (key == QLatin1String("Controller")) ShowPane(QStringLiteral("Controller"));
  else if (key == QLatin1String("DataBrowser")) ShowPane(QStringLiteral("DataSheet"));
  else if (key == QLatin1String("AddNewWaveform")) CallHook(h.AddWaveItem);
  else if (key == QLatin1String("AddNewMeasure")) CallHook(h.AddMeasureItem);
  else if (key == QLatin1String("AddNewData")) CallHook(h.AddDataItem);
  else if (key == QLatin1String("AddNewRecord")) CallHook(h.AddRecordItem);
  else if (key == QLatin1String("AddNewMemoryWaveform")) CallHook(h.AddMemoryWaveItem);
  else if (key == QLatin1String("Options")) mnuToolsOptions_Click();
}

}  // namespace tv
