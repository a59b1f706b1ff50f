#pragma once
// What the Virtual Keyboard and the Virtual Panel share: the front-panel keys in their frames,
// the command of each key, and the one repeat engine of a held knob arrow (ButtonPressTimer).

#include <QDialog>
#include <QPointer>
#include <map>

#include "core/ClockTimer.h"
#include "core/Twips.h"
#include "panel/KeyPad.h"

class QAbstractButton;
class QGroupBox;

namespace tv {

// Where the key frames stand in a window, in twips (left, top).
struct KeyPadPlacement {
  QPoint function, menu, run, vertical, horizontal, trigger, onOff;
  int softKeyLeft = 0;
  int softKeyTops[5] = {};
};

class KeyPadWindow : public QDialog {
  Q_OBJECT
 public:
  // ButtonPressTimer: 200 ms, enabled while a repeat key is held.
  ClockTimer& ButtonPressTimer() { return buttonPressTimer_; }
  const KeyRepeat& Repeat() const { return repeat_; }
  // The key button of that control name (VK_...).
  QAbstractButton* Key(const QString& control) const;

 public slots:
  // One tick of ButtonPressTimer (KeyRepeatTick).
  void KeyRepeatTick();

 protected:
  KeyPadWindow(const char* objectName, QWidget* parent);
  // Sends the command of one key press or repeat tick. `repeat` marks a repeat tick's command.
  virtual void SendKey(const QString& command, bool repeat) = 0;
  // A key is a job of its own, sent in the order pressed, however busy the link is; a repeat tick
  // adds nothing while the last one still waits. `tolerant`: a failed read after it is tolerated.
  void QueueKey(const QString& command, bool repeat, bool tolerant);
  // Unload: called once, when the window closes by any way.
  virtual void Unload();
  void PlaceKeyPad(const KeyPadPlacement& p);
  // VK_La shown and enabled exactly while the instrument has logic channels.
  void SetLaKey(bool present);
  bool event(QEvent* e) override;
  // A repeat key answers any mouse button, not only the left one.
  bool eventFilter(QObject* watched, QEvent* e) override;
  void done(int r) override;
  bool Unloaded() const { return unloaded_; }
  // Runs Unload unless it has run (the windows' destructors call it for a window never closed).
  void UnloadOnce();

 private:
  void PressRepeat(QAbstractButton* key, const QString& command);
  void EndRepeat();

  std::map<KeyGroup, QGroupBox*> frames_;
  QList<QAbstractButton*> softKeys_;
  KeyRepeat repeat_;
  ClockTimer buttonPressTimer_;
  QPointer<QAbstractButton> heldButton_;
  bool unloaded_ = false;
  bool repeatWaiting_ = false;  // a repeat tick's command waits in the link's queue
};

}  // namespace tv
