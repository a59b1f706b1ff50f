/*
 * Ties the simulated instrument to the program's global link, transfer and clock state for one
 * test at a time. SetUp resets that state, a Connect call then puts a virtual clock in place and
 * opens the link, and TearDown undoes both. ReplyOverride sits between link and instrument when a
 * test passes it as the target.
 */
#include "support/TransferLink.h"

#include <QApplication>

#include "core/SettingsStore.h"
#include "link/RS232Func.h"
#include "link/VQ4400Cmd.h"
#include "sheet/SheetState.h"
#include "support/EmulatorLink.h"
#include "support/FrameFixture.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

namespace tvtest {

void EnsureWidgetApplication() {
  // QApplication keeps referring to argc and argv for its whole life, so they must outlive this
  // call.
  static int argc = 1;
  static char name[] = "tellovance-test";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new QApplication(argc, argv);
  EnsureApplication();  // the private settings folder
}

std::optional<tvemu::Reply> ReplyOverride::Execute(const std::string& command) {
  // Noted before the lookup, so replaced and passed-on commands both get their time.
  timed.emplace_back(command, tv::Clock().NowMs());
  auto it = replies.find(command);
  if (it != replies.end()) {
    instrument_.Execute(command);  // logged as the instrument got it
    return tvemu::Reply{it->second, false};
  }
  return instrument_.Execute(command);
}

void TransferLink::SetUp() {
  EnsureWidgetApplication();
  StartEnglishLink();
  tv::Language() = 1;
  tv::LoadTreeLabels(1);
  tv::test::ResetSheetState();
  tv::Transfer() = tv::TransferState{};
  tv::TransferResults() = tv::TransferResultsRecord{};
  uiScope_ = std::make_unique<tv::ScopedUi>(ui_);
}

void TransferLink::TearDown() {
  if (tv::Serial().MSComm1) tv::Serial().MSComm1->Close();
  // The program must let go of the clock before clock_ is destroyed with the fixture.
  tv::SetClock(nullptr);
  uiScope_.reset();
  plugged_.reset();
  server_.reset();
  ResetLink();
}

bool TransferLink::ConnectUsb(tvemu::CommandTarget* target) {
  UseOnlyTestInstruments();
  clock_ = std::make_unique<tv::VirtualClock>(0);
  tv::SetClock(clock_.get());
  tv::Link().ScopeIOType = 0;
  plugged_ = target ? std::make_unique<PluggedInstrument>(*target) : std::make_unique<PluggedInstrument>(instrument_);
  tv::ConnectScope();
  // Drops what connecting itself sent and showed, so a test sees just its own commands and
  // messages.
  instrument_.ClearLog();
  override_.timed.clear();
  ui_.messages.clear();
  return tv::Link().Connected;
}

bool TransferLink::ConnectSerial() {
  std::string error;
  server_ = tvemu::PtyServer::Start(instrument_, &error);
  if (!server_) return false;
  tv::SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"),
                  QString::fromStdString(server_->Path()));
  clock_ = std::make_unique<tv::VirtualClock>(20);
  tv::SetClock(clock_.get());
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
  tv::ConnectScope();
  instrument_.ClearLog();
  ui_.messages.clear();
  return tv::Link().Connected;
}

QStringList TransferLink::Messages() const {
  QStringList out;
  for (const auto& m : ui_.messages) out.append(m.text);
  return out;
}

}  // namespace tvtest
