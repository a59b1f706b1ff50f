// The layering of the tree: includes run one way, bottom to top,
//   libs, usb -> app/core -> app/model -> app/text -> app/link -> the subsystems -> app/frame
//   -> app/main.cpp,
// the subsystems standing on one another in the order the build links them (TV_APP_LAYERS in
// cmake/TvHelpers.cmake); a subsystem reaches another's records, operations and window parts but
// not its windows; usb/ and libs/ know nothing of app/ or tools/. Reads the #include lines of the
// tree and names each include that breaks a rule, with the rule, and any loop of folders.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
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

// The folders bare includes are found in, besides the including file's own.
const std::vector<std::string> kIncludeDirs = {"libs/zoom", "libs/plot", "libs/colour", "usb/access",
                                               "usb/driver", "usb/installer", "tools/emulator"};

// The program's layers bottom to top, as the build links them: "core model text link sheet ...
// frame". Read from the build's own list so that the two cannot drift apart.
std::vector<std::string> ReadLayers(const fs::path& root) {
  std::ifstream in(root / "cmake/TvHelpers.cmake");
  static const std::regex kSet(R"re(^\s*set\(TV_APP_LAYERS\s+([^)]*)\))re");
  std::string line;
  while (std::getline(in, line)) {
    std::smatch m;
    if (!std::regex_search(line, m, kSet)) continue;
    std::istringstream words(m[1].str());
    std::vector<std::string> layers;
    for (std::string w; words >> w;) layers.push_back(w);
    return layers;
  }
  return {};
}

struct Layer {
  std::string name;  // "libs", "usb", "app/core", ..., "app/main.cpp"
  int rank = -1;     // -1: a folder the rules do not cover (tools, tests, bench, fuzz)
  bool subsystem = false;
};

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

class Rules {
 public:
  explicit Rules(std::vector<std::string> layers) : layers_(std::move(layers)) {}

  Layer LayerOf(const std::string& path) const {
    if (StartsWith(path, "libs/")) return {"libs", 0};
    if (StartsWith(path, "usb/")) return {"usb", 0};
    if (path == "app/main.cpp") return {"app/main.cpp", static_cast<int>(layers_.size()) + 1};
    if (!StartsWith(path, "app/")) return {FolderOf(path), -1};
    const std::string rest = path.substr(4);
    const std::string folder = rest.substr(0, rest.find('/'));
    const auto it = std::find(layers_.begin(), layers_.end(), folder);
    if (it == layers_.end()) return {"app/" + folder, -1};
    // core, model, text and link are layers below every subsystem; frame is the top.
    const bool subsystem = folder != "core" && folder != "model" && folder != "text" && folder != "link" &&
                           folder != "frame";
    return {"app/" + folder, static_cast<int>(it - layers_.begin()) + 1, subsystem};
  }

 private:
  std::vector<std::string> layers_;
};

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

// A window is what the program opens: a form (frm...), a dialog or a main window. A plain widget
// class is a part that windows are built from (the item-window base, a zoomed picture), which
// another subsystem's windows may use.
bool IsWindow(const std::string& path, const std::string& text) {
  const std::string base = path.substr(path.rfind('/') + 1);
  if (StartsWith(base, "frm")) return true;
  static const std::regex kWindowClass(R"(class\s+\w+\s*(final\s*)?:\s*public\s+Q(Dialog|MainWindow|MdiSubWindow)\b)");
  return std::regex_search(text, kWindowClass);
}

// Why `file` may not include `name`, or nothing when it may.
std::optional<std::string> Breach(const Rules& rules, const std::string& file, const std::string& name,
                                  const Headers& headers) {
  const Layer from = rules.LayerOf(file);
  if (from.rank < 0) return std::nullopt;
  const std::optional<std::string> target = Resolve(file, name, headers);
  if (!target) return std::nullopt;  // a system or library header
  const Layer to = rules.LayerOf(*target);
  if (from.rank == 0) {
    if (StartsWith(*target, "app/") || StartsWith(*target, "tools/"))
      return from.name + " knows nothing of app/ or tools/";
    return std::nullopt;
  }
  if (StartsWith(*target, "tools/") || StartsWith(*target, "tests/"))
    return "the program includes nothing of " + target->substr(0, target->find('/')) + "/";
  if (to.rank < 0) return std::nullopt;
  if (to.rank > from.rank) return "runs upward: " + from.name + " sits below " + to.name;
  if (to.subsystem && from.subsystem && to.name != from.name && IsWindow(*target, headers.at(*target)))
    return "a window of " + to.name + ": " + from.name + " reaches another subsystem's records and operations only";
  return std::nullopt;
}

// An include from one folder of the program into another, with the first line that makes it.
struct Edge {
  std::string to;
  std::string where;  // file:line -> include
};
using FolderGraph = std::map<std::string, std::map<std::string, std::string>>;  // from -> to -> where

// Every loop among the folders of the graph, each named as "a -> b -> a", with the include behind
// each step. Tarjan's strongly connected components; each component of more than one folder (or a
// folder reaching itself) holds a loop, and one cycle through it is named.
std::vector<std::string> FolderLoops(const FolderGraph& graph) {
  std::map<std::string, int> index, low;
  std::vector<std::string> stack;
  std::set<std::string> onStack;
  std::vector<std::vector<std::string>> components;
  int next = 0;
  std::function<void(const std::string&)> connect = [&](const std::string& v) {
    index[v] = low[v] = next++;
    stack.push_back(v);
    onStack.insert(v);
    if (const auto it = graph.find(v); it != graph.end())
      for (const auto& [w, where] : it->second) {
        if (!index.count(w)) {
          connect(w);
          low[v] = std::min(low[v], low[w]);
        } else if (onStack.count(w)) {
          low[v] = std::min(low[v], index[w]);
        }
      }
    if (low[v] != index[v]) return;
    std::vector<std::string> component;
    std::string w;
    do {
      w = stack.back();
      stack.pop_back();
      onStack.erase(w);
      component.push_back(w);
    } while (w != v);
    components.push_back(component);
  };
  for (const auto& [v, edges] : graph)
    if (!index.count(v)) connect(v);

  std::vector<std::string> loops;
  for (const auto& component : components) {
    const std::set<std::string> inside(component.begin(), component.end());
    const std::string start = *inside.begin();
    // A shortest way back to the start, inside the component (breadth first).
    std::map<std::string, std::string> cameFrom;
    std::vector<std::string> frontier{start};
    bool closed = false;
    std::string last;
    while (!frontier.empty() && !closed) {
      std::vector<std::string> following;
      for (const auto& v : frontier) {
        const auto it = graph.find(v);
        if (it == graph.end()) continue;
        for (const auto& [w, where] : it->second) {
          if (!inside.count(w)) continue;
          if (w == start) {
            last = v;
            closed = true;
            break;
          }
          if (cameFrom.emplace(w, v).second) following.push_back(w);
        }
        if (closed) break;
      }
      frontier = std::move(following);
    }
    if (!closed) continue;
    std::vector<std::string> path{start};
    for (std::string v = last; v != start; v = cameFrom.at(v)) path.insert(path.begin() + 1, v);
    path.push_back(start);
    std::string text = "a loop of folders: ";
    for (size_t i = 0; i < path.size(); ++i) text += (i ? " -> " : "") + path[i];
    for (size_t i = 0; i + 1 < path.size(); ++i) text += "\n    " + graph.at(path[i]).at(path[i + 1]);
    loops.push_back(text);
  }
  return loops;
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

struct TreeReport {
  std::vector<Finding> breaches;
  std::vector<std::string> loops;
};

TreeReport CheckTree(const fs::path& root, const Rules& rules) {
  const std::vector<std::string> files = SourcesUnder(root, {"app", "usb", "libs", "tools", "tests"});
  Headers headers;
  for (const auto& f : files)
    if (f.size() > 2 && f.substr(f.size() - 2) == ".h") headers[f] = ReadText(root / f);
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  TreeReport report;
  FolderGraph folders;
  for (const auto& f : files) {
    std::istringstream lines(ReadText(root / f));
    std::string line;
    for (int n = 1; std::getline(lines, line); ++n) {
      std::smatch m;
      if (!std::regex_search(line, m, kInclude)) continue;
      const std::string where = f + ":" + std::to_string(n);
      if (auto why = Breach(rules, f, m[1].str(), headers)) report.breaches.push_back({where, m[1].str(), *why});
      // The folders of the program, for the loops.
      const std::optional<std::string> target = Resolve(f, m[1].str(), headers);
      if (!target || !StartsWith(f, "app/") || !StartsWith(*target, "app/")) continue;
      const std::string from = FolderOf(f), to = FolderOf(*target);
      if (from != to && from != "app") folders[from].emplace(to, where + " -> " + m[1].str());
    }
  }
  report.loops = FolderLoops(folders);
  return report;
}

const std::vector<std::string> kLayers = {"core",    "model", "text",   "link",    "sheet",  "transfer",   "measure",
                                          "wave",    "memwave", "record", "panel", "controller", "frame"};

TEST(Layout, RulesOnTheirCases) {
  const Rules rules(kLayers);
  const Headers h = {
      {"app/core/UiService.h", ""},
      {"app/model/SheetTables.h", ""},
      {"app/text/StringRES.h", ""},
      {"app/link/VQ4400Cmd.h", ""},
      {"app/frame/frmMain.h", "class frmMain final : public QMainWindow {"},
      {"app/sheet/SheetState.h", ""},
      {"app/model/ControllerSettings.h", ""},
      {"app/model/MeasureItem.h", ""},
      {"app/measure/frmMeasure.h", ""},
      {"app/measure/RefreshCycle.h", ""},
      {"app/wave/WaveRenderer.h", ""},
      {"app/controller/CtrlDialog.h", "class CtrlDialog : public QDialog {"},
      {"app/sheet/SheetItemWindow.h", "class SheetItemWindow : public QWidget {"},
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
      {"app/model/SheetTables.cpp", "text/StringRES.h", true},
      {"app/sheet/FileFunc.cpp", "frame/frmMain.h", true},
      {"app/link/VQ4400Cmd.cpp", "frame/frmMain.h", true},
      {"app/wave/frmWave.cpp", "measure/frmMeasure.h", true},
      {"app/wave/frmWave.cpp", "controller/CtrlDialog.h", true},
      {"app/wave/frmWave.h", "sheet/SheetItemWindow.h", false},
      {"app/link/USB_FUNC.cpp", "Instrument.h", true},
      {"usb/driver/Vexalusb.cpp", "Instrument.h", true},
      {"usb/driver/Vexalusb.cpp", "link/VQ4400Cmd.h", true},
      {"libs/zoom/Kandrel.cpp", "core/UiService.h", true},
      // Records below every layer that reads them, and nothing above read from below.
      {"app/text/LoadLanguage.cpp", "model/ControllerSettings.h", false},
      {"app/text/LoadLanguage.cpp", "sheet/SheetState.h", true},
      {"app/link/VQ4400Cmd.cpp", "model/ControllerSettings.h", false},
      {"app/core/FrameHooks.cpp", "model/ControllerSettings.h", true},
      // Subsystems in the order the build links them.
      {"app/wave/frmWave.cpp", "model/MeasureItem.h", false},
      {"app/wave/frmWave.cpp", "measure/RefreshCycle.h", false},
      {"app/measure/RefreshCycle.cpp", "wave/WaveRenderer.h", true},
      {"app/sheet/FileFunc.cpp", "measure/RefreshCycle.h", true},
      {"app/wave/frmWave.cpp", "wave/WaveRenderer.h", false},
      {"app/frame/frmMain.cpp", "controller/CtrlDialog.h", false},
      {"app/main.cpp", "frame/frmMain.h", false},
      {"app/core/LibraryLoader.h", "Kandrel.h", false},
      {"usb/driver/EmulatorSocketBus.cpp", "UsbWire.h", false},
      {"tools/emulator/UsbServer.cpp", "UsbWire.h", false},
      {"app/text/StringFunc.cpp", "QString", false},
  };
  for (const Case& c : cases) {
    const auto why = Breach(rules, c.file, c.include, h);
    EXPECT_EQ(why.has_value(), c.breach) << c.file << " -> " << c.include << (why ? ": " + *why : std::string());
  }
}

// A loop planted in a small tree is found and named, step by step with the include behind it.
TEST(Layout, NamesAPlantedLoop) {
  const fs::path root = fs::temp_directory_path() / ("tv-layout-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto write = [&](const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  };
  write("app/sheet/A.h", "#pragma once\n#include \"transfer/B.h\"\n");
  write("app/transfer/B.h", "#pragma once\n#include \"measure/C.h\"\n");
  write("app/measure/C.h", "#pragma once\n#include \"sheet/A.h\"\n");
  write("app/wave/D.h", "#pragma once\n#include \"sheet/A.h\"\n");
  const TreeReport report = CheckTree(root, Rules(kLayers));
  fs::remove_all(root);
  ASSERT_EQ(report.loops.size(), 1u);
  const std::string& loop = report.loops.front();
  EXPECT_NE(loop.find("app/measure -> app/sheet -> app/transfer -> app/measure"), std::string::npos) << loop;
  EXPECT_NE(loop.find("app/measure/C.h:2 -> sheet/A.h"), std::string::npos) << loop;
  EXPECT_EQ(loop.find("app/wave"), std::string::npos) << loop;
}

TEST(Layout, TreeKeepsTheRules) {
  const char* source = std::getenv("TV_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TV_SOURCE_DIR names the source tree";
  const std::vector<std::string> layers = ReadLayers(source);
  ASSERT_FALSE(layers.empty()) << "cmake/TvHelpers.cmake lists the layers in TV_APP_LAYERS";
  const TreeReport tree = CheckTree(source, Rules(layers));
  std::string report;
  for (const auto& f : tree.breaches) report += f.where + ": #include \"" + f.include + "\" " + f.why + "\n";
  for (const auto& loop : tree.loops) report += loop + "\n";
  EXPECT_TRUE(tree.breaches.empty() && tree.loops.empty()) << report;
}

// Nothing on the window thread waits for the instrument: no local event loop, no event processing
// and no wait of the program clock outside the clock's own files and the link's (whose waits run on
// the link thread); the only nested loops are the dialogs that the dialog service runs.
TEST(Layout, NoNestedWaitOnTheWindowThread) {
  const char* source = std::getenv("TV_SOURCE_DIR");
  ASSERT_NE(source, nullptr) << "TV_SOURCE_DIR names the source tree";
  const std::set<std::string> clockFiles = {"app/core/ProgramClock.h", "app/core/ProgramClock.cpp", "app/core/ClockTimer.cpp"};
  const std::set<std::string> dialogFiles = {"app/core/UiService.cpp", "app/core/DialogRunner.cpp"};
  const std::regex loop(R"(QEventLoop|processEvents\s*\(|sendPostedEvents\s*\(|QThread::(m|u)?sleep)");
  const std::regex dialog(R"((\.|->)exec\s*\(\s*\))");
  const std::regex clockWait(R"(Clock\(\)\s*\.\s*(Sleep|WaitEvents|WaitUntil|PollUntil|RunUntil)\s*\(|WaitForWork\s*\()");
  std::string found;
  for (const auto& entry : fs::recursive_directory_iterator(fs::path(source) / "app")) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), source).generic_string();
    const std::string ext = entry.path().extension().string();
    if ((ext != ".cpp" && ext != ".h") || clockFiles.count(rel)) continue;
    const bool linkFile = rel.rfind("app/link/", 0) == 0;
    std::ifstream in(entry.path());
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      const bool waits = std::regex_search(line, loop) || (!dialogFiles.count(rel) && std::regex_search(line, dialog)) ||
                         (!linkFile && std::regex_search(line, clockWait));
      if (waits) found += rel + ":" + std::to_string(n) + ": " + line + "\n";
    }
  }
  EXPECT_TRUE(found.empty()) << "a nested wait on the window thread:\n" << found;
}

}  // namespace
