#pragma once
// The mouse utility of the main window: one property, Cursor, the screen-wide pointer shape as the
// program's pointer numbers (0 default, 11 hourglass ...). Other windows copy it onto their
// buttons and restore it after a transfer.

class QWidget;

namespace tv {

class MouseControl {
 public:
  int Cursor() const { return cursor_; }
  void SetCursor(int newValue);
  // A long wait of the program on the instrument: the screen shows the hourglass while at least
  // one is on, unless a pointer of its own has been set. Calls pair up (on, then off).
  void SetBusy(bool on);
  bool Busy() const { return busy_ > 0; }

 private:
  void Apply();
  int cursor_ = 0;
  int busy_ = 0;
};

// The one instance the main window's load keeps for everyone (MouseControl1).
MouseControl& MouseControl1();

// A widget's own pointer as a pointer number: 0 hands it back to its parent's (the default).
void SetMousePointer(QWidget* widget, int number);
// From now on a mouse move over `widget` gives it the screen-wide pointer of MouseControl1, so a
// button shows the hourglass while a transfer runs and the arrow once it is over.
void FollowScreenPointer(QWidget* widget);

}  // namespace tv
