/*
 * Sets up a controller test on top of the connected emulator link. SetUp fills the process-wide
 * records, builds the tree and connects, and only then empties the log and swaps in the recording
 * clock, so a test sees just its own commands and pauses.
 */
#include "support/ControllerLink.h"

#include <QApplication>

#include "model/ControllerSettings.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "text/ControllerDefaults.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tvtest {

void RecordingClock::Sleep(int ms) {
  if (ms == 100 || ms == 200) pauses.push_back(ms);
  VirtualClock::Sleep(ms);
}

void ControllerLink::SetUp() {
  static int argc = 1;
  static char name[] = "controller";
  static char* argv[] = {name, nullptr};
  // Comes before the base SetUp, which would otherwise create a plain QCoreApplication, and the
  // tree widget needs a QApplication.
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  EmulatorLink::SetUp();
  Load(1);
  tv::Frame().ModelSeries = QString::fromLatin1(tv::kModelSeries);
  tv::ControllerSettings() = tv::ControllerSettingsRecord{};
  tv::SetControllerDefaults(tv::ControllerSettings());
  tv::Ctrl() = tv::ControllerStateRecord{};
  tree_ = std::make_unique<QTreeWidget>();
  tv::CtrlTree().CtrlTreeView = tree_.get();
  tv::BuildCtrlTree();
  ASSERT_TRUE(Connect());
  instrument_.ClearLog();
  clockScope_.reset();
  clockScope_ = std::make_unique<tv::ScopedClock>(rec_);
}

void ControllerLink::TearDown() {
  tv::CtrlTree().CtrlTreeView = nullptr;
  tv::CtrlTree().CtrlTreeNodes.fill(nullptr);
  tree_.reset();
  EmulatorLink::TearDown();
}

void ControllerLink::Load(int language) {
  tv::Language() = language;
  tv::LoadMessages(language);
  tv::LoadStateLabels(language);
  tv::LoadTreeLabels(language);
}

std::vector<std::string> ControllerLink::Settled() {
  // Ends after the first 40 ms wait that adds nothing: a log going from 5 to 7 entries takes two
  // waits.
  for (size_t n = instrument_.Log().size();;) {
    tv::RealClock().WaitEvents(40);
    if (instrument_.Log().size() == n) return instrument_.Commands();
    n = instrument_.Log().size();
  }
}

}  // namespace tvtest
