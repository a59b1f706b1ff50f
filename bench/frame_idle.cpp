// The program doing nothing: the main window as the program starts it, connected at start-up to
// the emulator program over its RS-232 pseudo-terminal (as scripts/run.sh runs them), with its
// Data Browser and DSO Controller panes, the front-panel window and every kind of item window
// open through the main window's own commands, left alone. Counted over this process's threads:
// wake-ups (a thread that slept and was woken is a voluntary context switch; a preemption is the
// machine's load, not a wake-up) and processor time, both per second of the wait.
//   1. The windows whose work is all in answer to the user: the panes, the Virtual Keyboard, a
//      Record and a Memory Wave window: at most 1 wake-up a second and 0.1 % of a core, 60 s.
//   2. A Wave, a Measure and a Wave Data window added, each of which keeps its channel options in
//      step with the instrument's settings twice a second: at most 1 + 3 x 2 wake-ups a second,
//      each costing at most two bare wake-ups of an event loop measured beside it (a thread of
//      the benchmark's own woken by a timer to do nothing), 30 s. What a wake-up costs the
//      machine varies with its load several times over; the windows' own work must stay within
//      that of the wake-up itself.
//   bench_frame_idle [--seconds N]     N seconds for the first wait, half of it for the second
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>

#include <pthread.h>
#include <sys/resource.h>

#include "BenchReport.h"
#include "InstallWindows.h"
#include "controller/ControllerHooks.h"
#include "link/LinkThread.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/UiService.h"
#include "frame/frmMain.h"
#include "link/VQ4400Cmd.h"
#include "measure/MeasureWindows.h"
#include "memwave/frmOpenWaveform.h"
#include "panel/VirtualPanel.h"
#include "record/frmRecordPlay.h"
#include "sheet/SheetHooks.h"
#include "wave/frmWave.h"

namespace {

void Wait(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// Waits on the event loop for `done`, at most `ms`.
bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int waited = 0; waited < ms && !done(); waited += 50) Wait(50);
  return done();
}

// Voluntary and involuntary context switches of every thread this process has had, those that
// ended meanwhile included.
std::pair<long long, long long> Switches() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return {u.ru_nvcsw, u.ru_nivcsw};
}

// A thread of its own whose event loop a timer wakes every `periodMs` to do nothing: what a bare
// wake-up costs on this machine under the load of the moment, measured beside the program.
class BareWakeups {
 public:
  explicit BareWakeups(int periodMs) : thread_([this, periodMs] { Run(periodMs); }) {
    while (!loop_.load()) std::this_thread::yield();
  }
  ~BareWakeups() {
    QMetaObject::invokeMethod(loop_.load(), &QEventLoop::quit, Qt::QueuedConnection);
    thread_.join();
  }
  long long Ticks() const { return ticks_.load(); }
  double CpuSeconds() {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(thread_.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0) return 0;
    return t.tv_sec + t.tv_nsec / 1e9;
  }

 private:
  void Run(int periodMs) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] { ticks_.fetch_add(1); });
    timer.start(periodMs);
    loop_.store(&loop);
    loop.exec();
  }
  std::atomic<QEventLoop*> loop_{nullptr};
  std::atomic<long long> ticks_{0};
  std::thread thread_;
};

struct Idle {
  double wakeups = -1, cpuPercent = -1, perWakeup = -1;
};

// The process left alone for `seconds`: one timer ends the wait, nothing else of this program's
// own runs meanwhile. The bare wake-ups beside it are taken out of its counts.
Idle Measure(int seconds, BareWakeups& bare) {
  const auto [v0, i0] = Switches();
  const long long b0 = bare.Ticks();
  const double bareCpu0 = bare.CpuSeconds();
  const double cpu0 = tvbench::ProcessCpuSeconds(), wall0 = tvbench::WallSeconds();
  Wait(seconds * 1000);
  const double wall = tvbench::WallSeconds() - wall0, allCpu = tvbench::ProcessCpuSeconds() - cpu0;
  const double bareCpu = bare.CpuSeconds() - bareCpu0;
  const long long bareTicks = bare.Ticks() - b0;
  const auto [v1, i1] = Switches();
  const long long wakeups = v1 - v0 - bareTicks;
  const double cpu = allCpu - bareCpu;
  const double perBare = bareTicks > 0 ? bareCpu / static_cast<double>(bareTicks) : 0;
  const double perOwn = wakeups > 0 ? cpu / static_cast<double>(wakeups) : 0;
  std::printf("  %d s: %lld wake-ups (%lld preemptions), %.1f ms of processor time; a bare wake-up %.1f us "
              "(%lld of them), one of the program's %.1f us\n",
              seconds, wakeups, i1 - i0, cpu * 1e3, perBare * 1e6, bareTicks, perOwn * 1e6);
  return {static_cast<double>(wakeups) / wall, 100 * cpu / wall, perBare > 0 ? perOwn / perBare : -1};
}

std::string ProgramFolder() {
  return QCoreApplication::applicationDirPath().toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::max(2, std::atoi(argv[i + 1]));
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;  // the settings, the emulator's info file; gone with the program
  const QString config = dir.filePath(QStringLiteral("config"));
  QDir().mkpath(config);
  qputenv("TELLOVANCE_CONFIG_DIR", config.toLocal8Bit());
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    const QString runtime = dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toLocal8Bit());
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tellovance"));
  QApplication::setOrganizationName(QStringLiteral("Tellovance"));
  tvbench::Verdicts& v = tvbench::Verdict();
  const std::string calm = "at rest: woken only by its own timers";

  // The emulator program, as the emulator session starts it.
  QProcess emulator;
  const QString info = dir.filePath(QStringLiteral("emulator.info"));
  emulator.setProcessChannelMode(QProcess::MergedChannels);
  emulator.start(QString::fromStdString(ProgramFolder() + "/tellovance-emulator"), {QStringLiteral("--info"), info});
  QString pty;
  WaitFor([&] {
    QFile f(info);
    if (!f.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("RS232 ")) pty = QString::fromLocal8Bit(line.mid(6));
    return !pty.isEmpty();
  }, 10000);
  if (pty.isEmpty()) {
    v.NotMeasured("program idle, every window open", calm, "the emulator program did not start");
    return v.ExitCode();
  }
  {
    QFile ini(config + QStringLiteral("/Tellovance.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write("[General_VQ4400E]\nStartupCheckHardware=True\n[IO Settings_VQ4400E]\nScopeIOType=2\nCOM_Port=1\n");
    ini.write("COM1_Device=" + pty.toLocal8Bit() + "\n");
  }

  // What the program's main() installs, then the main window as it starts.
  tv::InstallProgramWindows();
  tv::ScriptedUi ui;  // a message box would wait for a user: it is noted and answered instead
  tv::ScopedUi scopedUi(ui);
  tv::StartLinkThread();  // as main() does: the link thread, idle while no job runs, counts too
  tv::frmMain w;
  w.Load();
  w.resize(1400, 1000);
  w.show();
  if (!WaitFor([&] { return !w.TimerInit->isActive() && tv::Link().Connected; }, 15000)) {
    v.NotMeasured("program idle, every window open", calm, "the program did not connect to the emulator");
    return v.ExitCode();
  }
  w.ShowPane(QStringLiteral("DataSheet"));
  w.ShowPane(QStringLiteral("Controller"));
  tv::CallHook(tv::Hooks().NewDataSheet);
  for (const char* key : {"AddNewRecord", "AddNewMemoryWaveform"}) w.tbToolBar_ButtonClick(QLatin1String(key));

  // The front-panel window is modal: the waits run while it shows.
  bool shown = false;
  {
    BareWakeups bare(50);
    tv::ScopedDialogRunner runner([&](QDialog& dialog) {
      dialog.show();
      shown = true;
      Wait(2000);  // every window through its first tick
      std::printf("Idle, connected over RS-232 to the emulator program, with the panes, the %s, a Record and a "
                  "Memory Wave window open (%d item windows):\n",
                  qPrintable(dialog.objectName()), static_cast<int>(w.MDIArea->subWindowList().size()));
      const Idle quiet = Measure(seconds, bare);
      v.AtMost("program idle: panes, front panel, Record, Memory Wave windows; wake-ups", calm, 1, {quiet.wakeups},
               "/s");
      v.AtMost("program idle: panes, front panel, Record, Memory Wave windows; processor", calm, 0.1,
               {quiet.cpuPercent}, "% of a core");

      for (const char* key : {"AddNewWaveform", "AddNewMeasure", "AddNewData"}) w.tbToolBar_ButtonClick(QLatin1String(key));
      Wait(2000);
      std::printf("The same with a Wave, a Measure and a Wave Data window added (%d item windows):\n",
                  static_cast<int>(w.MDIArea->subWindowList().size()));
      const Idle all = Measure(seconds / 2, bare);
      v.AtMost("program idle, every window open; wake-ups", "its own timers: 3 windows' upkeep twice a second", 7,
               {all.wakeups}, "/s");
      v.AtMost("program idle, every window open; processor a wake-up", "a bare wake-up of an event loop", 2,
               {all.perWakeup});
      dialog.reject();
      return 0;
    });
    tv::OpenVirtualPanel();
  }
  if (!shown) v.NotMeasured("program idle, every window open", calm, "the front-panel window did not open");
  for (const auto& m : ui.messages) std::printf("message: %s\n", qPrintable(m.text));
  w.mnuToolsDisconnect->trigger();
  tv::FinishLink();
  emulator.kill();
  emulator.waitForFinished(3000);
  return v.ExitCode();
}
