#pragma once
// The RS-232 link's fuzz bench: the program's serial port open on a pseudo-terminal whose other
// end only this bench reads, and a simulated instrument answering through `Target`. Whenever the
// link waits (a pause, a wait for a reply), the command lines it wrote are taken off the line and
// each reply, framed as the instrument frames it on the line (a text line, or a block after its
// 4-byte length), is handed to the port's receive handler as the port hands data on: in pieces of
// at most 4,096 bytes, and only while no pause holds the input. On virtual time: once the replies
// are handed on nothing more can come, so a wait they did not end goes straight to its end.
// Each input starts from a fresh serial link.
#include <QByteArray>
#include <QTemporaryDir>
#include <QTimer>
#include <fcntl.h>
#include <functional>
#include <string>
#include <unistd.h>

#include "PtyServer.h"
#include "core/ProgramClock.h"
#include "core/SettingsStore.h"
#include "core/UiService.h"
#include "link/LinkState.h"
#include "link/RS232Func.h"
#include "Check.h"
#include "CoreApplication.h"

namespace tvfuzz {

// A pseudo-terminal whose slave end the program's COM1 opens, named in the settings of this
// process's own (kept in `settingsDir`), so that the user's port settings are never touched.
// Returns the master end, non-blocking.
inline int OpenPtyAsCom1(const QTemporaryDir& settingsDir) {
  Check(settingsDir.isValid());
  qputenv("TELLOVANCE_CONFIG_DIR", settingsDir.path().toLocal8Bit());
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  Check(master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0);
  ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
  tv::SaveSetting(QStringLiteral("IO Settings_VQ4400E"), QStringLiteral("COM1_Device"),
                  QString::fromLatin1(::ptsname(master)));
  return master;
}

// The link and the serial line as a fresh program has them; the port and its timer are kept.
inline void ClearSerialLink() {
  tv::Link() = tv::LinkState{};
  tv::SerialPortControl* port = tv::Serial().MSComm1;
  QTimer* timer = tv::Serial().CommTimer;
  tv::Serial() = tv::SerialLinkState{};
  tv::Serial().MSComm1 = port;
  tv::Serial().CommTimer = timer;
}

// The port open and the link up over RS-232 (COM1), idle.
inline void UpSerialLink() {
  tv::Link() = tv::LinkState{};
  tv::Link().ScopeIOType = 2;
  tv::Link().ComPort = 1;
  tv::Link().PortReady = true;
  if (!tv::MSComm1().PortOpen()) tv::OpenSerialPort();
  Check(tv::Link().PortReady);
  tv::Link().Connected = true;
}

template <class Target>
class SerialFuzzBench {
 public:
  SerialFuzzBench() : master(OpenPtyAsCom1(settingsDir)) {}

  // Starts an input: the port open, the link up over RS-232 and idle, nothing owed or held. What
  // the input makes is dropped again when the returned scope ends.
  [[nodiscard]] auto Fresh() {
    tv::SetClock(&clock);
    tv::SetUi(&ui);
    UpSerialLink();
    return AtEnd{[this] { Clear(); }};
  }
  void Clear() {
    std::string().swap(line);
    QByteArray().swap(pending);
    if constexpr (requires { target.Clear(); }) target.Clear();
    ui.messages = {};
    ClearSerialLink();
  }

  // Takes the command lines written so far off the line and hands the replies on.
  void Serve() {
    char bytes[4096];
    for (ssize_t n; (n = ::read(master, bytes, sizeof bytes)) > 0;) line.append(bytes, static_cast<size_t>(n));
    for (size_t end; (end = line.find('\n')) != std::string::npos;) {
      const std::string command = line.substr(0, end);
      line.erase(0, end + 1);
      if (const auto reply = target.Execute(command)) {
        const std::string framed = tvemu::FrameSerialReply(*reply, nullptr);
        pending.append(framed.data(), static_cast<qsizetype>(framed.size()));
      }
    }
    if (tv::Serial().InputHeld || !tv::MSComm1().PortOpen()) return;
    while (!pending.isEmpty()) {
      const QByteArray piece = pending.left(4096);
      pending.remove(0, piece.size());
      emit tv::MSComm1().OnComm(2, piece);
    }
  }

  class LineClock : public tv::VirtualClock {
   public:
    explicit LineClock(SerialFuzzBench& bench) : VirtualClock(0), bench_(bench) {}
    void Sleep(int ms) override {
      bench_.Serve();
      VirtualClock::Sleep(ms);
    }
    void WaitEvents(int ms) override {
      bench_.Serve();
      VirtualClock::WaitEvents(ms);
    }
    bool WaitUntil(const std::function<bool()>& done, int ticks) override { return Await(done, ticks); }
    bool PollUntil(const std::function<bool()>& done, int ticks, int) override { return Await(done, ticks); }

   private:
    bool Await(const std::function<bool()>& done, int ticks) {
      bench_.Serve();
      if (done()) return true;
      VirtualClock::WaitEvents(ticks * tv::kTickMs);
      return done();
    }
    SerialFuzzBench& bench_;
  };

  WithApplication app;
  QTemporaryDir settingsDir;
  int master;  // after settingsDir: made from it
  Target target;
  std::string line;    // written by the link, not yet a whole command line
  QByteArray pending;  // replies not yet handed on
  LineClock clock{*this};
  tv::ScriptedUi ui;
};

}  // namespace tvfuzz
