// Start-up time of the program: from starting the process to its main window painted, beside a
// bare Qt main window started the same way in the same run (the baseline). Both run offscreen as
// child processes that print "shown" at their first paint and end.
//
//   bench_frame_startup                 the comparison (counters: mean ours_ms and bare_ms, and
//                                       ratio, the median of ours/bare over the pairs; limit 3)
//   bench_frame_startup --bare-window   the baseline child itself
#include "BenchReport.h"

#include <QApplication>
#include <QMainWindow>
#include "frame/FrameWidgets.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <filesystem>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int BareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  tv::FirstPaintReport reporter{QString()};
  app.installEventFilter(&reporter);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Bare"));
  w.resize(433, 433);
  w.show();
  return app.exec();
}

std::string ProgramFolder() {
  std::vector<char> buf(4096);
  const ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return ".";
  std::string path(buf.data(), static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

// Starts `argv` with the extra environment, waits for its "shown" line and its end; returns the
// milliseconds to the line, or a negative value when the child never said it.
double TimeToShown(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp, args;
  for (auto& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argCopy = argv;
  for (auto& s : argCopy) args.push_back(s.data());
  args.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return -1;
  }
  std::string seen;
  double ms = -1;
  char buf[256];
  ssize_t n;
  while ((n = read(out[0], buf, sizeof buf)) > 0) {
    seen.append(buf, static_cast<size_t>(n));
    if (ms < 0 && seen.find("shown") != std::string::npos) {
      ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return ms;
}

std::vector<double>& PairRatios() {
  static std::vector<double> ratios;
  return ratios;
}

void BM_StartupBesideBareWindow(benchmark::State& state) {
  const std::string folder = ProgramFolder();
  char dirTemplate[] = "/tmp/tellovance-bench.XXXXXX";
  const char* configDir = mkdtemp(dirTemplate);
  const std::vector<std::string> common = {"QT_QPA_PLATFORM=offscreen", "ASAN_OPTIONS=detect_leaks=0"};
  std::vector<std::string> oursEnv = common;
  oursEnv.push_back("TELLOVANCE_REPORT_SHOWN=1");
  oursEnv.push_back(std::string("TELLOVANCE_CONFIG_DIR=") + (configDir ? configDir : "/tmp"));
  double ours = 0, bare = 0;
  int runs = 0;
  std::vector<double> ratios;  // one per pair: a load spike on the machine touches one pair only
  for (auto _ : state) {
    const double b = TimeToShown({folder + "/bench_frame_startup", "--bare-window"}, common);
    const double o = TimeToShown({folder + "/Tellovance"}, oursEnv);
    if (b < 0 || o < 0) {
      state.SkipWithError("a child did not show its window");
      break;
    }
    bare += b;
    ours += o;
    ratios.push_back(o / b);
    PairRatios().push_back(o / b);
    ++runs;
    state.SetIterationTime(o / 1000.0);
  }
  if (runs > 0) {
    state.counters["ours_ms"] = ours / runs;
    state.counters["bare_ms"] = bare / runs;
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios[ratios.size() / 2];  // median of the pairs
  }
  if (configDir) {
    std::error_code ignored;
    std::filesystem::remove_all(configDir, ignored);
  }
}
BENCHMARK(BM_StartupBesideBareWindow)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--bare-window") == 0) return BareWindow(argc, argv);
  const tvbench::TimesReporter r = tvbench::RunBenchmarks(argc, argv);
  if (r.Failed("BM_StartupBesideBareWindow")) PairRatios().clear();
  tvbench::Verdict().AtMost("start-up to the main window painted", "a bare Qt main window started the same way", 3,
                            PairRatios());
  return tvbench::Verdict().ExitCode();
}
