#pragma once
// A test fixture that puts the program's link in front of the simulated instrument on a real
// pseudo-terminal: the emulator serves in the same process, the link's port 1 names its device,
// the link type is RS-232, English texts are loaded, message boxes are scripted and time is
// virtual.

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "Instrument.h"
#include "PtyServer.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "support/QtPrinters.h"

namespace tvtest {

// A QCoreApplication for gtest programs, and a private settings folder, both made once.
void EnsureApplication();

// Puts the link state, the serial receive state and the controller's Math word back to start.
void ResetLink();

// The start of every link test: the application, English messages and state words, a reset link.
void StartEnglishLink();

// The link's serial port 1 names the pseudo-terminal `server` serves, and the link type is RS-232.
void UseSerialLink(const tvemu::PtyServer& server);

class EmulatorLink : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Back to the state after SetUp, with the same emulator (serving again on a new line if it was
  // stopped): link reset, instrument identity, faults, key lock and log cleared, no boxes or lamp
  // changes recorded.
  void Restart();
  // Waits (on the real clock, processing events) until the instrument has logged `n` commands.
  bool WaitForCommands(size_t n);
  // ConnectScope against the emulator; true when the link came up.
  bool Connect();
  // The texts of the message boxes shown so far.
  QStringList Messages() const;
  // The emulator stops serving: the far end of the line is gone.
  void StopEmulator() { server_.reset(); }
  // The emulator serves on a new line, which port 1 names.
  void Serve();

  tvemu::Instrument instrument_;
  std::unique_ptr<tvemu::PtyServer> server_;
  tv::VirtualClock clock_{20};  // up to 20 real ms a tick for the emulator to answer, even on a busy machine
  std::unique_ptr<tv::ScopedClock> clockScope_;
  tv::ScriptedUi ui_;
  std::unique_ptr<tv::ScopedUi> uiScope_;
  QList<bool> lamps_;        // every connectionChanged
  QStringList statusTexts_;  // every statusText
  std::unique_ptr<QObject> listener_;
};

}  // namespace tvtest
