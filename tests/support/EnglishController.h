#pragma once
// The controller's state as at the start of a test in English: the default setup in a tree of the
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

inline void StartEnglishController(QTreeWidget& tree) {
  tv::LoadMessages(1);
  tv::LoadStateLabels(1);
  tv::LoadTreeLabels(1);
  tv::Language() = 1;
  tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
  tv::ControllerSettings() = tv::ControllerSettingsRecord{};
  tv::SetControllerDefaults(tv::ControllerSettings());
  tv::Ctrl() = tv::ControllerStateRecord{};
  tv::CtrlTree().CtrlTreeView = &tree;
  tv::BuildCtrlTree();
  tv::Transfer() = tv::TransferState{};
}

// The tree goes with the test.
inline void EndController() {
  tv::CtrlTree().CtrlTreeView = nullptr;
  tv::CtrlTree().CtrlTreeNodes.fill(nullptr);
}

}  // namespace tvtest
