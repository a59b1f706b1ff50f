#pragma once
// The plotting library's own WaveZoom. The zoom library exports the same name, so it is looked up
// in the plotting library itself.
#include <dlfcn.h>

#include "Trovick.h"

inline TrovickWaveZoomFn TrovickOwnWaveZoom() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&WaveZoomV), &info)) return nullptr;
  void* handle = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  auto f = reinterpret_cast<TrovickWaveZoomFn>(dlsym(handle, "WaveZoom"));
  dlclose(handle);  // the library stays loaded: the test program links it
  return f;
}
