// Placeholder of the command layer: the link state exists, nothing reaches an instrument yet.
#include "frame/VQ4400Cmd.h"

namespace tv {

LinkState& Link() {
  static LinkState state;
  return state;
}

LinkEvents& LinkEvents::Instance() {
  static LinkEvents events;
  return events;
}

void SendCommand(const QString&) {}
QString QueryCommand(const QString&) { return {}; }
void ConnectScope() {}
void DisconnectScope() {}
void MarkDisconnected() {
  Link().Connected = false;
  emit LinkEvents::Instance().connectionChanged(false);
}
void SetLaPresent(bool flag) { Link().LaPresent = flag; }
bool IsColorModel() { return false; }
QString IdentityText(const QString& text) { return text; }

}  // namespace tv
