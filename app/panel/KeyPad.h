#pragma once
// The instrument's front-panel keys as both key windows carry them, the command each one sends,
// and the accelerating repeat of a held knob arrow. Plain data and arithmetic: the windows only
// wire buttons to them.

#include <QString>
#include <array>
#include <cstdint>

namespace tv {

enum class KeyKind : std::uint8_t {
  Push,    // labelled push button, sends once per click
  Click,   // small arrow or knob button, sends once per click
  Repeat,  // knob arrow: sends at the press and then on every repeat tick while held
};

// The groups the keys sit in; each is one frame of the window.
enum class KeyGroup : std::uint8_t { Menu, MenuOnOff, SoftKeys, Function, Run, Vertical, Horizontal, Trigger };

struct KeyDef {
  const char* control;  // object name, VK_...
  KeyKind kind;
  KeyGroup group;
  const char* caption;  // the key's own caption
  const char* command;  // the text sent ("" + step for a repeat key)
};

constexpr std::size_t kKeyCount = 42;
const std::array<KeyDef, kKeyCount>& KeyTable();
// The key of that control name, or nullptr.
const KeyDef* FindKey(const QString& control);

// Ticks of ButtonPressTimer, the repeat clock of a held key.
constexpr int kRepeatIntervalMs = 200;
constexpr std::int32_t kRepeatTicksMax = 60000;

// The step a held key sends after `ticks` repeat ticks (0 at the press).
int KeyRepeatStep(std::int32_t ticks);
// HeldKey, one blank and the step in plain decimal digits.
QString RepeatCommand(const QString& heldKey, int step);

// The repeat state of one window: HeldKey and RepeatTicks. The window's timer calls Tick().
class KeyRepeat {
 public:
  // A repeat key goes down: returns the command of the press (step 0).
  QString Press(const QString& command);
  // One tick while held: returns the command of this tick.
  QString Tick();
  void Release() { held_ = false; }
  bool Held() const { return held_; }
  const QString& HeldKey() const { return heldKey_; }
  std::int32_t RepeatTicks() const { return ticks_; }

 private:
  QString heldKey_;
  std::int32_t ticks_ = 0;
  bool held_ = false;
};

// Process-wide flags of the two key windows (true from load to unload) and of the mirror.
struct PanelFlags {
  bool VirtualKeyboardOpen = false;
  bool VirtualPanelOpen = false;
  bool MirrorOpen = false;
  bool MirrorRunning = false;
};
PanelFlags& Panels();

}  // namespace tv
