// The driver installer against temporary folders: first install, reinstall over earlier copies,
// missing package, the reload decision, and the program's exit codes.
#include "Installer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Stands in for the system's udev. `reloads` counts the requests, failed ones included, and the
// error text "refused" is what the installer is expected to repeat in its warning.
struct FakePlatform : vexalinstall::Platform {
  bool udevadm = true;
  bool reloadWorks = true;
  int reloads = 0;
  bool HasUdevadm() override { return udevadm; }
  bool ReloadRules(std::string& error) override {
    ++reloads;
    if (!reloadWorks) error = "refused";
    return reloadWorks;
  }
};

// A file that cannot be opened reads as empty text, so a missing rule shows up as a failed
// comparison and not as an exception.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces earlier contents. The temporary stream is closed at the end of the statement, so the
// text is on disk before the installer runs.
void Write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = fs::path(programDir.path().toStdString());
    rules = fs::path(rulesDir.path().toStdString());
    Write(program / "VQ4400/VexalUsb.rules", kRule);
    options.programFolder = program;
    options.rulesFolder = rules;
  }
  // The first line serves as the mark of the installer's own copies: files in the rules folder
  // that start with this same line are taken as earlier installs, whatever follows it.
  static constexpr const char* kRule = "# Vexalusb: the rule\nSUBSYSTEM==\"usb\", MODE=\"0660\"\n";
  QTemporaryDir programDir, rulesDir;
  fs::path program, rules;
  vexalinstall::Options options;
  FakePlatform platform;
};

TEST_F(InstallerTest, FirstInstallPutsTheRuleInTheFolder) {
  Write(rules / "70-other.rules", "# someone else's rule\n");
  const auto out = vexalinstall::Install(options, platform);
  EXPECT_EQ(out.exitCode, 0);
  EXPECT_EQ(out.messages.front(), "Installing VQ4400 USB Device Drivers...");
  EXPECT_TRUE(out.removed.empty());
  EXPECT_EQ(out.installed, rules / "99-vexalusb.rules");
  EXPECT_EQ(Read(rules / "99-vexalusb.rules"), kRule);
  EXPECT_EQ(Read(rules / "70-other.rules"), "# someone else's rule\n");
  // A test folder is not one udev reads: no reload.
  EXPECT_EQ(platform.reloads, 0);
  EXPECT_FALSE(out.reloaded);
  // Two entries are the foreign rule and the new one, so the installer leaves no temporary file
  // behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(rules), fs::directory_iterator()), 2);
}

TEST_F(InstallerTest, ReinstallRemovesEarlierCopiesWhateverTheirNames) {
  Write(rules / "99-vexalusb.rules", "# Vexalusb: the rule\nold contents\n");
  Write(rules / "60-vexal-old.rules", "# Vexalusb: the rule\nolder contents\n");
  Write(rules / "70-other.rules", "# someone else's rule\n");
  const auto out = vexalinstall::Install(options, platform);
  EXPECT_EQ(out.exitCode, 0);
  // The copy under the final name counts as removed too, although a file of that name is written
  // again straight after.
  EXPECT_EQ(out.removed.size(), 2u);
  EXPECT_FALSE(fs::exists(rules / "60-vexal-old.rules"));
  EXPECT_EQ(Read(rules / "99-vexalusb.rules"), kRule);
  EXPECT_TRUE(fs::exists(rules / "70-other.rules"));
}

// With a blank first line the package has no usable mark. If blank lines were compared like
// others, a foreign rule that also starts with one would be deleted.
TEST_F(InstallerTest, APackageWithABlankFirstLineTakesNoOtherRulesAway) {
  // The empty string is the plain case without a blank line; the other two give both files the
  // same blank first line. From the second pass on, the rule installed by the pass before is
  // present and is not counted as removed either.
  for (const char* blank : {"", "\n", "  \r\n"}) {
    SCOPED_TRACE(testing::PrintToString(blank));
    Write(program / "VQ4400/VexalUsb.rules", std::string(blank) + "SUBSYSTEM==\"usb\", MODE=\"0660\"\n");
    Write(rules / "70-other.rules", std::string(blank) + "# someone else's rule\n");
    const auto out = vexalinstall::Install(options, platform);
    EXPECT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.removed.empty());
    EXPECT_EQ(Read(rules / "70-other.rules"), std::string(blank) + "# someone else's rule\n");
  }
}

TEST_F(InstallerTest, FailuresAreReportedWithANonZeroExitCode) {
  Write(rules / "60-vexal-old.rules", "# Vexalusb: the rule\nolder contents\n");
  fs::remove(program / "VQ4400/VexalUsb.rules");
  auto out = vexalinstall::Install(options, platform);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.messages.back().find("cannot read the driver package " + (program / "VQ4400/VexalUsb.rules").string()),
            std::string::npos)
      << out.messages.back();
  EXPECT_TRUE(fs::exists(rules / "60-vexal-old.rules")) << "nothing changes without a package";

  Write(program / "VQ4400/VexalUsb.rules", kRule);
  // The installer reports a missing rules folder and does not create it.
  options.rulesFolder = rules / "missing";
  out = vexalinstall::Install(options, platform);
  EXPECT_EQ(out.exitCode, 1);
  EXPECT_NE(out.messages.back().find("does not exist"), std::string::npos);
}

TEST_F(InstallerTest, UdevIsAskedToReloadAfterWritingIntoItsFolder) {
  struct Case {
    const char* name;
    bool udevFolder, udevadm, reloadWorks;
    int reloads;
    bool reloaded;
    const char* lastMessage;
  };
  // A reload needs both a folder that udev reads and udevadm; when either is missing, no request
  // is made. A refused reload counts as one request but ends in a warning.
  const Case cases[] = {
      {"test folder", false, true, true, 0, false, "The rules folder is not one udev reads"},
      {"udev folder", true, true, true, 1, true, "udev reloaded its rules."},
      {"no udevadm", true, false, true, 0, false, "udevadm was not found"},
      {"reload refused", true, true, false, 1, false, "Warning: udev could not reload its rules (refused)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new platform for each row, so the reload count starts at zero.
    FakePlatform p;
    p.udevadm = c.udevadm;
    p.reloadWorks = c.reloadWorks;
    options.udevFolders = c.udevFolder ? std::vector<fs::path>{rules} : std::vector<fs::path>{};
    const auto out = vexalinstall::Install(options, p);
    EXPECT_EQ(out.exitCode, 0);  // the rule is in place in every case
    EXPECT_EQ(p.reloads, c.reloads);
    EXPECT_EQ(out.reloaded, c.reloaded);
    // Searching from position 0 for a match at 0 is a prefix test, because some messages go on
    // after the fixed text.
    EXPECT_EQ(out.messages.back().rfind(c.lastMessage, 0), 0u) << out.messages.back();
  }
}

TEST_F(InstallerTest, TheProgramExitsWithItsResult) {
  // Runs the built program itself, so TV_BINARY_DIR has to be set to the build folder.
  const std::string bin = std::string(std::getenv("TV_BINARY_DIR")) + "/bin/Install";
  const struct {
    std::string args;
    int exit;
  } cases[] = {
      {"--rules-dir " + rules.string(), 0},
      {"--rules-dir=" + rules.string(), 0},  // a reinstall over the first
      {"--rules-dir " + (rules / "missing").string(), 1},
      {"--bogus", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args);
    const int status = std::system((bin + " " + c.args + " >/dev/null 2>&1").c_str());
    // The exit status has a meaning just after a normal exit, so an end by signal stops the test
    // here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.exit);
  }
  // The program takes the package beside its own binary, so the result is compared with that file
  // and not with kRule.
  EXPECT_EQ(Read(rules / "99-vexalusb.rules"), Read(fs::path(std::getenv("TV_BINARY_DIR")) / "bin/VQ4400/VexalUsb.rules"));
}

}  // namespace
