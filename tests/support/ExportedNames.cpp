/*
 * Runs nm through a shell pipe and gathers the third column of its output in a set, so each name
 * appears once and in sorted order.
 */
#include "support/ExportedNames.h"

#include <cstdio>
#include <cstdlib>

namespace tvtest {

std::set<std::string> ExportedNames(const std::string& file) {
  std::set<std::string> names;
  const char* bin = std::getenv("TV_BINARY_DIR");
  if (!bin) return names;
  const std::string cmd = std::string("nm -D --defined-only '") + bin + "/bin/" + file + "'";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return names;
  char line[512];
  while (std::fgets(line, sizeof line, p)) {
    char addr[64], type[8], name[400];
    if (std::sscanf(line, "%63s %7s %399s", addr, type, name) != 3) continue;
    const std::string n(name);
    if (n.rfind("__odr_asan", 0) == 0 || n.rfind("__asan", 0) == 0 || n.rfind("__ubsan", 0) == 0) continue;
    names.insert(n);
  }
  // A failing nm may already have printed some lines, so a nonzero exit status discards the names
  // read.
  if (::pclose(p) != 0) names.clear();
  return names;
}

}  // namespace tvtest
