#pragma once
// The one application object of a target, made at its first need: benches of both links may live
// side by side in one target, and drawing targets need the GUI application.
#include <QCoreApplication>

namespace tvfuzz {

template <class Application = QCoreApplication>
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) new Application(argc, argv);
}

// A bench's first member: the application exists before the bench's other members are made.
struct WithApplication {
  WithApplication() { EnsureApplication(); }
};

}  // namespace tvfuzz
