#pragma once
// The mouse utility of the main window: one property, Cursor, the screen-wide pointer shape as the
// program's pointer numbers (0 default, 11 hourglass ...). Other windows copy it onto their
// buttons and restore it after a transfer.

namespace tv {

class MouseControl {
 public:
  int Cursor() const { return cursor_; }
  void SetCursor(int newValue);

 private:
  int cursor_ = 0;
};

// The one instance the main window's load keeps for everyone (MouseControl1).
MouseControl& MouseControl1();

}  // namespace tv
