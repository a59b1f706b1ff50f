#pragma once
// The one refusal of a command that must wait for the end of a transfer: a command that would open
// a dialog over the transfer, change what it fills or change the link under it. Every window that
// holds such a command back says so the same way, in the language in force.

namespace tv {

// False when no transfer runs. Otherwise tells the user that one is running (a notice: the
// transfer keeps its pace) and returns true: the caller does nothing.
bool RefusedDuringTransfer();

}  // namespace tv
