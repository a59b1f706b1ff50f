// The layering of the tree: includes run one way, bottom to top,
//   libs, usb -> app/core -> app/text -> app/link -> the subsystems -> app/frame -> app/main.cpp,
// a subsystem reaches another's records and operations but not its windows, and usb/ and libs/
// know nothing of app/ or tools/. Reads the #include lines of the tree and names each include that
// breaks a rule, with the rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kSubsystems = {"sheet", "transfer", "wave", "measure",
                                              "controller", "panel", "memwave", "record"};

// Record headers that a lower folder must read, each with its reason. Everything else of a higher
// folder is out of reach from below.
struct Exception {
  std::string from;    // folder of the including file
  std::string header;  // the header it may include
  std::string why;
};
const std::vector<Exception> kRecordsFromBelow = {
    {"app/text", "app/controller/ControllerSettings.h",
     "the keyword maps and the language switch translate the controller's setting texts"},
    {"app/link", "app/controller/ControllerSettings.h",
     "connecting and the trigger queries read and write the controller's setting texts"},
    {"app/text", "app/sheet/SheetState.h",
     "the language switch translates the Record items' state word before their windows redraw"},
};

// Window parts of one subsystem that another subsystem's windows are built from.
const std::vector<Exception> kWindowsAcross = {
    {"app/wave", "app/sheet/SheetItemWindow.h", "every item window is built on the sheet's item-window base"},
    {"app/measure", "app/sheet/SheetItemWindow.h", "every item window is built on the sheet's item-window base"},
    {"app/memwave", "app/sheet/SheetItemWindow.h", "every item window is built on the sheet's item-window base"},
    {"app/record", "app/sheet/SheetItemWindow.h", "every item window is built on the sheet's item-window base"},
    {"app/memwave", "app/wave/ZoomedPicture.h", "the Memory Wave window shows its screen in the Wave window's zoomed picture"},
};

// The folders bare includes are found in, besides the including file's own.
const std::vector<std::string> kIncludeDirs = {"libs/zoom", "libs/plot", "libs/colour", "usb/access",
                                               "usb/driver", "usb/installer", "tools/emulator"};

struct Layer {
  std::string name;  // "libs", "usb", "app/core", ..., "app/main.cpp"
  int rank = -1;     // -1: a folder the rules do not cover (tools, tests, bench, fuzz)
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

Layer LayerOf(const std::string& path) {
  if (StartsWith(path, "libs/")) return {"libs", 0};
  if (StartsWith(path, "usb/")) return {"usb", 0};
  if (path == "app/main.cpp") return {"app/main.cpp", 6};
  if (!StartsWith(path, "app/")) return {FolderOf(path), -1};
  const std::string rest = path.substr(4);
  const std::string folder = rest.substr(0, rest.find('/'));
  if (folder == "core") return {"app/core", 1};
  if (folder == "text") return {"app/text", 2};
  if (folder == "link") return {"app/link", 3};
  if (folder == "frame") return {"app/frame", 5};
  if (std::find(kSubsystems.begin(), kSubsystems.end(), folder) != kSubsystems.end()) return {"app/" + folder, 4};
  return {"app/" + folder, -1};
}

// The headers of the tree: path -> text (the text tells a window from a record).
using Headers = std::map<std::string, std::string>;

// The tree path an include names, when the tree holds it.
std::optional<std::string> Resolve(const std::string& file, const std::string& name, const Headers& headers) {
  auto known = [&](const std::string& p) { return headers.count(p) != 0; };
  const std::string own = FolderOf(file) + "/" + name;
  if (known(own)) return own;
  if (known("app/" + name)) return "app/" + name;
  if (known("tools/" + name)) return "tools/" + name;
  if (known("tests/" + name)) return "tests/" + name;
  for (const auto& dir : kIncludeDirs)
    if (known(dir + "/" + name)) return dir + "/" + name;
  return std::nullopt;
}

bool IsWindow(const std::string& path, const std::string& text) {
  const std::string base = path.substr(path.rfind('/') + 1);
  if (StartsWith(base, "frm")) return true;
  static const std::regex kWindowClass(
      R"(class\s+\w+\s*(final\s*)?:\s*public\s+Q(Widget|Dialog|MainWindow|MdiSubWindow|Frame|TreeWidget|TableView|ScrollArea)\b)");
  return std::regex_search(text, kWindowClass);
}

bool Listed(const std::vector<Exception>& list, const std::string& from, const std::string& header) {
  return std::any_of(list.begin(), list.end(), [&](const Exception& e) { return e.from == from && e.header == header; });
}

// Why `file` may not include `name`, or nothing when it may.
std::optional<std::string> Breach(const std::string& file, const std::string& name, const Headers& headers) {
  const Layer from = LayerOf(file);
  if (from.rank < 0) return std::nullopt;
  const std::optional<std::string> target = Resolve(file, name, headers);
  if (!target) return std::nullopt;  // a system or library header
  const Layer to = LayerOf(*target);
  if (from.rank == 0) {
    if (StartsWith(*target, "app/") || StartsWith(*target, "tools/"))
      return from.name + " knows nothing of app/ or tools/";
    return std::nullopt;
  }
  if (StartsWith(*target, "tools/") || StartsWith(*target, "tests/"))
    return "the program includes nothing of " + target->substr(0, target->find('/')) + "/";
  if (to.rank < 0) return std::nullopt;
  if (to.rank > from.rank) {
    if (Listed(kRecordsFromBelow, from.name, *target)) return std::nullopt;
    return "runs upward: " + from.name + " sits below " + to.name;
  }
  if (to.rank == 4 && from.rank == 4 && to.name != from.name && IsWindow(*target, headers.at(*target)) &&
      !Listed(kWindowsAcross, from.name, *target))
    return "a window of " + to.name + ": " + from.name + " reaches another subsystem's records and operations only";
  return std::nullopt;
}

struct Finding {
  std::string where;  // file:line
  std::string include;
  std::string why;
};

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> SourcesUnder(const fs::path& root, const std::vector<std::string>& tops) {
  std::vector<std::string> files;
  for (const auto& top : tops) {
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root / top, ec); it != fs::recursive_directory_iterator(); ++it) {
      const std::string ext = it->path().extension().string();
      if (it->is_regular_file() && (ext == ".h" || ext == ".cpp"))
        files.push_back(fs::relative(it->path(), root).generic_string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Finding> CheckTree(const fs::path& root) {
  const std::vector<std::string> files = SourcesUnder(root, {"app", "usb", "libs", "tools", "tests"});
  Headers headers;
  for (const auto& f : files)
    if (f.size() > 2 && f.substr(f.size() - 2) == ".h") headers[f] = ReadText(root / f);
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<Finding> findings;
  for (const auto& f : files) {
    std::istringstream lines(ReadText(root / f));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      if (auto why = Breach(f, m[1].str(), headers)) findings.push_back({f + ":" + std::to_string(n), m[1].str(), *why});
    }
  }
  return findings;
}

TEST(Layout, RulesOnTheirCases) {
  const Headers h = {
      {"app/core/UiService.h", ""},
      {"app/text/StringRES.h", ""},
      {"app/link/VQ4400Cmd.h", ""},
      {"app/frame/frmMain.h", "class frmMain final : public QMainWindow {"},
      {"app/sheet/SheetState.h", ""},
      {"app/controller/ControllerSettings.h", ""},
      {"app/measure/MeasureItem.h", ""},
      {"app/measure/frmMeasure.h", ""},
      {"app/wave/WaveRenderer.h", ""},
      {"app/controller/CtrlDialog.h", "class CtrlDialog : public QDialog {"},
      {"usb/driver/UsbWire.h", ""},
      {"tools/emulator/Instrument.h", ""},
      {"libs/zoom/Kandrel.h", ""},
  };
  struct Case {
    const char* file;
    const char* include;
    bool breach;
  };
  const Case cases[] = {
      {"app/text/StringFunc.cpp", "link/VQ4400Cmd.h", true},
      {"app/core/UiService.cpp", "text/StringRES.h", true},
      {"app/sheet/FileFunc.cpp", "frame/frmMain.h", true},
      {"app/link/VQ4400Cmd.cpp", "frame/frmMain.h", true},
      {"app/wave/frmWave.cpp", "measure/frmMeasure.h", true},
      {"app/wave/frmWave.cpp", "controller/CtrlDialog.h", true},
      {"app/link/USB_FUNC.cpp", "Instrument.h", true},
      {"usb/driver/Vexalusb.cpp", "Instrument.h", true},
      {"usb/driver/Vexalusb.cpp", "link/VQ4400Cmd.h", true},
      {"libs/zoom/Kandrel.cpp", "core/UiService.h", true},
      {"app/text/LoadLanguage.cpp", "controller/ControllerSettings.h", false},
      {"app/text/LoadLanguage.cpp", "sheet/SheetState.h", false},
      {"app/link/VQ4400Cmd.cpp", "controller/ControllerSettings.h", false},
      {"app/core/FrameHooks.cpp", "controller/ControllerSettings.h", true},
      {"app/wave/frmWave.cpp", "measure/MeasureItem.h", false},
      {"app/wave/frmWave.cpp", "wave/WaveRenderer.h", false},
      {"app/frame/frmMain.cpp", "controller/CtrlDialog.h", false},
      {"app/main.cpp", "frame/frmMain.h", false},
      {"app/core/LibraryLoader.h", "Kandrel.h", false},
      {"usb/driver/EmulatorSocketBus.cpp", "UsbWire.h", false},
      {"tools/emulator/UsbServer.cpp", "UsbWire.h", false},
      {"app/text/StringFunc.cpp", "QString", false},
  };
  for (const Case& c : cases) {
    const auto why = Breach(c.file, c.include, h);
    EXPECT_EQ(why.has_value(), c.breach) << c.file << " -> " << c.include << (why ? ": " + *why : std::string());
  }
}

TEST(Layout, TreeKeepsTheRules) {
  const char* source = std::getenv("TV_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TV_SOURCE_DIR names the source tree";
  const auto findings = CheckTree(source);
  std::string report;
  for (const auto& f : findings) report += f.where + ": #include \"" + f.include + "\" " + f.why + "\n";
  EXPECT_TRUE(findings.empty()) << report;
}

}  // namespace
