#pragma once
// The main window: a multiple-document frame with menus, toolbar, status bar, connection lamps
// and the two docked panes "DataSheet" (Data Browser) and "Controller" (DSO Controller).
// Controls carry their names as object names, so the language module finds them.

#include <QList>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;

namespace tv {

class HelpKey;
class HelpWindow;

class frmMain final : public QMainWindow {
  Q_OBJECT
 public:
  frmMain();
  ~frmMain() override;

  // The main window's load: settings, texts, the automatic connection, the panes (not shown
  // yet) and the one-shot TimerInit.
  void Load();

  // Menu bar.
  QMenu *mnuFile = nullptr, *mnuView = nullptr, *mnuTools = nullptr, *mnuWindow = nullptr, *mnuHelp = nullptr;
  QMenu *mnuRecentCtrlRoot = nullptr, *mnuRecentSheetRoot = nullptr, *mnuHelpLanguage = nullptr;
  QAction *mnuFileNew = nullptr, *mnuFileOpen = nullptr, *mnuFileSaveDataSheet = nullptr;
  QAction *mnuFileSaveCtrlFile = nullptr, *mnuFileSaveAll = nullptr, *mnuFilePageSetup = nullptr;
  QAction* mnuFileExit = nullptr;
  QList<QAction*> mnuFileRecentCtrl, mnuFileRecentSheet;  // four entries each
  QAction *mnuViewToolbar = nullptr, *mnuViewStatusBar = nullptr, *mnuViewController = nullptr;
  QAction* mnuViewDataBrowser = nullptr;
  QAction *mnuToolsConnect = nullptr, *mnuToolsDisconnect = nullptr, *mnuToolsOptions = nullptr;
  QAction *mnuWindowCascade = nullptr, *mnuWindowTileHorizontal = nullptr, *mnuWindowTileVertical = nullptr;
  QAction* mnuWindowArrangeIcons = nullptr;
  QAction *mnuHelpContents = nullptr, *mnuHelpAbout = nullptr;
  QAction *mnuLanguageChinese = nullptr, *mnuLanguageEnglish = nullptr;

  // Toolbar, status bar, lamps, document area, panes, timers.
  QToolBar* tbToolBar = nullptr;
  QLabel* StatusPanel = nullptr;  // the status bar's one panel, key "Status"
  QLabel *picLED_ON = nullptr, *picLED_OFF = nullptr;
  QMdiArea* MDIArea = nullptr;
  QDockWidget *DataSheetPane = nullptr, *ControllerPane = nullptr;
  QTimer* TimerInit = nullptr;

  // Commands.
  void mnuFileNew_Click();
  void mnuFileOpen_Click();
  void mnuFileSaveDataSheet_Click();
  void mnuFileSaveCtrlFile_Click();
  void mnuFileSaveAll_Click();
  void mnuFilePageSetup_Click();
  void mnuFileRecentCtrl_Click(int index);
  void mnuFileRecentSheet_Click(int index);
  void mnuViewToolbar_Click();
  void mnuViewStatusBar_Click();
  void mnuToolsOptions_Click();
  void mnuWindowTileHorizontal_Click();
  void mnuWindowTileVertical_Click();
  void mnuWindowArrangeIcons_Click();
  void mnuHelpContents_Click();
  void mnuHelpAbout_Click();
  void SwitchLanguage(int language);  // mnuLanguageChinese (0) / mnuLanguageEnglish (1)
  void tbToolBar_ButtonClick(const QString& key);
  void ShowPane(const QString& key);  // "DataSheet" or "Controller"

  // The three add buttons for Wave, Measure and Wave Data work only while a Data Sheet is open.
  void SetSheetButtons(bool sheetOpen);

  // Closing: the two save questions (cancel set when the close must stop), then the unload.
  // Unload returns false when the user chose to stay after the settings could not be written.
  // A close while a transfer runs is refused (the user is told); otherwise the jobs still queued
  // are dropped and the window closes once the running job and the last unlock have run. The
  // program ends with the window.
  void QueryUnload(bool& cancel);
  bool Unload();
  // The desktop is logging out: false when the program stays (a transfer runs, or the user chose
  // to stay); with the user at hand the window closes now.
  bool EndSession(bool interactionAllowed);
  // The program quits without its window having closed: the settings are stored and the keys
  // unlocked, once.
  void Quitting();

  void TimerInit_Timer();
  void PlaceLamps();

 protected:
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildMenus();
  void BuildToolbar();
  void BuildPanes();
  void DockPanes();
  void LoadSoftwareSetting();
  bool SaveSoftwareSetting();
  void RefreshWindowList();
  void ShowStatus(const QString& text);
  void ShowConnection(bool connected);

  QActionGroup* windowList_ = nullptr;
  QWidget* lampHolder_ = nullptr;
  bool unloaded_ = false;
  QPointer<HelpWindow> help_;  // the guide's one window, made at the first Help > Contents or F1
  HelpKey* helpKey_ = nullptr;  // F1 anywhere in the program, and the place of the last click
};

// The one main window (set while it exists), for the parts of the program that reach it.
frmMain* MainWindow();

}  // namespace tv
