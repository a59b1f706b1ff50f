#pragma once
// The driver installer's decisions over a small platform layer. On Linux the driver package is a
// udev rule ("VQ4400/VexalUsb.rules" below the program's folder) that gives the users group
// read/write access to the instruments. Installing it removes earlier installed copies of the
// same rule, puts the rule into the rules folder and asks udev to reload.

#include <filesystem>
#include <string>
#include <vector>

namespace vexalinstall {

inline constexpr const char* kTitle = "Installing VQ4400 USB Device Drivers...";
inline constexpr const char* kPackagePath = "VQ4400/VexalUsb.rules";  // below the program's folder
inline constexpr const char* kInstalledName = "99-vexalusb.rules";
inline constexpr const char* kSystemRulesFolder = "/etc/udev/rules.d";

// What the installer needs of the system besides files.
class Platform {
 public:
  virtual ~Platform() = default;
  // True when the udev control program is there.
  virtual bool HasUdevadm() = 0;
  // Asks udev to read its rules again and to apply them to the USB devices present.
  virtual bool ReloadRules(std::string& error) = 0;
};

// The real system: udevadm found on the usual paths and run as a child process.
Platform& SystemPlatform();

struct Options {
  std::filesystem::path programFolder;
  std::filesystem::path rulesFolder = kSystemRulesFolder;
  // The folders udev reads its rules from: only after writing into one of them is udev asked to
  // reload (a test folder is not one of them).
  std::vector<std::filesystem::path> udevFolders = {"/etc/udev/rules.d", "/run/udev/rules.d", "/lib/udev/rules.d",
                                                    "/usr/lib/udev/rules.d"};
};

struct Outcome {
  int exitCode = 0;                          // 0 installed; 1 failed
  std::vector<std::string> messages;         // what the program prints, in order
  std::vector<std::filesystem::path> removed;  // earlier copies taken away
  std::filesystem::path installed;           // the rule written (empty on failure)
  bool reloaded = false;
};

Outcome Install(const Options& options, Platform& platform);

// Command line: "[--rules-dir DIR]". False and a message for anything else.
bool ParseArguments(const std::vector<std::string>& args, Options& options, std::string& error);

}  // namespace vexalinstall
