#pragma once
// The one entry that opens the front-panel windows (the controller tree's "Virtual Panel" leaf).

class QDialog;

namespace tv {

// Nothing while a transfer runs (false). Otherwise shows the Virtual Keyboard (link type 2, RS-232)
// or the Virtual Panel (any other link type, USB) modally over the main window, through the dialog
// runner, and returns true once it has closed.
bool OpenVirtualPanel();

}  // namespace tv
