#pragma once
// The simulated instrument behind either line, for the tests of the jobs the windows start: over
// RS-232 on a pseudo-terminal served in this process, over USB plugged in afresh with its bulk
// transfers on the driver's worker, as a bus instrument's run. Each case starts in English with the
// default controller setup, the setup transfers installed and scripted message boxes.
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "Instrument.h"
#include "PtyServer.h"
#include "controller/SetupTransfer.h"
#include "core/UiService.h"
#include "link/LinkJobs.h"
#include "link/VQ4400Cmd.h"
#include "support/EmulatorLink.h"
#include "support/EnglishController.h"
#include "support/FrameFixture.h"
#include "support/UsbStandIn.h"
#include "transfer/TransferRun.h"

namespace tvtest {

class JobsOnEitherLine {
 protected:
  // initTestCase and cleanupTestCase.
  void StartCases() {
    EnsureApplication();
    settings_ = tv::test::FreshFrame();
    tv::InstallSetupTransfers();
    UseOnlyTestInstruments();
  }
  void EndCases() {
    tv::SetTransferOperation(tv::TransferKind::SetupUpload, {});
    tv::SetTransferOperation(tv::TransferKind::SetupDownload, {});
    plugged_.reset();
    server_.reset();
    tv::test::ResetFrameState();
    settings_.reset();
  }
  // init and cleanup.
  void StartCase() {
    StartEnglishController(tree_);
    ui_ = tv::ScriptedUi{};
    uiScope_ = std::make_unique<tv::ScopedUi>(ui_);
  }
  void EndCase() {
    uiScope_.reset();
    EndController();
  }
  // The case goes on in `language` (0 Chinese, 1 English), from the default setup again.
  void InLanguage(int language) { StartController(tree_, language); }

  // A link reset to the instrument without faults over RS-232 (`serial`) or USB, connected as the
  // Connect command does, with the instrument's log and the boxes cleared after; true when it came up.
  bool Connect(bool serial) {
    ResetLink();
    instrument_.ClearFaults();
    if (serial) {
      if (!server_) server_ = tvemu::PtyServer::Start(instrument_);
      if (!server_) return false;
      UseSerialLink(*server_);
    } else {
      plugged_.reset();  // a fresh instrument on the bus: the last one may have left
      plugged_ = std::make_unique<PluggedInstrument>(instrument_, true);
      tv::Link().ScopeIOType = 0;
    }
    tv::QueueJob(nullptr, &tv::ConnectScope);
    if (!QTest::qWaitFor([] { return !tv::JobsPending(); }, 20000)) return false;
    instrument_.ClearLog();
    ui_.messages.clear();
    return tv::Link().Connected;
  }

  tvemu::Instrument instrument_;
  std::unique_ptr<tvemu::PtyServer> server_;
  std::unique_ptr<PluggedInstrument> plugged_;
  tv::ScriptedUi ui_;

 private:
  std::unique_ptr<tv::test::TempSettings> settings_;
  QTreeWidget tree_;
  std::unique_ptr<tv::ScopedUi> uiScope_;
};

}  // namespace tvtest
