#pragma once
// The controller's state as at the start of a test in English (or the language asked for): the default setup in a tree of the
// test's own, no control file, no transfer under way.
#include <QTreeWidget>

#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "model/ControllerSettings.h"
#include "model/TransferState.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tvtest {

// The same in `language` (0 Chinese, 1 English).
inline void StartController(QTreeWidget& tree, int language) {
  tv::LoadMessages(language);
  tv::LoadStateLabels(language);
  tv::LoadTreeLabels(language);
  tv::Language() = language;
  tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
  tv::ControllerSettings() = tv::ControllerSettingsRecord{};
  tv::SetControllerDefaults(tv::ControllerSettings());
  tv::Ctrl() = tv::ControllerStateRecord{};
  tv::CtrlTree().CtrlTreeView = &tree;
  tv::BuildCtrlTree();
  tv::Transfer() = tv::TransferState{};
}

inline void StartEnglishController(QTreeWidget& tree) { StartController(tree, 1); }

// The tree goes with the test.
inline void EndController() {
  tv::CtrlTree().CtrlTreeView = nullptr;
  tv::CtrlTree().CtrlTreeNodes.fill(nullptr);
}

}  // namespace tvtest
