#include "frame/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace tv {

namespace {
// Joined at the latest when the program ends, so an early end never meets a running thread.
struct WarmUp {
  std::thread thread;
  ~WarmUp() {
    if (thread.joinable()) thread.join();
  }
};

std::thread& WarmUpThread() {
  static WarmUp warmUp;
  return warmUp.thread;
}
}  // namespace

void StartFontWarmUp() {
  if (!WarmUpThread().joinable()) WarmUpThread() = std::thread([] { FcInit(); });
}

void WaitFontWarmUp() {
  if (WarmUpThread().joinable()) WarmUpThread().join();
}

}  // namespace tv
