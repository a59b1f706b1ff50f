/*
 * Shows the open data sheet as a tree and runs the commands on it: new, open, save, rename, remove
 * and sort. The pane keeps little itself: item tables, path, modified flag and the root and sheet
 * nodes are in the state that Sheet() returns, and a node leads to its item by comparing pointers
 * with the slots. Commands that drop the open sheet pass SaveQuestion first, and only then close
 * the items and change the tree. A rename travels from the label editor through the delegate to
 * ChangeFormName, which updates the tables and the window titles.
 */
#include "sheet/frmDataSheetTree.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/FileFolders.h"
#include "core/MenuCaption.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/DataSheetFile.h"
#include "sheet/FileFunc.h"
#include "sheet/RecentFiles.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/TransferRefusal.h"
#include "model/TransferState.h"

namespace tv {
namespace {

const QString kTitle = QStringLiteral("Tellovance");

// The end of a label edit runs ChangeFormName with the edited text, which may put another text
// back; the node then takes the text that ChangeFormName leaves.
class NodeNameDelegate : public QStyledItemDelegate {
 public:
  NodeNameDelegate(frmDataSheetTree* pane) : QStyledItemDelegate(pane), pane_(pane) {}
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    // An editor that is no line edit gets Qt's normal handling and does not pass through
    // ChangeFormName.
    if (!line) return QStyledItemDelegate::setModelData(editor, model, index);
    QString text = line->text();
    if (pane_->Closing()) return;  // an editor that loses its focus while the pane goes away
    // ChangeFormName finds its node through the tree's current item, not through `index`, so the
    // edited node has to be the current one.
    pane_->ChangeFormName(text);
    model->setData(index, text, Qt::EditRole);
  }

 private:
  frmDataSheetTree* pane_;
};

// Null both when no tree is registered in the sheet state and when the tree has no current item;
// callers treat the two alike.
QTreeWidgetItem* SelectedNode() {
  QTreeWidget* tree = Sheet().DataSheetTree;
  return tree ? tree->currentItem() : nullptr;
}

// Calls `f(kind, slot)` for every used slot whose tree node is `node`, kinds in browse order.
template <class F>
void ForItemsOfNode(QTreeWidgetItem* node, F&& f) {
  // Without this test a slot whose node pointer is null would compare equal to a null `node`, and
  // `f` would run for it.
  if (!node) return;
  // The search does not stop at a match, and the count is read anew at each step because `f` may
  // change the tables. A callback that wants one match only keeps its own flag, as
  // PrepareTreePopup and mnuRemove_Click do.
  for (ItemKind kind : kBrowseKindOrder)
    for (int i = 0; i < Sheet().Count(kind); ++i)
      if (ItemTreeNode(kind, i) == node) f(kind, i);
}

// A name that would break the file's one-value-per-line form (or end its quotes early).
bool NameBreaksFile(const QString& name) {
  return name.contains(QLatin1Char('"')) || name.contains(QLatin1Char('\r')) || name.contains(QLatin1Char('\n'));
}

}  // namespace

frmDataSheetTree::frmDataSheetTree(QMdiArea* mdiArea, QWidget* parent) : QWidget(parent) {
  // ApplyLanguage finds the pane by this object name, and LoadDataBrowserTexts finds the tree
  // inside it by the name "DataSheetTree"; changing either cuts the link to the relabelling.
  setObjectName(QStringLiteral("frmDataSheetTree"));
  // A pane made without an area leaves the one already registered in place.
  if (mdiArea) Sheet().MdiArea = mdiArea;
  DataSheetTree = new QTreeWidget(this);
  DataSheetTree->setObjectName(QStringLiteral("DataSheetTree"));
  DataSheetTree->setHeaderHidden(true);
  // A view does not own its delegate. The pane does, as its parent, and the destructor deletes the
  // tree first, so the delegate is still there when an open editor ends.
  DataSheetTree->setItemDelegate(new NodeNameDelegate(this));
  DataSheetTree->setContextMenuPolicy(Qt::CustomContextMenu);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(1, 7, 0, 0);  // 10 and 100 twips
  layout->addWidget(DataSheetTree);
  resize(234, 370);

  pop_mnu1 = new QMenu(this);
  pop_mnu1->setObjectName(QStringLiteral("pop_mnu1"));
  auto entry = [](QMenu* menu, const char* name, const char* caption) {
    QAction* a = menu->addAction(QString::fromUtf8(caption));
    a->setObjectName(QLatin1String(name));
    return a;
  };
  auto separator = [](QMenu* menu, const char* name) {
    QAction* a = menu->addSeparator();
    a->setObjectName(QLatin1String(name));
    return a;
  };
  mnuNewDataSheet = entry(pop_mnu1, "mnuNewDataSheet", "&New Data Sheet");
  mnuOpenDataSheet = entry(pop_mnu1, "mnuOpenDataSheet", "&Open Data Sheet");
  mnuPopBar0 = separator(pop_mnu1, "mnuPopBar0");
  mnuSaveDataSheet = entry(pop_mnu1, "mnuSaveDataSheet", "&Save Data Sheet");
  mnuSaveDataSheetAs = entry(pop_mnu1, "mnuSaveDataSheetAs", "Sa&ve Data Sheet As");
  mnuPopBar1 = separator(pop_mnu1, "mnuPopBar1");
  QMenu* addNew = pop_mnu1->addMenu(QStringLiteral("&Add New"));
  addNew->setObjectName(QStringLiteral("mnuAddNewMenu"));
  // The submenu's own action stands for the whole submenu: disabling it in PrepareTreePopup closes
  // off the entries beneath it.
  mnuAddNew = addNew->menuAction();
  mnuAddNew->setObjectName(QStringLiteral("mnuAddNew"));
  mnuAddNewWaveform = entry(addNew, "mnuAddNewWaveform", "&Waveform");
  mnuAddNewMeasure = entry(addNew, "mnuAddNewMeasure", "&Measure");
  mnuAddNewData = entry(addNew, "mnuAddNewData", "&Data");
  mnuAddNewPlayBack = entry(addNew, "mnuAddNewPlayBack", "&Record");
  mnuAddNewMemoryWave = entry(addNew, "mnuAddNewMemoryWave", "M&emory waveform");
  mnuRename = entry(pop_mnu1, "mnuRename", "Re&name");
  mnuPopBar3 = separator(pop_mnu1, "mnuPopBar3");
  mnuRemove = entry(pop_mnu1, "mnuRemove", "&Remove");
  mnuPopBar4 = separator(pop_mnu1, "mnuPopBar4");
  mnuSorted = entry(pop_mnu1, "mnuSorted", "So&rted");
  mnuSorted->setCheckable(true);

  connect(mnuNewDataSheet, &QAction::triggered, this, [this] { mnuNewDataSheet_Click(); });
  connect(mnuOpenDataSheet, &QAction::triggered, this, [this] { mnuOpenDataSheet_Click(); });
  connect(mnuSaveDataSheet, &QAction::triggered, this, [this] { mnuSaveDataSheet_Click(); });
  connect(mnuSaveDataSheetAs, &QAction::triggered, this, [this] { mnuSaveDataSheetAs_Click(); });
  connect(mnuAddNewWaveform, &QAction::triggered, this, [] { AddWaveItem(); });
  connect(mnuAddNewMeasure, &QAction::triggered, this, [] { AddMeasureItem(); });
  connect(mnuAddNewData, &QAction::triggered, this, [] { AddDataItem(); });
  connect(mnuAddNewPlayBack, &QAction::triggered, this, [] { AddRecordItem(); });
  connect(mnuAddNewMemoryWave, &QAction::triggered, this, [] { AddMemoryWaveItem(); });
  connect(mnuRename, &QAction::triggered, this, [this] { mnuRename_Click(); });
  connect(mnuRemove, &QAction::triggered, this, [this] { mnuRemove_Click(); });
  connect(mnuSorted, &QAction::triggered, this, [this] { mnuSorted_Click(); });
  connect(DataSheetTree, &QTreeWidget::itemDoubleClicked, this, [this] { SetActiveForm(); });
  // A scroll area reports this position in viewport coordinates, so the mapping starts from the
  // viewport and not from the tree widget.
  connect(DataSheetTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { ShowTreePopup(DataSheetTree->viewport()->mapToGlobal(pos)); });

  // Runs after the widgets and menus exist, because a first load goes on into
  // mnuNewDataSheet_Click, which uses the tree.
  Form_Load();
  LoadPopupMenuTexts(this, nullptr, Language());
}

frmDataSheetTree::~frmDataSheetTree() {
  // Set before the tree is deleted: an editor that commits its text during the deletion asks
  // Closing() and then renames nothing.
  closing_ = true;
  delete DataSheetTree;  // while the pane is whole: an open label editor ends here
  SheetState& s = Sheet();
  // The node pointers are dropped only when the state names no tree; while it names one, they are
  // taken to belong to that tree.
  if (!s.DataSheetTree) {
    s.RootNode = nullptr;
    s.SheetNode = nullptr;
  }
}

void frmDataSheetTree::Form_Load() {
  SheetState& s = Sheet();
  // The flag is in the shared state, not in the pane, so a second pane made in the same run takes
  // the rebuilding branch and keeps the items.
  const bool first = !s.DataBrowserLoaded;
  s.DataBrowserLoaded = true;
  s.DataSheetTree = DataSheetTree;
  DataSheetTree->clear();
  // clear() deletes this tree's nodes, so the shared pointers are reset before new nodes are made.
  s.RootNode = s.SheetNode = nullptr;
  DataSheetTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  DataSheetTree->setRootIsDecorated(true);
  DataSheetTree->setSortingEnabled(false);
  s.RootNode = new QTreeWidgetItem(DataSheetTree, QStringList(Strings().DataSheetRootText));
  s.RootNode->setIcon(0, DataBrowserIcon(1));
  // The root opens an editor like other nodes although its name is fixed; ChangeFormName puts the
  // text back.
  s.RootNode->setFlags(s.RootNode->flags() | Qt::ItemIsEditable);
  NewSheetNode();
  if (first) {
    // This can return early, during a transfer or after a cancelled save question; the sheet node
    // made above then stays in use.
    mnuNewDataSheet_Click();
  } else {
    for (ItemKind kind : kFileKindOrder) {
      for (int i = 0; i < s.Count(kind); ++i) {
        auto* node = new QTreeWidgetItem(s.SheetNode, QStringList(ItemName(kind, i)));
        node->setIcon(0, DataBrowserIcon(ItemIcon(kind)));
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        // This stored pointer is the link that ForItemsOfNode searches by; without it the node
        // would lead to no item.
        ItemTreeNode(kind, i) = node;
      }
    }
    s.RootNode->setExpanded(true);
    s.SheetNode->setExpanded(true);
  }
  // The language setting may hold other numbers than 0 and 1; here a stored 5 becomes 1, the
  // English texts.
  const int language = Language() == 0 ? 0 : 1;
  setWindowTitle(DataSheetRootTextOf(language));
  s.RootNode->setText(0, DataSheetRootTextOf(language));
  if (s.SheetNode) s.SheetNode->setText(0, UntitledNameOf(language));
}

// Needs an existing root. A former sheet node is not removed, only its pointer is overwritten, so
// the caller deals with the old node first.
void frmDataSheetTree::NewSheetNode() {
  SheetState& s = Sheet();
  s.SheetNode = new QTreeWidgetItem(s.RootNode, QStringList(s.DataSheetName));
  s.SheetNode->setIcon(0, DataBrowserIcon(2));
  s.SheetNode->setFlags(s.SheetNode->flags() | Qt::ItemIsEditable);
}

// True lets the calling command drop the open sheet. An unmodified sheet gives true without a
// question; Cancel and a failed save give false.
bool frmDataSheetTree::SaveQuestion() {
  SheetState& s = Sheet();
  if (!s.DataSheetModified) return true;
  const QString text = Strings().MessageTexts[MsgSaveSheetQuestion] + s.DataSheetPath;
  switch (ShowMessage(text, kTitle, MsgButtons::YesNoCancel, MsgIcon::None)) {
    // Yes goes on after a cancelled save dialog, but not after a save that failed: the sheet
    // would be dropped with nothing of it on disk.
    case MsgResult::Yes: return mnuSaveDataSheet_Click() != SheetSaveOutcome::Failed;
    case MsgResult::No: return true;
    default: return false;
  }
}

void frmDataSheetTree::mnuNewDataSheet_Click() {
  if (RefusedDuringTransfer()) return;
  SheetState& s = Sheet();
  if (!SaveQuestion()) return;
  CloseAllSheetItems();
  // Set before NewSheetNode, which takes the node's text from this name. The empty path makes the
  // next save ask for a file.
  s.DataSheetName = Strings().UntitledName;
  s.DataSheetPath.clear();
  // A deleted tree item leaves its tree and takes its child nodes with it, so the item nodes need
  // no separate removal.
  if (s.SheetNode && IsDataSheetOpen()) delete s.SheetNode;
  s.SheetNode = nullptr;
  DataSheetTree->setSortingEnabled(false);  // a new sheet node starts unsorted
  if (!s.RootNode) return;
  NewSheetNode();
  s.RootNode->setExpanded(true);
  s.SheetNode->setExpanded(true);
  IsDataSheetOpen();
}

// Asks nothing, so callers go through RefusedDuringTransfer and SaveQuestion first. The file is
// read whole into separate tables before the open sheet is touched, which is why a failed read can
// simply return.
void frmDataSheetTree::OpenSheetFile(const QString& path) {
  SheetState& s = Sheet();
  std::unique_ptr<SheetTables> fresh = ReadDataSheetFile(path);
  if (!fresh) {
    // The open sheet stays as it was; the path still goes to the top of the recent list.
    AddRecentSheetFile(path);
    return;
  }
  CloseAllSheetItems();
  // What belongs to the windows (closed just now) stays with the program, not with the file.
  for (int i = 0; i < kWaveSlots; ++i) {
    fresh->WaveItems[i].AutoRefreshing = s.WaveItems[i].AutoRefreshing;
    fresh->MeasureItems[i].AutoRefreshing = s.MeasureItems[i].AutoRefreshing;
    fresh->DataItems[i].AutoRefreshing = s.DataItems[i].AutoRefreshing;
  }
  // The cast limits the move to the SheetTables part; members that SheetState adds on top keep
  // their values.
  static_cast<SheetTables&>(s) = std::move(*fresh);
  s.ForgetTreeNodes();
  fresh.reset();
  s.DataSheetPath = path;
  AddRecentSheetFile(path);
  // Switched off before nodes are added, since a sorting tree would place them by text and not in
  // the order they arrive.
  DataSheetTree->setSortingEnabled(false);
  ShowDataSheetItems();
  // Cleared after the items are shown, so a mark set while they are being built does not make a
  // freshly opened sheet count as modified.
  s.DataSheetModified = false;
  if (s.RootNode) s.RootNode->setExpanded(true);
  if (s.SheetNode) s.SheetNode->setExpanded(true);
  IsDataSheetOpen();
}

void frmDataSheetTree::OpenDataSheet(const QString& sFile) {
  if (RefusedDuringTransfer()) return;
  if (!SaveQuestion()) return;
  OpenSheetFile(sFile);
}

void frmDataSheetTree::mnuOpenDataSheet_Click() {
  if (RefusedDuringTransfer()) return;
  if (!SaveQuestion()) return;
  FileDialogRequest request;
  request.title = ByLanguage("打开", "Open");
  request.filter = ByLanguage("数据浏览器文件 (*.tvs)", "Data Sheet Files (*.tvs)");
  const QString path = AskFileName(request, QStringLiteral("DataSheet"));
  // Giving up the dialog costs nothing, as the open sheet is closed only in OpenSheetFile.
  if (path.isEmpty()) return;
  OpenSheetFile(path);
}

SheetSaveOutcome frmDataSheetTree::SaveSheet(bool saveAs) {
  SheetState& s = Sheet();
  QString path = s.DataSheetPath;
  // A plain save asks for a file only while the sheet has no path, and then under the title for
  // Save. With a path it writes there without a dialog.
  if (saveAs || path.isEmpty()) {
    FileDialogRequest request;
    request.save = true;
    request.title = saveAs ? ByLanguage("另存为", "Save As") : ByLanguage("保存", "Save");
    request.filter = ByLanguage("数据浏览器文件 (*.tvs)", "Data Sheet Files (*.tvs)");
    request.defaultSuffix = QStringLiteral("tvs");  // else the Open dialog's filter hides the file
    path = AskFileName(request, QStringLiteral("DataSheet"));
    if (path.isEmpty()) return SheetSaveOutcome::Cancelled;
  }
  // A save that failed leaves the sheet marked modified, and under its previous path: nothing of
  // it is in the new file, so the exit question must not offer it.
  const bool written = WriteDataSheetFile(path);
  if (written) {
    s.DataSheetPath = path;
    s.DataSheetModified = false;
  }
  // The path enters the recent list after a failed write too, as it does after a failed read in
  // OpenSheetFile.
  AddRecentSheetFile(path);
  return written ? SheetSaveOutcome::Saved : SheetSaveOutcome::Failed;
}

SheetSaveOutcome frmDataSheetTree::mnuSaveDataSheet_Click() { return SaveSheet(false); }
SheetSaveOutcome frmDataSheetTree::mnuSaveDataSheetAs_Click() { return SaveSheet(true); }

// Works on the current node. One that no slot points to leaves the windows untouched.
void frmDataSheetTree::SetActiveForm() {
  QTreeWidgetItem* node = SelectedNode();
  ForItemsOfNode(node, [node](ItemKind kind, int i) {
    SheetState& s = Sheet();
    ApplyItemWindowTexts(kind, i);
    QWidget* w = ItemWindow(kind, i);
    if (kind == ItemKind::Data) LayoutChannelOptions(w);
    const QString title = ItemCaption(kind, i, node->text(0));
    if (w->windowTitle() == title) {
      SetItemTag(w, i);
      BringItemWindowToFront(w);
    } else {
      w->setWindowTitle(title);
      SetItemTag(w, i);
    }
    if (kind == ItemKind::Wave) {
      // The link state is read at this moment, so a window made earlier follows the present value
      // of LaPresent.
      LayoutSourceBoxes(w, Link().LaPresent);
      RefreshBoxLook(w, s.WaveItems[i].ColourDisplay);
    }
  });
}

// `newStr` is input and output: on a refusal it is replaced by the name that stays, which the
// delegate then writes into the model. An accepted name passes through unchanged and is stored for
// the sheet or for the item.
void frmDataSheetTree::ChangeFormName(QString& newStr) {
  SheetState& s = Sheet();
  QTreeWidgetItem* node = SelectedNode();
  if (!node) return;
  if (node == s.RootNode) {
    // An edit that ends with the root's own text (say, left by a shortcut that opens a dialog)
    // asked for nothing: there is nothing to refuse.
    if (newStr == node->text(0)) return;
    node->setText(0, Strings().DataSheetRootText);
    newStr = node->text(0);
    // The label editor still shows the refused text: the root reads its own text again before
    // the message comes.
    for (QLineEdit* editor : DataSheetTree->viewport()->findChildren<QLineEdit*>()) editor->setText(newStr);
    ShowMessage(Strings().MessageTexts[MsgRootNameFixed], kTitle, MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (NameBreaksFile(newStr)) {
    // The former name comes from the state or the item table, which still hold it at this point;
    // the node's own text serves only when no slot matches.
    QString held = node == s.SheetNode ? s.DataSheetName : node->text(0);
    ForItemsOfNode(node, [&held](ItemKind kind, int i) { held = ItemName(kind, i); });
    newStr = held;
    ShowMessage(ByLanguage("名称不能包含双引号或换行符！", "A name cannot hold a double quote or a line break!"), kTitle,
                MsgButtons::Ok, MsgIcon::Exclamation);
    return;
  }
  if (node == s.SheetNode) {
    s.DataSheetName = newStr;
    s.DataSheetModified = true;
  }
  ForItemsOfNode(node, [&newStr](ItemKind kind, int i) {
    ApplyItemWindowTexts(kind, i);
    // Stored before the title is built, because the ItemCaption call below passes only kind and
    // slot, not the new name.
    ItemName(kind, i) = newStr;
    QWidget* w = ItemWindow(kind, i);
    w->setWindowTitle(ItemCaption(kind, i));
    SetItemTag(w, i);
    BringItemWindowToFront(w);
    Sheet().DataSheetModified = true;
  });
}

void frmDataSheetTree::PrepareTreePopup() {
  SheetState& s = Sheet();
  const bool open = IsDataSheetOpen();
  // New and Open are left out of this list, so they stay usable when no sheet is open.
  for (QAction* a : {mnuSaveDataSheet, mnuSaveDataSheetAs, mnuAddNew, mnuSorted}) a->setEnabled(open);
  QString name;
  bool found = false;
  if (open) {
    QTreeWidgetItem* node = SelectedNode();
    if (node && node == s.SheetNode) {
      name = s.DataSheetName;
      found = true;
    } else {
      ForItemsOfNode(node, [&](ItemKind kind, int i) {
        if (found) return;
        name = ItemName(kind, i);
        found = true;
      });
    }
  }
  // The two separators vanish together with Remove and Rename, so no empty section is left in the
  // menu.
  for (QAction* a : {mnuRemove, mnuRename, mnuPopBar3, mnuPopBar4}) a->setVisible(found);
  name = MenuCaption(name);  // shown as typed, "&" included
  // An item called Wave1 gives "&Remove(Wave1)" under language 1. A language other than 0 or 1
  // leaves both captions as they were.
  if (found && Language() == 0) {
    mnuRemove->setText(QStringLiteral("移除(") + name + QLatin1Char(')'));
    mnuRename->setText(QStringLiteral("重命名(") + name + QLatin1Char(')'));
  } else if (found && Language() == 1) {
    mnuRemove->setText(QStringLiteral("&Remove(") + name + QLatin1Char(')'));
    mnuRename->setText(QStringLiteral("Re&name(") + name + QLatin1Char(')'));
  }
  // Read from the tree, because New and Open switch sorting off without touching this check mark.
  if (open) mnuSorted->setChecked(DataSheetTree->isSortingEnabled());
}

void frmDataSheetTree::ShowTreePopup(const QPoint& globalPos) {
  PrepareTreePopup();
  // popup() returns at once; the chosen entry arrives later through its triggered signal.
  pop_mnu1->popup(globalPos);
}

void frmDataSheetTree::mnuRename_Click() {
  // Only opens the label editor. The renaming happens when the edit ends and the delegate calls
  // ChangeFormName.
  if (QTreeWidgetItem* node = SelectedNode()) DataSheetTree->editItem(node, 0);
}

void frmDataSheetTree::mnuRemove_Click() {
  if (RefusedDuringTransfer()) return;
  SheetState& s = Sheet();
  QTreeWidgetItem* node = SelectedNode();
  if (node && node == s.SheetNode) {
    // Removing the sheet node gives up the whole sheet, hence the save question; removing a single
    // item below asks nothing.
    if (!SaveQuestion()) return;
    delete s.SheetNode;
    s.SheetNode = nullptr;
    CloseAllSheetItems();
    IsDataSheetOpen();
    return;
  }
  bool removed = false;
  ForItemsOfNode(node, [&](ItemKind kind, int i) {
    // After the first match `node` is a deleted object that the loop still compares by address;
    // the flag keeps it from being deleted twice.
    if (removed) return;
    removed = true;
    delete node;
    RemoveItem(kind, i);
  });
  if (!removed) IsDataSheetOpen();
}

void frmDataSheetTree::mnuSorted_Click() {
  // The new state is derived from the tree, not from the action, whose check mark Qt has already
  // flipped before this runs.
  const bool sorted = !DataSheetTree->isSortingEnabled();
  mnuSorted->setChecked(sorted);
  DataSheetTree->setSortingEnabled(sorted);
  // Fixes ascending order, whatever direction the hidden header holds. Switching sorting off later
  // leaves the nodes in sorted order; it does not bring the former order back.
  if (sorted) DataSheetTree->sortItems(0, Qt::AscendingOrder);
}

}  // namespace tv
