// The simulated VQ4400E as a program: serves the RS-232 side on a pseudo-terminal and, where it is
// built, the USB side on a local socket, until it is killed.
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>
#include <pthread.h>
#include <unistd.h>

#include "Options.h"
#include "PtyServer.h"
#include "UsbServer.h"

namespace {

int g_signalPipe[2] = {-1, -1};

// The USB side as the control reader reaches it; cleared (under the lock) before it goes.
std::mutex g_usbLock;
tvemu::UsbServer* g_usb = nullptr;

void OnSignal(int) {
  const char c = 1;
  [[maybe_unused]] ssize_t r = ::write(g_signalPipe[1], &c, 1);
}

bool WriteInfo(const std::string& file, const std::string& text) {
  const std::string tmp = file + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    if (!out) return false;
    out << text;
    if (!out.flush()) return false;
  }
  return std::rename(tmp.c_str(), file.c_str()) == 0;
}

// The options of the USB side ("usb-fault KIND", "usb-replug"). Nothing when `name` is another
// option; otherwise whether it was applied (`usb` may be absent: then it is only checked).
std::optional<bool> ApplyUsbOption(tvemu::UsbServer* usb, const std::string& name, const std::string& value,
                                   std::string* error) {
  if (name == "usb-replug") {
    if (usb) usb->Replug();
    return true;
  }
  if (name != "usb-fault") return std::nullopt;
  tvemu::UsbFault fault;
  if (!tvemu::ParseUsbFault(value, &fault)) {
    *error = "--usb-fault: one of none, wrong-id, zero-size, never-ready, status-stall, bulk-in-fails, "
             "bulk-out-fails, unplug, silent-bulk-in";
    return false;
  }
  if (usb) usb->SetFault(fault);
  return true;
}

// Options one per line on the standard input, while the program serves.
void ReadControl(tvemu::Instrument* instrument) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    if (line == "log") {
      // The command log so far: "LOG <ms> <command>" lines, then "LOG END".
      for (const tvemu::LogEntry& e : instrument->Log()) std::cout << "LOG " << e.ms << ' ' << e.command << '\n';
      std::cout << "LOG END" << std::endl;
      continue;
    }
    const auto blank = line.find(' ');
    const std::string name = line.substr(0, blank);
    const std::string value = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    std::string error;
    std::optional<bool> usbDone;
    {
      std::lock_guard lock(g_usbLock);
      usbDone = ApplyUsbOption(g_usb, name, value, &error);
    }
    if (usbDone ? !*usbDone : !tvemu::ApplyOption(*instrument, name, value, &error)) std::cerr << error << "\n";
  }
}

}  // namespace

int main(int argc, char** argv) {
  // A parent may have left these blocked or ignored: a kill must always end the program.
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  QCoreApplication app(argc, argv);
  tvemu::Instrument instrument;
  std::string infoFile, usbSocket;
  std::vector<std::pair<std::string, std::string>> usbOptions;  // applied once the USB side serves
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << tvemu::Usage();
      return 0;
    }
    if (arg.rfind("--", 0) != 0) {
      std::cerr << "unexpected argument " << arg << "\n" << tvemu::Usage();
      return 2;
    }
    std::string name = arg.substr(2), value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name.erase(eq);
    } else if (tvemu::OptionTakesValue(name)) {
      if (i + 1 >= argc) {
        std::cerr << arg << " needs a value\n";
        return 2;
      }
      value = argv[++i];
    }
    if (name == "info") {
      infoFile = value;
      continue;
    }
    if (name == "usb-socket") {
      usbSocket = value;
      continue;
    }
    std::string error;
    const std::optional<bool> usbChecked = ApplyUsbOption(nullptr, name, value, &error);
    if (usbChecked ? !*usbChecked : !tvemu::ApplyOption(instrument, name, value, &error)) {
      std::cerr << error << "\n";
      return 2;
    }
    if (usbChecked) usbOptions.emplace_back(name, value);
  }

  std::string error;
  auto pty = tvemu::PtyServer::Start(instrument, &error);
  if (!pty) {
    std::cerr << "cannot open a pseudo-terminal: " << error << "\n";
    return 1;
  }
  if (usbSocket.empty()) {
    const std::string dir = infoFile.empty() ? std::string("/tmp") : infoFile.substr(0, infoFile.find_last_of('/') + 1);
    usbSocket = (dir.empty() ? std::string("./") : dir) + "tellovance-emulator-" + std::to_string(::getpid()) + ".usb";
  }
  auto usb = tvemu::StartUsbServer(instrument, usbSocket);
  for (const auto& [name, value] : usbOptions) {
    std::string error;
    ApplyUsbOption(usb.get(), name, value, &error);
  }
  g_usb = usb.get();

  std::string info = "RS232 " + pty->Path() + "\n";
  if (usb) info += "USB " + usb->SocketPath() + "\n";
  std::cout << info << std::flush;
  if (!infoFile.empty() && !WriteInfo(infoFile, info)) {
    std::cerr << "cannot write " << infoFile << "\n";
    return 1;
  }

  if (::pipe(g_signalPipe) != 0) return 1;
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGINT, OnSignal);
  QSocketNotifier notifier(g_signalPipe[0], QSocketNotifier::Read);
  QObject::connect(&notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
  std::thread(ReadControl, &instrument).detach();
  const int rc = app.exec();
  {
    std::lock_guard lock(g_usbLock);
    g_usb = nullptr;
    usb.reset();
  }
  pty.reset();
  // The control reader may still sit in a read of the standard input: leave without unwinding
  // the instrument under it.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(rc);
}
