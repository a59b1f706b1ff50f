#include "frame/FontWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace tv {

namespace {
std::thread& WarmUpThread() {
  static std::thread thread;
  return thread;
}
}  // namespace

void StartFontWarmUp() {
  if (!WarmUpThread().joinable()) WarmUpThread() = std::thread([] { FcInit(); });
}

void WaitFontWarmUp() {
  if (WarmUpThread().joinable()) WarmUpThread().join();
}

}  // namespace tv
