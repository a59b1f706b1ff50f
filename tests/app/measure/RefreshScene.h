#pragma once
// The common start and end of the refresh tests: no flags or transfer left from another test, an
// automatic refresh every 1000 ms, virtual time and scripted message boxes; at the end no cycle
// of either kind is left running.
#include <QString>

#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "measure/RefreshCycle.h"
#include "transfer/TransferRun.h"

namespace tvtest {

class RefreshScene {
 public:
  RefreshScene(tv::VirtualClock& clock, tv::ScriptedUi& ui) : clockScope_(clock), uiScope_(Fresh(ui)) {
    tv::Refreshes().Flags = tv::RefreshFlags{};
    tv::Transfer() = tv::TransferState{};
    tv::Frame().Settings.RefreshType = QStringLiteral("Auto");
    tv::Frame().Settings.RefreshInterval = 1000;
  }
  ~RefreshScene() {
    // An unload stops only a cycle its flag says is running; a test may have cleared the flags
    // with the timer still armed, so the flag is raised first.
    for (tv::RefreshKind kind : {tv::RefreshKind::Measure, tv::RefreshKind::Data}) {
      tv::Refreshes().Flags.AutoRefresh(kind) = true;
      tv::Refreshes().Of(kind).WindowUnloaded(nullptr);
    }
  }
  RefreshScene(const RefreshScene&) = delete;
  RefreshScene& operator=(const RefreshScene&) = delete;

 private:
  static tv::ScriptedUi& Fresh(tv::ScriptedUi& ui) {
    ui = tv::ScriptedUi{};
    return ui;
  }
  tv::ScopedClock clockScope_;
  tv::ScopedUi uiScope_;
};

}  // namespace tvtest
