#pragma once
// Commands that would change what a transfer fills, change the link under it, or open a dialog
// that its requester would have to wait behind refuse while one runs. The user is told in a box
// that does not hold the transfer up.

#include <QString>

namespace tv {

// True while a transfer runs, after telling the user so (`title`: the box's title).
bool RefusedDuringTransfer(const QString& title);

}  // namespace tv
