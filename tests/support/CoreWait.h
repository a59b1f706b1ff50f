#pragma once
// The time the calling thread has spent runnable but waiting for a core, as the scheduler counts
// it: the machine's load, not the program's. Gaps measured on a thread leave it out. Shared by the
// tests and the benchmarks (which include it by its path from bench/).
#include <fstream>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace tvtest {

inline long long WaitingForCoreUs() {
  thread_local const std::string path = "/proc/self/task/" + std::to_string(syscall(SYS_gettid)) + "/schedstat";
  std::ifstream in(path);
  long long running = 0, waiting = 0;  // nanoseconds
  in >> running >> waiting;
  return waiting / 1000;
}

}  // namespace tvtest
