// Install: puts the instrument's driver package (a udev rule) in place. Exit code 0 when it is
// installed, 1 when it is not, 2 for a bad command line.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Installer.h"

namespace {

// The folder of this program's own file.
std::filesystem::path ProgramFolder(const char* argv0) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) return std::filesystem::path(std::string(buf, static_cast<std::size_t>(n))).parent_path();
  return std::filesystem::absolute(argv0).parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  vexalinstall::Options options;
  options.programFolder = ProgramFolder(argv[0]);
  std::string error;
  if (!vexalinstall::ParseArguments(std::vector<std::string>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  const vexalinstall::Outcome out = vexalinstall::Install(options, vexalinstall::SystemPlatform());
  for (const std::string& m : out.messages) std::fprintf(m.rfind("Error", 0) == 0 ? stderr : stdout, "%s\n", m.c_str());
  return out.exitCode;
}
