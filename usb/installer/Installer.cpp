/*
 * Installs a udev rule by copying the package file into a rules folder, replacing copies found
 * there, and asks udev to reload when that folder is one of its own. Install reads the package
 * before it changes anything, removes the earlier copies, then puts the new file in place and goes
 * through the Platform passed in for the reload. SystemPlatform supplies the Platform that runs
 * udevadm as a child process. Progress and errors gather in one Outcome, where a fatal step sets
 * exit code 1 and a failed reload adds just a warning.
 */
#include "Installer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vexalinstall {
namespace fs = std::filesystem;
namespace {

bool ReadWhole(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return static_cast<bool>(in) || in.eof();
}

// Without a newline, find gives npos and substr returns the whole text. A carriage return stays in
// the result, so "# a\r\n" and "# a\n" count as different first lines.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Both sides are made canonical first, so a symbolic link or a ".." in the path still matches the
// folder udev reads.
bool IsUdevFolder(const Options& o) {
  std::error_code ec;
  const fs::path canon = fs::weakly_canonical(o.rulesFolder, ec);
  for (const fs::path& f : o.udevFolders)
    if (canon == fs::weakly_canonical(f, ec)) return true;
  return false;
}

const char* const kUdevadmPaths[] = {"/usr/bin/udevadm", "/bin/udevadm", "/sbin/udevadm", "/usr/sbin/udevadm"};

class RealPlatform final : public Platform {
 public:
  bool HasUdevadm() override { return !Udevadm().empty(); }
  bool ReloadRules(std::string& error) override {
    const std::string udevadm = Udevadm();
    // The trigger runs only if the reload succeeded; it replays "add" events for USB devices
    // already attached, so the new rule reaches them without replugging.
    return Run({udevadm, "control", "--reload-rules"}, error) &&
           Run({udevadm, "trigger", "--subsystem-match=usb", "--action=add"}, error);
  }

 private:
  static std::string Udevadm() {
    for (const char* p : kUdevadmPaths)
      if (::access(p, X_OK) == 0) return p;
    return {};
  }
  // Runs args[0] with no shell or PATH search and waits for it to end. Needs at least two
  // arguments, since the failure text quotes args[0] and args[1].
  static bool Run(const std::vector<std::string>& args, std::string& error) {
    const pid_t pid = ::fork();
    if (pid < 0) {
      error = std::strerror(errno);
      return false;
    }
    // In the child, execv returns only on failure; _exit(127) then ends it without running the
    // parent's exit handlers, and the parent sees a non-zero status.
    if (pid == 0) {
      std::vector<char*> argv;
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = args[0] + " " + args[1] + " failed";
    return false;
  }
};

}  // namespace

Platform& SystemPlatform() {
  static RealPlatform p;
  return p;
}

Outcome Install(const Options& options, Platform& platform) {
  Outcome out;
  // Returns a copy of the outcome so far, so messages and removals recorded before the failure
  // still reach the caller.
  auto fail = [&](const std::string& message) {
    out.messages.push_back(std::string("Error: ") + message);
    out.exitCode = 1;
    return out;
  };
  out.messages.push_back(kTitle);

  const fs::path package = options.programFolder / kPackagePath;
  std::string rule;
  if (!ReadWhole(package, rule)) return fail("cannot read the driver package " + package.string() + ": " + std::strerror(errno));
  const std::string mark = FirstLine(rule);

  std::error_code ec;
  if (!fs::is_directory(options.rulesFolder, ec))
    return fail("the rules folder " + options.rulesFolder.string() + " does not exist");

  // Earlier installed copies of the same rule: any rules file that starts with the package's
  // first line, whatever its name. A blank first line tells no copy from anyone else's rules:
  // then only the file of our own name is replaced.
  const bool marked = mark.find_first_not_of(" \t\r") != std::string::npos;
  // Paths are collected first and removed after the scan, so the folder does not change under the
  // iterator.
  std::vector<fs::path> earlier;
  for (const auto& entry : fs::directory_iterator(options.rulesFolder, ec)) {
    if (!marked) break;
    if (!entry.is_regular_file(ec) || entry.path().extension() != ".rules") continue;
    std::string text;
    if (ReadWhole(entry.path(), text) && FirstLine(text) == mark) earlier.push_back(entry.path());
  }
  // If the folder could not be opened, the iterator equals the end, the loop body never runs and
  // the error shows up here.
  if (ec) return fail("cannot list the rules folder " + options.rulesFolder.string() + ": " + ec.message());
  for (const fs::path& p : earlier) {
    if (!fs::remove(p, ec) || ec)
      return fail("cannot remove the earlier copy " + p.string() + ": " + (ec ? ec.message() : "not removed"));
    out.removed.push_back(p);
    out.messages.push_back("Removed the earlier copy " + p.string());
  }

  // Written beside its place and renamed, so udev never reads half a rule.
  const fs::path target = options.rulesFolder / kInstalledName;
  // Being in the same folder keeps the rename within one file system, and the ".new" extension
  // keeps a leftover out of the ".rules" scan above.
  const fs::path temp = options.rulesFolder / (std::string(".") + kInstalledName + ".new");
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    if (!o) return fail("cannot write " + temp.string() + ": " + std::strerror(errno));
    o << rule;
    // Pushes buffered data out now, so a full disk shows in the stream state before the rename.
    o.flush();
    if (!o) {
      fs::remove(temp, ec);
      return fail("cannot write " + temp.string() + ": " + std::strerror(errno));
    }
  }
  // Mode 0644, set before the rename so that the file has it when it appears under its final name.
  fs::permissions(temp, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read,
                  ec);
  fs::rename(temp, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fail("cannot install " + target.string() + ": " + ec.message());
  }
  out.installed = target;
  out.messages.push_back("Installed " + target.string());

  if (!IsUdevFolder(options)) {
    out.messages.push_back("The rules folder is not one udev reads; udev was not asked to reload.");
  } else if (!platform.HasUdevadm()) {
    out.messages.push_back("udevadm was not found; the rule applies from the next start of udev.");
  } else {
    std::string error;
    out.reloaded = platform.ReloadRules(error);
    // The rule is in place either way; plugging the instrument in again applies it.
    out.messages.push_back(out.reloaded ? "udev reloaded its rules."
                                        : "Warning: udev could not reload its rules (" + error +
                                              "); plug the instrument in again to apply the rule.");
  }
  return out;
}

bool ParseArguments(const std::vector<std::string>& args, Options& options, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--rules-dir" && i + 1 < args.size()) {
      // Takes the next argument as the folder, whatever it looks like; a trailing "--rules-dir"
      // without one ends in the usage error. When the option is repeated, the last one wins.
      options.rulesFolder = args[++i];
    } else if (args[i].rfind("--rules-dir=", 0) == 0) {
      // 12 is the length of "--rules-dir=", so "--rules-dir=/tmp/r" gives "/tmp/r".
      options.rulesFolder = args[i].substr(12);
    } else {
      error = "usage: Install [--rules-dir DIR]   (default " + std::string(kSystemRulesFolder) + ")";
      return false;
    }
  }
  return true;
}

}  // namespace vexalinstall
