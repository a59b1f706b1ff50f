#pragma once
// The shared libraries the program loads from its own folder at first use: the zoom, plotting and
// colour libraries and the USB access library. Each function is bound at its first call; a missing library or function fails
// only the calls that need it, and the user is told once which file or function is missing.

#include <QString>
#include <QtGlobal>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "Kandrel.h"
#include "Ombrevo.h"
#include "Trovick.h"

class QLibrary;

namespace tv {

enum class SharedLib { Kandrel, Trovick, Ombrevo, UsbAccess };
constexpr std::size_t kSharedLibCount = 4;

class LibraryLoader {
 public:
  LibraryLoader();
  ~LibraryLoader();
  LibraryLoader(const LibraryLoader&) = delete;
  LibraryLoader& operator=(const LibraryLoader&) = delete;

  // The library's file name: "libKandrel.so", "libTrovick.so", "libVQ4400_Ombrevo.so",
  // "libVexalusb4400_UI.so".
  static QString FileName(SharedLib lib);
  // The folder the libraries come from: the program's own unless SetFolder chose another.
  QString Folder() const;
  // Unloads everything and takes the libraries from dir from now on (an empty dir: the program's
  // folder again). Tests use it to point at a folder without the libraries.
  void SetFolder(const QString& dir);
  // Forgets one library (its functions are bound again, and a failure reported again, from the
  // next call on).
  void Unload(SharedLib lib);
  // Runs `action` each time the library has just been loaded (before any of its functions is
  // returned), e.g. to register a callback with it.
  void SetOnLoad(SharedLib lib, std::function<void()> action);
  // Tells the user of the library's failures (Bind) with `report`, which gets the system's text of
  // the failure, in place of that text alone.
  void SetReport(SharedLib lib, std::function<void(const QString& systemError)> report);

  // The address of a library function, loading the library first when needed; nullptr when the
  // library or the function is missing, with the reason in *error (when given).
  QFunctionPointer Resolve(SharedLib lib, const char* function, QString* error = nullptr);

  // Resolve, telling the user the reason of a failure once: a library that cannot be loaded is
  // reported at the first call that needs it, a missing function at its own first call.
  QFunctionPointer Bind(SharedLib lib, const char* function);

 private:
  struct Loaded;
  Loaded& Entry(SharedLib lib);
  QString folder_;
  std::array<std::unique_ptr<Loaded>, kSharedLibCount> loaded_;
  std::array<std::function<void()>, kSharedLibCount> onLoad_;
  std::array<std::function<void(const QString&)>, kSharedLibCount> report_;
};

// The program's one loader.
LibraryLoader& Libraries();

// The calls the program makes. Each returns false, having done nothing, when its function cannot
// be reached; otherwise it returns true with the function's result in *result where it has one.
bool CallWaveZoom(const uint16_t* src, uint16_t* dst, int32_t start, int32_t end, int32_t firstCol,
                  int32_t lastCol, int32_t totalCols, int32_t* result);
bool CallLaWaveZoomOut(const uint16_t* src, uint16_t* dst, int32_t srcCount, int32_t outCount);
bool CallLAZoomIn(const uint16_t* src, uint16_t* dst, int32_t unused, int32_t srcCount,
                  int32_t outCount, int32_t firstCol, int32_t lastCol);
struct StopScreenWindow {
  int32_t firstIndex = 0, lastIndex = 0;
  int16_t firstSampleCol = 0, lastSampleCol = 0, firstDrawCol = 0, lastDrawCol = 0;
};
bool CallDevGetStopScrWave64(uint8_t mode, float sampleRate, int32_t depth, double centreTime,
                             double middleTime, double timePerDiv, int32_t tailSamples,
                             StopScreenWindow* window);
bool CallWaveZoomV(const uint8_t* src, uint16_t* dst, uint8_t invert, int32_t height,
                   int32_t count, float viewScale, float viewOffset, float acqScale,
                   float acqOffset);
bool CallTransClr(const uint8_t* src, int32_t count, uint32_t* dst);
bool CallTransMono(const uint8_t* src, int32_t count, uint32_t* dst);

}  // namespace tv
