#pragma once
// The link thread: the one thread that talks to the instrument. It sleeps on its event loop until
// an exchange is handed to it, runs it, and hands it back. What an exchange raises for the window
// (a box, a link signal, progress) is handed to the window thread, never done from here.

#include <functional>
#include <vector>

namespace tv {

// Started once the application object exists (main(), tests that run the program's path on the
// real clock); stopped at the end, once the exchange under way has ended.
void StartLinkThread();
void StopLinkThread();
bool LinkThreadStarted();
// The caller runs on the link thread.
bool OnLinkThread();

// Runs `work` on the link thread, after what was handed to it before.
void PostToLinkThread(std::function<void()> work);
// `action` runs on the window thread as soon as its event loop takes it; on the window thread, at
// once.
void PostToWindow(std::function<void()> action);

// The window's part of an exchange: on the link thread, while an exchange runs there, `action` is
// kept and runs on the window thread once the exchange has ended, in the order raised; anywhere
// else it runs at once.
using WindowActions = std::vector<std::function<void()>>;
void WhenExchangeEnds(std::function<void()> action);
// Link thread: where WhenExchangeEnds keeps what the exchange under way raises (null: none runs).
void CollectWindowActions(WindowActions* into);

}  // namespace tv
