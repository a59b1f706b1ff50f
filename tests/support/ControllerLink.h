#pragma once
// A controller test in front of the simulated instrument: the emulator link connected, the
// default setup shown in a tree of its own, the controller's state reset, English texts loaded,
// and virtual time that notes the pauses the controller's rows make.

#include <QTreeWidget>
#include <memory>
#include <string>
#include <vector>

#include "core/ProgramClock.h"
#include "support/EmulatorLink.h"

namespace tvtest {

// Virtual time that also notes the pauses after commands and before read-backs (100 and 200 ms;
// not the serial line's per-character waits).
class RecordingClock : public tv::VirtualClock {
 public:
  using VirtualClock::VirtualClock;
  void Sleep(int ms) override;
  std::vector<int> pauses;
};

class ControllerLink : public EmulatorLink {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The message, state and caption tables of a language (0 Chinese, 1 English).
  static void Load(int language);
  // The instrument's command log once it has stopped growing.
  std::vector<std::string> Settled();

  std::unique_ptr<QTreeWidget> tree_;
  RecordingClock rec_{20};
};

}  // namespace tvtest
