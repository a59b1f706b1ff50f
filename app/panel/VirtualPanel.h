#pragma once
// The one entry that opens the front-panel windows (the controller tree's "Virtual Panel" leaf).

namespace tv {

// Nothing while a transfer runs (false). Otherwise shows the Virtual Keyboard (link type 2, RS-232)
// or the Virtual Panel (any other link type, USB) modally over the main window, centred on the
// screen, through the dialog runner, and returns true once it has closed.
bool OpenVirtualPanel(int scopeIOType);
// The same for the link type in use.
bool OpenVirtualPanel();

}  // namespace tv
