#pragma once
// The controller tree: every setting of ControllerSettings as one row "caption [value]" under its
// group, built whole from one row table. A row is known everywhere by its NodeId,
// group + 32 x item (Run|Stop 65, Trigger Method 70, CH1 Volt/Div 98); rows under a sub-group
// header use the header's item number as their group (Time Base CH1 is (5,13) = 421, its
// Time/Div row (13,15) = 493). The layout follows the settings only when the tree is rebuilt:
// the Time Base rows follow the trigger method, the Trigger rows the method and its source, the
// Averages row the acquisition, the LA group LaPresent.
//
// Other parts rewrite one row's text in place through its NodeId (RewriteCtrlNode); an entry the
// current layout did not create is empty, and writing to it does nothing.

#include <QPointer>
#include <QString>
#include <QTreeWidget>
#include <array>
#include <vector>

#include "model/ControllerSettings.h"

class QIcon;

namespace tv {

constexpr int kCtrlGroups = 32;
constexpr int kCtrlItems = 32;
constexpr int CtrlNodeId(int group, int item) { return group + kCtrlGroups * item; }
constexpr int CtrlNodeGroup(int nodeId) { return nodeId % kCtrlGroups; }
constexpr int CtrlNodeItem(int nodeId) { return nodeId / kCtrlGroups; }
constexpr int kCtrlRootId = 0;  // the root is no entry of the node table; rows name it as parent 0

// When a row of the table is shown.
enum class CtrlRowWhen {
  Always,
  LaPresent,
  NotAlternative,    // TriggerMethod is not the ALTERNATIVE word
  Average,           // AcquireType is the AVERAGE word
  Method,            // TriggerMethod is `word`
  MethodAnalog,      // TriggerMethod is `word` (EDGE or PULSE) and that method's source is no logic channel
  NoMethod,          // TriggerMethod is none of the seven method words
  Alt1Type,          // TriggerMethod is ALTERNATIVE and AltCh1TrigType is `word`
  Alt2Type,          // the same for AltCh2TrigType
};

// One row of the controller tree, in the order rows are added (the order on screen).
struct CtrlTreeRow {
  int nodeId = 0;             // group + 32 x item; -1 for the Virtual Panel row, kept nowhere
  int parentId = kCtrlRootId;
  int caption = 0;            // index of TreeLabels
  const QString ControllerSettingsRecord::*field = nullptr;
  const std::array<QString, 18> ControllerSettingsRecord::*list = nullptr;  // with `entry`
  int entry = 0;
  bool hasValue = false;      // caption " [" value "]"; without a field the value is empty
  int image = 3;              // 1 root, 2 group, 3 row or header, 4 command, 6 Virtual Panel, 8 sub-row
  CtrlRowWhen when = CtrlRowWhen::Always;
  int word = 0;               // the StateWord the condition compares with
};

// The whole table, every layout's rows, in build order. The root is not in it.
const std::vector<CtrlTreeRow>& CtrlTreeRows();

// Whether a row is part of the layout for `s` (words compared exactly with the loaded language).
bool CtrlRowShown(const CtrlTreeRow& row, const ControllerSettingsRecord& s, bool laPresent);
// The value a row shows.
QString CtrlRowValue(const CtrlTreeRow& row, const ControllerSettingsRecord& s);
// "caption [value]", or the caption alone.
QString CtrlNodeText(const QString& caption, const QString& value);
QString CtrlNodeText(const QString& caption);

// The setting a filed text (0 = line 2 of the control file) stands for, named by the captions of
// its row from the group down in the loaded language ("Trigger CH1 Level"); a text no row shows
// is named by its line of the file.
QString CtrlFieldName(int index);

// The pictures of ImageList1 by image number.
const QIcon& CtrlTreeImage(int image);

// The node table: 32 x 32 entries by NodeId, the root, and the expanded state of twelve nodes.
struct CtrlTreeState {
  std::array<QTreeWidgetItem*, kCtrlGroups * kCtrlItems> CtrlTreeNodes{};
  QTreeWidgetItem* CtrlTreeRoot = nullptr;
  std::array<bool, 12> TreeExpandState{};
  QPointer<QTreeWidget> CtrlTreeView;  // the pane's tree while the pane exists
};
CtrlTreeState& CtrlTree();

// The NodeIds whose expanded state is kept around a rebuild (slot 0 is the root).
extern const std::array<int, 12> kExpandSlots;

// Empties the node table and rebuilds `view` from ControllerSettings, the loaded texts, LaPresent
// and the model series; the root is expanded, every other node collapsed.
void BuildCtrlTree(QTreeWidget& view);
// The same for the pane's tree; with no pane only the node table is emptied.
void BuildCtrlTree();
void SaveTreeExpandState();
void RestoreTreeExpandState();

// The node of a NodeId in the current tree, or null.
QTreeWidgetItem* CtrlTreeNode(int nodeId);
// Rewrites a row as "caption [value]"; nothing for an empty entry.
void RewriteCtrlNode(int nodeId, const QString& caption, const QString& value);
void ExpandCtrlNode(int nodeId, bool expanded = true);
// Node texts from the root down joined by "\".
QString CtrlNodePath(const QTreeWidgetItem* node);

}  // namespace tv
