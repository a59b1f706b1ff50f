#pragma once
// The Virtual Keyboard: the instrument's front-panel keys alone (the RS-232 link).

#include "panel/KeyPadWindow.h"

namespace tv {

class frmV_Key : public KeyPadWindow {
  Q_OBJECT
 public:
  explicit frmV_Key(QWidget* parent = nullptr);
  ~frmV_Key() override { UnloadOnce(); }

 protected:
  void SendKey(const QString& command, bool repeat) override;
  void Unload() override;
};

}  // namespace tv
