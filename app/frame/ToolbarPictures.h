#pragma once
// Pictures of the main window: toolbar buttons from the desktop's icon theme where it has one,
// otherwise drawn here; the connection lamps and the product picture are always drawn here.

#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <array>

namespace tv {

// The picture of a toolbar button by its key ("New", "Open", "Save", "Connect" ...).
QIcon ToolbarIcon(const QString& key);

// A picture drawn by the program for a key (used where the theme has none).
QPixmap DrawnToolbarPicture(const QString& key, int size = 24);

// The connected (green) or disconnected (dark red) lamp.
QPixmap LampPicture(bool connected, int size = 16);

// The product picture of the splash window and the About box: a small oscilloscope with its
// screen and a column of three knobs beside it, none of them touching another.
QPixmap ProductPicture(int width, int height);
struct ProductPictureParts {
  QRectF body, screen;
  std::array<QRectF, 3> knobs;
};
ProductPictureParts ProductPictureLayout(int width, int height);

// The program's icon, which every window of the program carries (item windows and dialogs
// included): a small oscilloscope face, drawn at the usual icon sizes.
QIcon ProgramIcon();

}  // namespace tv
