/*
 * Loads each library at first need, keeps the addresses of its functions and passes typed calls on
 * to them. A Call function goes through BindAs and Bind to Resolve, which answers from its cache
 * or loads the file from Folder() and looks the function up; Bind adds the message to the user on
 * failure. What is known of a library sits in its Loaded entry, made on demand and dropped by
 * Unload, while load actions and reports are kept apart and outlive it.
 */
#include "core/LibraryLoader.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <set>
#include <utility>

#include "core/UiService.h"

namespace tv {

struct LibraryLoader::Loaded {
  QLibrary library;
  std::map<std::string, QFunctionPointer, std::less<>> functions;  // found by name without a copy of it
  std::set<std::string> reported;  // functions whose failure the user has been told about
  bool loadReported = false;        // the library's failure to load has been told
};

// Defined here because Loaded is incomplete in the header, and unique_ptr needs the whole type to
// destroy it.
LibraryLoader::LibraryLoader() = default;
LibraryLoader::~LibraryLoader() = default;

QString LibraryLoader::FileName(SharedLib lib) {
  switch (lib) {
    case SharedLib::Kandrel: return QStringLiteral("libKandrel.so");
    case SharedLib::Trovick: return QStringLiteral("libTrovick.so");
    case SharedLib::Ombrevo: return QStringLiteral("libVQ4400_Ombrevo.so");
    case SharedLib::UsbAccess: return QStringLiteral("libVexalusb4400_UI.so");
  }
  return QString();
}

QString LibraryLoader::Folder() const {
  return folder_.isEmpty() ? QCoreApplication::applicationDirPath() : folder_;
}

void LibraryLoader::SetFolder(const QString& dir) {
  // Every library goes before the folder changes, so no address from the old folder stays cached.
  for (std::size_t i = 0; i < kSharedLibCount; ++i) Unload(static_cast<SharedLib>(i));
  folder_ = dir;
}

void LibraryLoader::Unload(SharedLib lib) {
  auto& entry = loaded_[static_cast<size_t>(lib)];
  // Destroying a QLibrary does not unload the file, so this is asked for first. Function addresses
  // handed out earlier must not be used afterwards.
  if (entry && entry->library.isLoaded()) entry->library.unload();
  entry.reset();
}

// Takes effect at the next load: a library that is already loaded does not run the action now.
void LibraryLoader::SetOnLoad(SharedLib lib, std::function<void()> action) {
  onLoad_[static_cast<size_t>(lib)] = std::move(action);
}

// An empty report brings back the plain message box of Bind.
void LibraryLoader::SetReport(SharedLib lib, std::function<void(const QString&)> report) {
  report_[static_cast<size_t>(lib)] = std::move(report);
}

LibraryLoader::Loaded& LibraryLoader::Entry(SharedLib lib) {
  // The enum value is the array index, so kSharedLibCount must grow with SharedLib.
  auto& entry = loaded_[static_cast<size_t>(lib)];
  if (!entry) entry = std::make_unique<Loaded>();
  return *entry;
}

QFunctionPointer LibraryLoader::Resolve(SharedLib lib, const char* function, QString* error) {
  Loaded& entry = Entry(lib);
  // Only successes are cached, so a function that failed is looked up again at every call, and a
  // file put in place later is found.
  if (auto found = entry.functions.find(function); found != entry.functions.end()) {
    return found->second;
  }
  const QString folder = Folder();
  if (folder.isEmpty()) {
    // Without a known folder the system would search its own paths for a file of that name.
    if (error) {
      *error = QStringLiteral("The program's folder is not known: \"%1\" cannot be loaded.")
                   .arg(FileName(lib));
    }
    return nullptr;
  }
  const QString path = QDir(folder).absoluteFilePath(FileName(lib));
  // A second function of a loaded library skips this block, so the action runs once per load and
  // not once per function.
  if (!entry.library.isLoaded()) {
    // Only this exact file: never a library of the same name found elsewhere on the system.
    entry.library.setFileName(path);
    if (!entry.library.load()) {
      if (error) {
        *error = QStringLiteral("The library \"%1\" could not be loaded from %2: %3")
                     .arg(FileName(lib), QDir::toNativeSeparators(folder),
                          entry.library.errorString());
      }
      return nullptr;
    }
    // The library already counts as loaded, so the action may resolve functions of it without
    // running itself again. It must not unload this library, because entry is still used below.
    if (const auto& action = onLoad_[static_cast<size_t>(lib)]) action();
  }
  const QFunctionPointer f = entry.library.resolve(function);
  if (!f) {
    if (error) {
      *error = QStringLiteral("The library \"%1\" has no function \"%2\".")
                   .arg(QDir::toNativeSeparators(path), QString::fromLatin1(function));
    }
    return nullptr;
  }
  entry.functions.emplace(function, f);
  return f;
}

QFunctionPointer LibraryLoader::Bind(SharedLib lib, const char* function) {
  QString error;
  const QFunctionPointer f = Resolve(lib, function, &error);
  if (f) return f;
  Loaded& entry = Entry(lib);
  const bool loaded = entry.library.isLoaded();
  // Without a load the mark belongs to the library, otherwise to the function: two functions asked
  // of an absent library give one message, two missing from a loaded one give two. The mark is set
  // before the report runs, so the same failure met during the report stays quiet.
  const bool first = loaded ? entry.reported.insert(function).second : !std::exchange(entry.loadReported, true);
  if (first) {
    if (const auto& report = report_[static_cast<std::size_t>(lib)]) report(error);
    else ShowMessage(error, QString(), MsgButtons::Ok, MsgIcon::Critical);
  }
  return f;
}

LibraryLoader& Libraries() {
  static LibraryLoader loader;
  return loader;
}

namespace {

template <typename Fn>
Fn* BindAs(SharedLib lib, const char* function) {
  // The type comes from the library's header and the address from a name, and nothing checks one
  // against the other; both must be changed together.
  return reinterpret_cast<Fn*>(Libraries().Bind(lib, function));
}

}  // namespace

bool CallWaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int32_t firstCol,
                  int32_t lastCol, int32_t totalCols, int32_t* result) {
  const auto f = BindAs<decltype(::WaveZoom)>(SharedLib::Kandrel, "WaveZoom");
  if (!f) return false;
  const int32_t r = f(src, dst, start, end, firstCol, lastCol, totalCols);
  // The caller may pass null when it has no use for the result; on failure *result keeps its old
  // value.
  if (result) *result = r;
  return true;
}

bool CallLaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t srcCount, int32_t outCount) {
  const auto f = BindAs<decltype(::LaWaveZoomOut)>(SharedLib::Kandrel, "LaWaveZoomOut");
  // With no result to hand back, true tells only that the function was reached.
  if (f) f(src, dst, srcCount, outCount);
  return f != nullptr;
}

bool CallLAZoomIn(const uint16_t* src, uint16_t* dst, int32_t unused, int32_t srcCount,
                  int32_t outCount, int32_t firstCol, int32_t lastCol) {
  const auto f = BindAs<decltype(::LAZoomIn)>(SharedLib::Kandrel, "LAZoomIn");
  if (f) f(src, dst, unused, srcCount, outCount, firstCol, lastCol);
  return f != nullptr;
}

bool CallDevGetStopScrWave64(uint8_t mode, float sampleRate, int32_t depth, double centreTime,
                             double middleTime, double timePerDiv, int32_t tailSamples,
                             StopScreenWindow* w) {
  const auto f =
      BindAs<decltype(::devGetStopScrWave64)>(SharedLib::Kandrel, "devGetStopScrWave64");
  // Binding comes first, so even a null w loads the library and can bring up its failure message.
  if (!f || !w) return false;
  f(mode, sampleRate, depth, centreTime, middleTime, timePerDiv, tailSamples, &w->firstIndex,
    &w->lastIndex, &w->firstSampleCol, &w->lastSampleCol, &w->firstDrawCol, &w->lastDrawCol);
  return true;
}

bool CallWaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int32_t height,
                   int32_t count, float viewScale, float viewOffset, float acqScale,
                   float acqOffset) {
  const auto f = BindAs<decltype(::WaveZoomV)>(SharedLib::Trovick, "WaveZoomV");
  if (f) f(src, dst, invert, height, count, viewScale, viewOffset, acqScale, acqOffset);
  return f != nullptr;
}

bool CallTransClr(const uint8_t* src, int32_t count, uint32_t* dst) {
  const auto f = BindAs<decltype(::TransClr)>(SharedLib::Ombrevo, "TransClr");
  if (f) f(src, count, dst);
  return f != nullptr;
}

bool CallTransMono(const uint8_t* src, int32_t count, uint32_t* dst) {
  const auto f = BindAs<decltype(::TransMono)>(SharedLib::Ombrevo, "TransMono");
  if (f) f(src, count, dst);
  return f != nullptr;
}

}  // namespace tv
