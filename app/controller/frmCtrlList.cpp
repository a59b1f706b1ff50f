#include "controller/frmCtrlList.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QTreeWidget>

#include "controller/ControlFile.h"
#include "model/ControllerSettings.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/CaptionFit.h"
#include "core/FileFolders.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/RecentFiles.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/TransferRefusal.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

void ShowConnectFirst() {
  ShowMessage(Strings().MessageTexts[MsgConnectFirst], QStringLiteral("Tellovance"), MsgButtons::Ok,
              MsgIcon::Exclamation);
}

QString Filter(bool saveAs) {
  QString f = ByLanguage("控制器文件 ", "Control Files ") + QStringLiteral("(*.qcf)");
  if (saveAs) f += QStringLiteral(";;Text Files (*.txt);;All Files (*)");
  return f;
}

}  // namespace

frmCtrlList::frmCtrlList(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmCtrlList"));
  resize(TwipsToPx(4260), TwipsToPx(7995));
  cmdUpload = new QPushButton(QStringLiteral("     Upload"), this);
  cmdUpload->setObjectName(QStringLiteral("cmdUpload"));
  cmdUpload->setFlat(true);
  cmdUpload->setGeometry(TwipsToPx(90), 0, TwipsToPx(1020), TwipsToPx(360));
  cmdDownload = new QPushButton(QStringLiteral("     Download"), this);
  cmdDownload->setObjectName(QStringLiteral("cmdDownload"));
  cmdDownload->setFlat(true);
  cmdDownload->setGeometry(TwipsToPx(2340), 0, TwipsToPx(1260), TwipsToPx(360));
  for (QPushButton* b : {cmdUpload, cmdDownload}) {
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    SetMousePointer(b, 1);
    FollowScreenPointer(b);
  }
  KeepPlace(cmdDownload);  // placed from the pane's right edge, below
  CtrlTreeView = new QTreeWidget(this);
  CtrlTreeView->setObjectName(QStringLiteral("CtrlTreeView"));
  CtrlTreeView->setHeaderHidden(true);
  CtrlTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  CtrlTreeView->setExpandsOnDoubleClick(false);
  // A row shows its caption and value whole: the column is as wide as the widest row shown, and the
  // tree scrolls sideways to it rather than cut a value short.
  CtrlTreeView->header()->setStretchLastSection(false);
  CtrlTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  CtrlTreeView->setTextElideMode(Qt::ElideNone);
  CtrlTreeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  KeepPlace(CtrlTreeView);  // it fills the pane below the buttons; its rows do not widen the pane
  CtrlTreeView->setGeometry(TwipsToPx(60), TwipsToPx(390), TwipsToPx(3615), TwipsToPx(5595));
  CtrlTreeView->installEventFilter(this);
  CtrlTreeView->viewport()->installEventFilter(this);

  popmenu1 = new QMenu(this);
  popmenu1->setObjectName(QStringLiteral("popmenu1"));
  auto entry = [this](const char* name, const char* caption) {
    QAction* a = popmenu1->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
  };
  auto separator = [this](const char* name) { popmenu1->addSeparator()->setObjectName(QLatin1String(name)); };
  mnuNewCtrl = entry("mnuNewCtrl", "&New Control File");
  mnuOpenCtrl = entry("mnuOpenCtrl", "&Open Control File");
  separator("mnuBar0");
  mnuSaveCtrl = entry("mnuSaveCtrl", "&Save Control File");
  mnuSaveAsCtrl = entry("mnuSaveAsCtrl", "Save Control File &As");
  separator("mnuBar1");
  mnuConnect = entry("mnuConnect", "&Connect To DSO");
  mnuDisconnect = entry("mnuDisconnect", "D&isconnect");
  separator("mnuBar2");
  mnuUpload = entry("mnuUpload", "&Upload");
  mnuDownLoad = entry("mnuDownLoad", "&Download");
  separator("mnuBar3");
  mnuExpand = entry("mnuExpand", "&Expand All");

  // While a transfer runs, the file and link commands are refused: they would change the setup or
  // the link under the running transfer.
  auto idle = [](auto f) {
    return [f] {
      if (!RefusedDuringTransfer()) f();
    };
  };
  connect(mnuNewCtrl, &QAction::triggered, this, idle([this] { mnuNewCtrl_Click(); }));
  connect(mnuOpenCtrl, &QAction::triggered, this, idle([this] { mnuOpenCtrl_Click(); }));
  connect(mnuSaveCtrl, &QAction::triggered, this, idle([this] { mnuSaveCtrl_Click(); }));
  connect(mnuSaveAsCtrl, &QAction::triggered, this, idle([this] { mnuSaveAsCtrl_Click(); }));
  connect(mnuConnect, &QAction::triggered, this, idle([] { QueueJob(nullptr, &ConnectScope); }));
  connect(mnuDisconnect, &QAction::triggered, this, idle([] { QueueJob(nullptr, &DisconnectScope); }));
  connect(mnuUpload, &QAction::triggered, this, [this] { Upload(); });
  connect(mnuDownLoad, &QAction::triggered, this, [this] { Download(); });
  connect(mnuExpand, &QAction::triggered, this, [this] { ExpandAll(); });
  connect(cmdUpload, &QPushButton::clicked, this, [this] { Upload(); });
  connect(cmdDownload, &QPushButton::clicked, this, [this] { Download(); });
  connect(CtrlTreeView, &QTreeWidget::itemClicked, this,
          [](QTreeWidgetItem* node) { if (node) Ctrl().SelectedNodePath = CtrlNodePath(node); });
  connect(CtrlTreeView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* row) { Activate(row); });
  connect(CtrlTreeView, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { popmenu1->popup(CtrlTreeView->viewport()->mapToGlobal(pos)); });
  connect(&LinkEvents::Instance(), &LinkEvents::laPresentChanged, this, [] { BuildCtrlTree(); });

  CtrlTree().CtrlTreeView = CtrlTreeView;
  // Also after a language switch, whose fitting of the new captions put the buttons back at their
  // drawn places.
  ControllerTreeRebuild() = [this] {
    SaveTreeExpandState();
    BuildCtrlTree();
    RestoreTreeExpandState();
    PlaceControls();
  };
  FormLoad();
}

frmCtrlList::~frmCtrlList() {
  // The nodes go with the tree: no entry may keep pointing at them.
  if (CtrlTree().CtrlTreeView == CtrlTreeView) {
    CtrlTree().CtrlTreeView = nullptr;
    CtrlTree().CtrlTreeNodes.fill(nullptr);
    CtrlTree().CtrlTreeRoot = nullptr;
  }
}

void frmCtrlList::FormLoad() {
  ControllerStateRecord& c = Ctrl();
  if (!c.ControllerWindowLoaded) {
    mnuNewCtrl_Click();
    c.ControlFileModified = false;
    c.ControllerWindowLoaded = true;
  } else {
    BuildCtrlTree();
    ExpandCtrlNode(1);
  }
  ApplyTexts();
}

void frmCtrlList::ApplyTexts() {
  LoadControllerPaneTexts(this, Language());
  LoadPopupMenuTexts(nullptr, this, Language());
  PlaceControls();
}

void frmCtrlList::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

void frmCtrlList::PlaceControls() {
  const int w = width(), h = height() - TwipsToPx(400);
  if (h >= 0) CtrlTreeView->setGeometry(TwipsToPx(10), TwipsToPx(400), w, h);
  // The button keeps its right edge where it was drawn and grows leftwards as its caption needs.
  const int buttonWidth = std::max(TwipsToPx(1260), CaptionWidth(cmdDownload));
  cmdDownload->setGeometry(w - TwipsToPx(40) - buttonWidth, cmdDownload->y(), buttonWidth, cmdDownload->height());
}

bool frmCtrlList::eventFilter(QObject* watched, QEvent* event) {
  // The right button only asks for the popup (its context-menu event still comes): it must not
  // choose a row, or the next Enter would activate a row the user never chose.
  if (watched == CtrlTreeView->viewport() &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
       event->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
    return true;
  if (watched == CtrlTreeView && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      Activate();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void frmCtrlList::Activate(QTreeWidgetItem* row) {
  if (Transfer().TransferRunning || activationQueued_) return;
  // The row the user activated (the one the tree shows as current on Enter, also on a second Enter
  // after the first activation has emptied the path) is taken now, as a path: the job edits that
  // row even if the selection moves or the tree is rebuilt before it starts.
  if (!row) row = CtrlTreeView->currentItem();
  const QString path = row ? CtrlNodePath(row) : Ctrl().SelectedNodePath;
  // The row's editor and what it sends are one job: it starts once the jobs before it have ended.
  activationQueued_ = true;
  QueueJob(this, [this, path] {
    activationQueued_ = false;
    if (!Link().Connected) {
      ShowConnectFirst();
      return;
    }
    Ctrl().SelectedNodePath = path;
    if (Ctrl().PraseCtrlList) Ctrl().PraseCtrlList(path);
  });
}

void frmCtrlList::AfterBuild() {
  BuildCtrlTree();
  ExpandCtrlNode(1);
  // The root's path is its text alone; without a tree it is still the series.
  Ctrl().SelectedNodePath = Frame().ModelSeries;
}

bool frmCtrlList::SavePrompt() {
  ControllerStateRecord& c = Ctrl();
  if (!c.ControlFileModified) return true;
  const MsgResult answer = ShowMessage(Strings().MessageTexts[MsgSaveCtrlQuestion] + c.ControlFilePath,
                                       QStringLiteral("Tellovance"), MsgButtons::YesNoCancel, MsgIcon::None);
  if (answer == MsgResult::Cancel) return false;
  // A Save that did not save stops the command: the changes are still the only copy.
  if (answer == MsgResult::Yes) return mnuSaveCtrl_Click() == SaveOutcome::Saved;
  return true;
}

void frmCtrlList::mnuNewCtrl_Click() {
  if (!SavePrompt()) return;
  ControllerSettingsRecord& s = ControllerSettings();
  SetControllerDefaults(s);
  Ctrl().ControlFilePath.clear();
  AfterBuild();
  Ctrl().ControlFileModified = false;
}

void frmCtrlList::OpenFile(const QString& path) {
  if (!ReadCtrlFile(path)) return;
  Ctrl().ControlFilePath = path;
  Ctrl().ControlFileModified = false;
  AddRecentCtrlFile(path);
  AfterBuild();
}

void frmCtrlList::OpenCtrl(const QString& sFile) {
  if (!SavePrompt()) return;
  OpenFile(sFile);
}

void frmCtrlList::mnuOpenCtrl_Click() {
  if (!SavePrompt()) return;
  FileDialogRequest request;
  request.title = ByLanguage("打开", "Open");
  request.filter = Filter(false);
  const QString path = AskFileName(request, QStringLiteral("ControlFile"));
  if (path.isEmpty()) return;
  OpenFile(path);
}

SaveOutcome frmCtrlList::SaveTo(bool askForPath, bool saveAs) {
  ControllerStateRecord& c = Ctrl();
  if (askForPath) {
    FileDialogRequest request;
    request.save = true;
    request.title = saveAs ? ByLanguage("另存为", "Save As") : ByLanguage("保存", "Save");
    request.filter = Filter(saveAs);
    request.defaultSuffix = QStringLiteral("qcf");  // else the Open dialog's filter hides the file
    const QString path = AskFileName(request, QStringLiteral("ControlFile"));
    if (path.isEmpty()) return SaveOutcome::Cancelled;
    c.ControlFilePath = path;
  }
  if (!WriteCtrlFile(c.ControlFilePath)) return SaveOutcome::Failed;
  c.ControlFileModified = false;
  AddRecentCtrlFile(c.ControlFilePath);
  return SaveOutcome::Saved;
}

SaveOutcome frmCtrlList::mnuSaveCtrl_Click() { return SaveTo(Ctrl().ControlFilePath.isEmpty(), false); }

SaveOutcome frmCtrlList::mnuSaveAsCtrl_Click() { return SaveTo(true, true); }

void frmCtrlList::UploadToDSO() {
  RunTransfer(TransferKind::SetupUpload);
  SetMousePointer(cmdUpload, MouseControl1().Cursor());
}

void frmCtrlList::DownloadfromDSO() {
  const TransferStatus status = RunTransfer(TransferKind::SetupDownload).status();
  SetMousePointer(cmdDownload, MouseControl1().Cursor());
  if (status != TransferStatus::Succeeded) return;
  ControllerSettingsRecord& s = ControllerSettings();
  s.Ch1Invert = s.Ch2Invert = s.FiledText2 = Strings().StateWords[OffWord];
  Ctrl().ControlFileModified = true;
}

void frmCtrlList::Upload() {
  // Refused now, it must not run once the transfer is over.
  if (RefusedDuringTransfer()) return;
  QueueJob(this, [this] {
    if (!Link().Connected) {
      ShowConnectFirst();
      return;
    }
    ControllerSettingsRecord& s = ControllerSettings();
    s.Ch1Invert = s.Ch2Invert = s.FiledText2 = Strings().StateWords[OffWord];
    UploadToDSO();
  });
}

void frmCtrlList::Download() {
  // Refused now, it must not run once the transfer is over.
  if (RefusedDuringTransfer()) return;
  QueueJob(this, [this] {
    if (!Link().Connected) {
      ShowConnectFirst();
      return;
    }
    DownloadfromDSO();
  });
}

void frmCtrlList::ExpandAll() {
  if (QTreeWidgetItem* root = CtrlTree().CtrlTreeRoot) root->setExpanded(true);
  for (int id : {1, 2, 3, 5, 421, 453, 6, 614, 646, 7, 8}) ExpandCtrlNode(id);
}

}  // namespace tv
