/*
 * Lets link code call Link() on either thread: an exchange changes a copy, which is merged back
 * before its signals go out.
 */
#include "link/LinkState.h"

#include "link/LinkThread.h"

namespace tv {
namespace {

thread_local LinkState* t_exchangeState = nullptr;

}  // namespace

LinkState& Link() {
  static LinkState window;
  return t_exchangeState ? *t_exchangeState : window;
}

void UseLinkState(LinkState* state) { t_exchangeState = state; }

void TakeExchangeState(const LinkState& exchange) {
  LinkState& window = Link();
  LinkState taken = exchange;
  // The window's values win over the copy's: a job queued for port 3 leaves ComPort at 5 if it
  // became 5 meanwhile.
  taken.ScopeIOType = window.ScopeIOType;
  taken.ComPort = window.ComPort;
  taken.BaudRate = window.BaudRate;
  taken.GpibAddress = window.GpibAddress;
  taken.UsbDeviceIndex = window.UsbDeviceIndex;
  taken.Connecting = window.Connecting;
  taken.Closing = window.Closing;
  taken.Closed = window.Closed;
  window = taken;
}

void WithLinkState(std::function<void()> action) {
  // With no copy set, Link() here would return the window's object, which the window thread may be
  // using.
  if (OnLinkThread() && !t_exchangeState) PostToWindow(std::move(action));
  else action();
}

LinkEvents& LinkEvents::Instance() {
  static LinkEvents events;
  return events;
}

LinkResult LinkDownResult() { return {LinkFault::LinkDown, Link().DownTold}; }

void MarkDisconnected(bool told) {
  Link().Connected = false;
  Link().DownTold = told;
  // Deferred so that slots reading Link() find the exchange's state already taken over.
  WhenExchangeEnds([] { emit LinkEvents::Instance().connectionChanged(false); });
}

void SetLaPresent(bool flag) {
  if (flag == Link().LaPresent) return;
  Link().LaPresent = flag;
  WhenExchangeEnds([flag] { emit LinkEvents::Instance().laPresentChanged(flag); });
}

}  // namespace tv
