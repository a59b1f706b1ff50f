#pragma once
// Applying an edited item of the controller tree: the OK action of the item editor, on plain
// values (the key and what the editor holds; no dialog). The edited row is found by its key in one
// key -> row table; the frame around the rows takes the chosen list entry or the typed number,
// checks it, checks that the instrument answers, runs the row and ends it the same way every time
// (control file marked modified, the editor told to close).
//
// What the frame does before a row runs, in this order (the row sees none of it):
//   - a key that matches no row closes the editor; nothing is sent or marked modified;
//   - a list row with no entry selected closes the editor as Cancel does;
//   - a number row's text that is no number keeps the editor open ("Enter number only!");
//     a number is clamped by single precision to the row's limit (±1e20, the offsets ±400000);
//   - "*IDN?" unanswered or answered empty closes the editor; nothing is sent or changed.
// So a row never sends anything for input it cannot use.
//
// Adding a row:
//   1. Write `void ApplyXxx(const CtrlApplyInput& in)` with the row's own steps (store, node,
//      command, pause, read-back), using the helpers below. A row never touches the editor and
//      never sets ControlFileModified; pauses go through LinkPause(); a read-back runs on an
//      InstrumentReadBack (controller/TriggerReadBack.h), whose replies go through the one reply
//      reader: a reply that is no setting keeps the fields and nodes, and the user is told once.
//   2. Add a CtrlApplyRow to its group's list: the key as TreeLabels indexes in the order they
//      are joined (group, sub-group where there is one, item), the input kind (a list text, or a
//      number with the limit it is clamped to) and the function.
//   3. A group's list is a function declared below, in a file of its own (TimeBaseRows.cpp, ...);
//      CtrlApplyRows() joins the lists in dispatch order. A row that rebuilds the tree ends with
//      RebuildCtrlTreeSelecting(nodeId).

#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "controller/CtrlEditorValues.h"
#include "model/ControllerSettings.h"

namespace tv {

constexpr float kGeneralNumberLimit = 1e20f;
constexpr float kOffsetLimit = 400000.f;

enum class CtrlApplyKind { List, Number };

// What a row gets from the editor.
struct CtrlApplyInput {
  QString text;       // list rows: the chosen entry; number rows: GeneralNumber(number)
  double number = 0;  // number rows: the typed number after the clamp
  QString path;       // SelectedNodePath, still set while the editor is open
  // A row that found nothing to do clears it: the common end then leaves ControlFileModified.
  mutable bool changed = true;
};

// A key: indexes of TreeLabels whose current texts are joined without separators.
using CtrlKey = std::vector<int>;

struct CtrlApplyRow {
  CtrlKey key;
  CtrlApplyKind kind = CtrlApplyKind::List;
  float limit = kGeneralNumberLimit;  // number rows
  std::function<void(const CtrlApplyInput& in)> apply;
};

// The groups of rows, in dispatch order.
std::vector<CtrlApplyRow> RunChannelApplyRows();      // Run|Stop, CH1, CH2 (ApplyControllerItem.cpp)
std::vector<CtrlApplyRow> TimeBaseApplyRows();        // TimeBaseRows.cpp
std::vector<CtrlApplyRow> TriggerApplyRows();         // TriggerRows.cpp
std::vector<CtrlApplyRow> AcquireDisplayApplyRows();  // AcquireDisplayRows.cpp

// The whole table, made once.
const std::vector<CtrlApplyRow>& CtrlApplyRows();

// The key's text in the language in force.
QString CtrlKeyText(const CtrlKey& key);
// The first row whose key reads `editKey` now; null when none does.
const CtrlApplyRow* FindApplyRow(const QString& editKey);

// A number clamped to ±limit, compared in single precision; a value that rounds to exactly
// ±limit keeps its own value.
double ClampToLimit(double value, float limit);

// ---- Helpers for the rows -------------------------------------------------------------------
// The row's node shows "caption [value]".
void ShowNode(int nodeId, int caption, const QString& value);
// Field := value, and the row's node shows it.
void StoreAndShow(QString ControllerSettingsRecord::*field, int nodeId, int caption, const QString& value);
// Rebuilds the tree keeping its expanded groups and selects the node `nodeId`.
void RebuildCtrlTreeSelecting(int nodeId);

// The OK action: runs the row of `editKey` with what the editor holds and says how the editor
// ends (the editor shows the number message itself).
CtrlApplyEnd ApplyControllerItem(const QString& editKey, const CtrlEditorInput& input);

}  // namespace tv
