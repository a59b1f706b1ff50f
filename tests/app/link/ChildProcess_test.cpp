// The link tests start the emulator program (and the program itself) as child processes. Under the
// race checker the thread that started a child must still be seen handing data to another thread
// through a lock afterwards, as it is before: a hand-over it does not see reads as a race, and the
// races that thread really has go unseen.
#include <gtest/gtest.h>

#include <QProcess>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/EmulatorLink.h"

namespace {

// One value handed from one thread to another under a lock.
class HandOver {
 public:
  void Give(int v) {
    {
      std::lock_guard lock(mutex_);
      value_ = v;
      given_ = true;
    }
    ready_.notify_all();
  }
  int Take() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return given_; });
    return value_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  int value_ = 0;
  bool given_ = false;
};

int RunChild() {
  QProcess child;
  child.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
  if (!child.waitForFinished(10000)) return -1;
  return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
}

// The driver's worker is started this way: after the emulator program, by the thread that then
// hands it the transfers.
TEST(ChildProcess, TheStartingThreadsLaterHandOversStaySeen) {
  tvtest::EnsureApplication();
  ASSERT_EQ(RunChild(), 3);
  HandOver handOver;
  int taken = 0;
  std::thread taker([&] { taken = handOver.Take(); });
  handOver.Give(42);
  taker.join();
  EXPECT_EQ(taken, 42);
}

}  // namespace
