/*
 * Joins the program's process-wide link state to an emulator serving a pseudo-terminal in the same
 * process. The path goes through the settings: the server's device is saved as port 1, and the
 * link is then set to that port. SetUp replaces the clock and the message boxes through scope
 * objects and records link events through a listener object; TearDown undoes these before it
 * resets the link.
 */
#include "EmulatorLink.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include "model/ControllerSettings.h"
#include "link/RS232Func.h"
#include "core/SettingsStore.h"
#include "link/VQ4400Cmd.h"
#include "text/StringRES.h"

namespace tvtest {

void EnsureApplication() {
  static std::unique_ptr<QTemporaryDir> config;
  static int argc = 1;
  static char name[] = "tellovance-test";
  static char* argv[] = {name, nullptr};
  // The static folder is made on the first call only, so later calls keep the same settings folder
  // for the whole program.
  if (!config) {
    config = std::make_unique<QTemporaryDir>();
    qputenv("TELLOVANCE_CONFIG_DIR", config->path().toLocal8Bit());
  }
  if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

void ResetLink() {
  // Queued jobs go first, so that none is left to run against the state cleared below.
  tv::DropQueuedJobs();
  tv::Link() = tv::LinkState{};
  tv::SerialLinkState& s = tv::Serial();
  // The port belongs to the thread that talks to the instrument.
  tv::RunExchange([&s] {
    if (s.MSComm1) s.MSComm1->Close();
  });
  s.ReceiveMode = 0;
  s.AwaitingReply = false;
  s.ReplyStarted = false;
  s.ReplyText.clear();
  s.ExpectedLength = 0;
  s.ReceivedCount = 0;
  s.ReceivePosition = 0;
  s.SerialTicks = 0;
  s.ReplyFailed = false;
  s.PrefixCount = 0;
  s.OwedReply = false;
  tv::ControllerSettings().MathDisplay.clear();
}

void StartEnglishLink() {
  EnsureApplication();
  tv::LoadMessages(1);
  tv::LoadStateLabels(1);
  ResetLink();
}

void UseSerialLink(const tvemu::PtyServer& server) {
  tv::SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"),
                  QString::fromStdString(server.Path()));
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
}

void EmulatorLink::Serve() {
  std::string error;
  server_ = tvemu::PtyServer::Start(instrument_, &error);
  ASSERT_TRUE(server_) << error;
  tv::SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"),
                  QString::fromStdString(server_->Path()));
}

void EmulatorLink::SetUp() {
  StartEnglishLink();
  Serve();
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
  clockScope_ = std::make_unique<tv::ScopedClock>(clock_);
  uiScope_ = std::make_unique<tv::ScopedUi>(ui_);
  listener_ = std::make_unique<QObject>();
  QObject::connect(&tv::LinkEvents::Instance(), &tv::LinkEvents::connectionChanged, listener_.get(),
                   [this](bool on) { lamps_.append(on); });
  QObject::connect(&tv::LinkEvents::Instance(), &tv::LinkEvents::statusText, listener_.get(),
                   [this](const QString& t) { statusTexts_.append(t); });
}

void EmulatorLink::TearDown() {
  // The connections end with their context object, so lamp and status changes caused by closing
  // the port are no longer recorded.
  listener_.reset();
  if (tv::Serial().MSComm1) tv::Serial().MSComm1->Close();
  uiScope_.reset();
  clockScope_.reset();
  // The server outlives the port's closing above, so the line still has its far end while the
  // program lets go of it.
  server_.reset();
  ResetLink();
}

void EmulatorLink::Restart() {
  if (!server_) Serve();
  ResetLink();
  // ResetLink replaced the whole link record, so the type and port have to be chosen again.
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
  instrument_.SetIdentity(tvemu::Identity{});
  instrument_.ClearFaults();
  instrument_.Execute(":KEY:LOCK DISABLE");
  // Cleared after the unlock command, which would otherwise stand in the log as the test's first
  // entry.
  instrument_.ClearLog();
  ui_.messages.clear();
  lamps_.clear();
  statusTexts_.clear();
}

bool EmulatorLink::WaitForCommands(size_t n) {
  return tv::RealClock().WaitUntil([&] { return instrument_.Log().size() >= n; }, 20);
}

bool EmulatorLink::Connect() {
  tv::ConnectScope();
  return tv::Link().Connected;
}

QStringList EmulatorLink::Messages() const {
  QStringList out;
  for (const auto& m : ui_.messages) out.append(m.text);
  return out;
}

}  // namespace tvtest
