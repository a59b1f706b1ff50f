#pragma once
// The program's style: the platform's style, with the few small pictures that the menu bar, the
// toolbar and the panes ask for at start-up (extension arrows, close and float buttons) drawn
// here. Loading them from files would load every image-format plugin before the main window
// could show.

#include <QHash>
#include <QProxyStyle>
#include <utility>

namespace tv {

class FrameStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap sp, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;

 private:
  // Each picture is drawn once per ink colour: every pane asks for its close and float pictures.
  mutable QHash<std::pair<int, QRgb>, QIcon> drawn_;
};

}  // namespace tv
