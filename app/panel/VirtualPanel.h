#pragma once
// The one entry that opens the front-panel windows (the controller tree's "Virtual Panel" leaf).

namespace tv {

// Nothing while a transfer runs (false). Otherwise shows the Virtual Panel (link type 0, USB) or
// the Virtual Keyboard (any other link type) modally over the main window, centred on the
// screen, through the dialog runner, and returns true once it has closed.
bool OpenVirtualPanel(int scopeIOType);
// The same for the link type in use.
bool OpenVirtualPanel();

}  // namespace tv
