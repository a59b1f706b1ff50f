#pragma once
// The activation of a controller tree row (double click or Enter on the tree while connected):
// the row's path is split into group, item, sub-item and value, and one row of the activation
// table acts on it: it fills and opens the item editor as a list or a number entry (leaving the
// row's key in EditKey for ApplyControllerItem), opens the Volt/Div adjust dialog, sends an
// immediate command, or opens the virtual front panel. A path that names no row does nothing.

#include <QString>
#include <optional>

#include "controller/CtrlEditorValues.h"

namespace tv {

struct CtrlPathParts {
  QString group;
  QString item;
  QString sub = QStringLiteral(" ");  // one blank: the path has no sub-item
  QString value;
};

// "root\group\item [value]" or "root\group\item\sub [value]"; the root is dropped. A part the
// path does not have repeats the last one it has (the group node "root\CH1" gives group and
// item "CH1").
CtrlPathParts SplitCtrlPath(const QString& path);

// The face the item editor opens with for the row of `path`, as plain values (nothing is shown;
// a time/div list asks the instrument for its format). None for a row that opens no editor: an
// immediate command, the Volt/Div dialog, the Virtual Panel, or a path that names no row.
std::optional<CtrlEditorFace> CtrlEditorFaceFor(const QString& path);

// Runs the activation for `cmd` (a copy is worked on) and returns once the opened dialog has
// closed or the immediate command has run. SelectedNodePath is "" afterwards, except when the
// Virtual Panel is refused during a transfer.
void PraseCtrlList(const QString& cmd);

}  // namespace tv
