#pragma once
// A stack of its own for a piece of work that runs on the window thread but has to wait in the
// middle (for the instrument): it runs until it suspends, the window thread goes back to its event
// loop, and a later Resume() carries on where it stopped. Everything it touches between two waits
// is touched on the window thread, as from any event handler.

#include <cstddef>
#include <functional>
#include <memory>

namespace tv {

class JobFiber {
 public:
  explicit JobFiber(std::function<void()> body);
  ~JobFiber();
  JobFiber(const JobFiber&) = delete;
  JobFiber& operator=(const JobFiber&) = delete;

  // Runs the body until it suspends or ends; true once it has ended. Never called from inside the
  // fiber itself.
  bool Resume();
  bool Ended() const;
  bool Running() const;

  // From inside a fiber: back to whoever resumed it, until the next Resume().
  static void Suspend();
  // The fiber whose body runs now on this thread, else null.
  static JobFiber* Current();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tv
