#pragma once
// A test fixture for transfers: a widget application (the runner is a window), English texts,
// scripted message boxes, a fresh Data Sheet and transfer state, and the simulated instrument
// connected over USB in-process (virtual time without real waits) or over a pseudo-terminal.

#include <gtest/gtest.h>

#include <QStringList>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "support/UsbStandIn.h"

namespace tvtest {

// A QApplication (widgets, offscreen in ctest) made once for a GoogleTest program.
void EnsureWidgetApplication();

// The simulated instrument with some replies replaced, recording the virtual time of each command.
class ReplyOverride : public tvemu::CommandTarget {
 public:
  explicit ReplyOverride(tvemu::Instrument& instrument) : instrument_(instrument) {}
  std::optional<tvemu::Reply> Execute(const std::string& command) override;
  std::map<std::string, std::string> replies;  // command -> text reply (with its line feed)
  std::vector<std::pair<std::string, qint64>> timed;  // every command with the clock's time

 private:
  tvemu::Instrument& instrument_;
};

class TransferLink : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Connects over USB in-process to the instrument (or `target` in front of it); the logs start
  // empty. True when the link came up.
  bool ConnectUsb(tvemu::CommandTarget* target = nullptr);
  // Connects over a pseudo-terminal to the instrument.
  bool ConnectSerial();
  // The texts of the message boxes shown so far.
  QStringList Messages() const;
  std::vector<std::string> Commands() { return instrument_.Commands(); }

  tvemu::Instrument instrument_;
  ReplyOverride override_{instrument_};
  std::unique_ptr<PluggedInstrument> plugged_;
  std::unique_ptr<tvemu::PtyServer> server_;
  std::unique_ptr<tv::VirtualClock> clock_;
  tv::ScriptedUi ui_;
  std::unique_ptr<tv::ScopedUi> uiScope_;
};

}  // namespace tvtest
