/*
 * Holds the table of front-panel keys and works out the commands of a held one. A window looks a
 * key up by its control name and hands its command to KeyRepeat::Press, then calls Tick at each
 * timer interval. Both return the finished text, the command followed by a step that grows with
 * the time held. Nothing here sends or keeps time; that is left to the window.
 */
#include "panel/KeyPad.h"

#include <algorithm>

namespace tv {
namespace {

using K = KeyKind;
using G = KeyGroup;

// The two horizontal position arrows send the opposite keyword of their names: the instrument's
// command set counts the horizontal position the other way round.
const std::array<KeyDef, kKeyCount> kKeys = {{
    {"VK_Measure", K::Push, G::Menu, "Measure", ":KEY:MEASURE"},
    {"VK_Acquire", K::Push, G::Menu, "Acquire", ":KEY:ACQUIRE"},
    {"VK_Storage", K::Push, G::Menu, "Storage", ":KEY:STORAGE"},
    {"VK_Cursor", K::Push, G::Menu, "Cursor", ":KEY:CURSOR"},
    {"VK_Display", K::Push, G::Menu, "Display", ":KEY:DISPLAY"},
    {"VK_Utility", K::Push, G::Menu, "Utility", ":KEY:UTILITY"},
    {"VK_Menu_Off", K::Push, G::MenuOnOff, "ON/OFF", ":KEY:MNUOFF"},
    {"VK_F1", K::Push, G::SoftKeys, "F1", ":KEY:F1"},
    {"VK_F2", K::Push, G::SoftKeys, "F2", ":KEY:F2"},
    {"VK_F3", K::Push, G::SoftKeys, "F3", ":KEY:F3"},
    {"VK_F4", K::Push, G::SoftKeys, "F4", ":KEY:F4"},
    {"VK_F5", K::Push, G::SoftKeys, "F5", ":KEY:F5"},
    {"VK_F_DEC", K::Repeat, G::Function, "\u25C0", ":KEY:-FUNCTION"},
    {"VK_F_F", K::Click, G::Function, "\u25CF", ":KEY:FUNCTION"},
    {"VK_F_INC", K::Repeat, G::Function, "\u25B6", ":KEY:+FUNCTION"},
    {"VK_Auto", K::Push, G::Run, "AUTO", ":KEY:AUTO"},
    {"VK_Run", K::Push, G::Run, "RUN/STOP", ":KEY:RUN"},
    {"VK_CH1", K::Push, G::Vertical, "CH1", ":KEY:CHANNEL1"},
    {"VK_CH2", K::Push, G::Vertical, "CH2", ":KEY:CHANNEL2"},
    {"VK_Math", K::Push, G::Vertical, "MATH", ":KEY:MATH"},
    {"VK_Ref", K::Push, G::Vertical, "REF", ":KEY:REF"},
    {"VK_La", K::Push, G::Vertical, "LA", ":KEY:LA"},
    {"VK_CH_Off", K::Push, G::Vertical, "OFF", ":KEY:OFF"},
    {"VK_V_Pos_Inc", K::Repeat, G::Vertical, "\u25B2", ":KEY:V_POS_INC"},
    {"VK_P_V_P", K::Click, G::Vertical, "\u25CF", ":KEY:PROMPT_V_POS"},
    {"VK_V_Pos_Dec", K::Repeat, G::Vertical, "\u25BC", ":KEY:V_POS_DEC"},
    {"VK_V_Inc", K::Click, G::Vertical, "\u25B2", ":KEY:V_SCALE_INC"},
    {"VK_P_V", K::Click, G::Vertical, "\u25CF", ":KEY:PROMPT_V"},
    {"VK_V_Dec", K::Click, G::Vertical, "\u25BC", ":KEY:V_SCALE_DEC"},
    {"VK_H_Pos_Dec", K::Repeat, G::Horizontal, "\u25C0", ":KEY:H_POS_INC"},
    {"VK_P_H_P", K::Click, G::Horizontal, "\u25CF", ":KEY:PROMPT_H_POS"},
    {"VK_H_Pos_Inc", K::Repeat, G::Horizontal, "\u25B6", ":KEY:H_POS_DEC"},
    {"VK_TimeMenu", K::Push, G::Horizontal, "MENU", ":KEY:MNUTIME"},
    {"VK_H_Dec", K::Click, G::Horizontal, "\u25C0", ":KEY:H_SCALE_DEC"},
    {"VK_P_H", K::Click, G::Horizontal, "\u25CF", ":KEY:PROMPT_H"},
    {"VK_H_Inc", K::Click, G::Horizontal, "\u25B6", ":KEY:H_SCALE_INC"},
    {"VK_Trig_Lvl_Inc", K::Repeat, G::Trigger, "\u25B2", ":KEY:TRIG_LVL_INC"},
    {"VK_P_L", K::Click, G::Trigger, "\u25CF", ":KEY:PROMPT_TRIG_LVL"},
    {"VK_Trig_Lvl_Dec", K::Repeat, G::Trigger, "\u25BC", ":KEY:TRIG_LVL_DEC"},
    {"VK_Trig_Menu", K::Push, G::Trigger, "MENU", ":KEY:MNUTRIG"},
    {"VK_Trig_50", K::Push, G::Trigger, "SET TO 50%", ":KEY:TRIG%50"},
    {"VK_Trig_Force", K::Push, G::Trigger, "FORCE", ":FORCETRIG"},
}};

}  // namespace

const std::array<KeyDef, kKeyCount>& KeyTable() { return kKeys; }

// Searches the table in order for an exact, case-sensitive match. The pointer leads into the
// constant table, so it stays valid and must not be deleted.
const KeyDef* FindKey(const QString& control) {
  for (const KeyDef& k : kKeys)
    if (control == QLatin1String(k.control)) return &k;
  return nullptr;
}

// Turns the time held into a step. With a tick every 200 ms, ticks 1 to 5 give 0, tick 6 (1.2 s)
// gives 2, tick 11 gives 5, tick 16 gives 10, tick 21 gives 20 and tick 51 (10.2 s) gives 50.
int KeyRepeatStep(std::int32_t ticks) {
  // The limits must be tested from the highest down, because the first match wins. With the lowest
  // first, 30 ticks would give 2 instead of 20.
  if (ticks > 50) return 50;
  if (ticks > 20) return 20;
  if (ticks > 15) return 10;
  if (ticks > 10) return 5;
  if (ticks > 5) return 2;
  return 0;
}

// For example, ":KEY:+FUNCTION" with step 5 becomes ":KEY:+FUNCTION 5".
QString RepeatCommand(const QString& heldKey, int step) {
  return heldKey + QLatin1Char(' ') + QString::number(step);
}

QString KeyRepeat::Press(const QString& command) {
  heldKey_ = command;
  // Each press starts from zero, so the speed reached in an earlier hold is not carried over.
  ticks_ = 0;
  held_ = true;
  return RepeatCommand(heldKey_, 0);
}

// Counts first and then picks the step, so the first tick after a press is number 1. It does not
// look at held_; the caller must stop ticking after Release.
QString KeyRepeat::Tick() {
  // The cap keeps the counter from overflowing in a very long hold. It alters no command, since
  // the step has been at its top value since tick 51.
  ticks_ = std::min(ticks_ + 1, kRepeatTicksMax);
  return RepeatCommand(heldKey_, KeyRepeatStep(ticks_));
}

// One set of flags, all false at first, shared by every caller through the reference.
PanelFlags& Panels() {
  static PanelFlags flags;
  return flags;
}

}  // namespace tv
