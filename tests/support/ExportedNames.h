#pragma once
// The dynamic symbols a shared library of the build defines, as `nm -D --defined-only` lists them
// (sanitizer bookkeeping symbols left out).

#include <set>
#include <string>

namespace tvtest {

// `file` is a name in the build's bin folder, e.g. "libKandrel.so". Empty when nm fails.
std::set<std::string> ExportedNames(const std::string& file);

}  // namespace tvtest
