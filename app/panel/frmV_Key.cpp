#include "panel/frmV_Key.h"

#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"

namespace tv {

frmV_Key::frmV_Key(QWidget* parent) : KeyPadWindow("frmV_Key", parent) {
  setFixedSize(TwipsToPx(6630), TwipsToPx(4470));
  // The keys stand as in the Virtual Panel's first layout, moved to the window's left edge.
  constexpr int dx = 5040;
  PlaceKeyPad({{5880 - dx, 960}, {6720 - dx, 0}, {9840 - dx, 480}, {5880 - dx, 1680}, {8280 - dx, 1680},
               {9840 - dx, 1680}, {5160 - dx, 840}, 5250 - dx, {1590, 2160, 2790, 3420, 4080}});
  // Load.
  ButtonPressTimer().stop();
  SetLaKey(Link().LaPresent);
  Panels().VirtualKeyboardOpen = true;
  LoadKeyboardTexts(this, Language());
}

void frmV_Key::SendKey(const QString& command, bool repeat) {
  // Here only the repeat ticks tolerate a failed read after them.
  QueueKey(command, repeat, repeat);
}

void frmV_Key::Unload() {
  KeyPadWindow::Unload();
  Panels().VirtualKeyboardOpen = false;
}

}  // namespace tv
