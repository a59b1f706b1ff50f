#pragma once
// Reading the font configuration and caches is the largest single cost of the first text the
// program lays out (the splash). It needs nothing of Qt, so it can run on a thread from the first
// line of main() while the application object starts and the splash draws its picture.

namespace tv {

// Starts reading the font configuration on a thread. Call once, before the application object.
void StartFontWarmUp();

// Returns once the reading started by StartFontWarmUp has ended; returns at once when none was
// started. Call before the first widget lays out text, so that Qt finds the configuration ready
// instead of reading it a second time beside the thread.
void WaitFontWarmUp();

}  // namespace tv
