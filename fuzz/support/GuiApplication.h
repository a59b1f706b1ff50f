#pragma once
// The one application object of a target that draws with fonts and images, made at the first input.
#include <QGuiApplication>

namespace tvfuzz {

inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

}  // namespace tvfuzz
