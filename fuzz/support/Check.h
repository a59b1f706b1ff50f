#pragma once
// A target's own finding: a property of the reader that does not hold stops the run as a crash.
#include <cstdlib>

namespace tvfuzz {

inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Runs `f` when it goes out of scope: a target's clean-up at the end of an input, however it ends.
template <class F>
struct AtEnd {
  F f;
  ~AtEnd() { f(); }
};
template <class F>
AtEnd(F) -> AtEnd<F>;

// The one bench (application, link, clock) of a target, made at its first input.
template <class Bench>
Bench& TheBench() {
  static Bench bench;
  return bench;
}

}  // namespace tvfuzz
