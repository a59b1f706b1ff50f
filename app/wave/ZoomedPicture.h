#pragma once
// The zoomed screen of the Wave and Memory Wave windows: the container BackPic with the picture
// box at its top-left corner, the window's two scroll bars, which move the picture while it is
// larger than the container (bar values 0..100 over the part that does not fit), and the refresh
// box, whose right edge stands 7 pixels right of the graticule and whose bottom one pixel above
// its top line. Each window places the container and the bars by its own design; this keeps the
// picture, the scrolling, the bars' ranges and steps and the box's place.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QWidget>

class QScrollBar;

namespace tv {

class ZoomedPicture : public QWidget {
  Q_OBJECT
 public:
  // Places in twips by the window's design: the container in the window, the picture in the
  // container, the bars in the window.
  struct Design {
    QRect back, picture, hScroll, vScroll;
  };
  // `window` holds the container and the bars; `pictureName` names the picture box.
  ZoomedPicture(QWidget* window, const QString& pictureName, const Design& design);

  QWidget* Picture() const { return picture_; }
  QWidget* ProgressBox() const { return progress_; }
  QScrollBar* HScroll() const { return hScroll_; }
  QScrollBar* VScroll() const { return vScroll_; }

  // The image the picture box shows (drawn in place, then shown), and the colour around it.
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }
  void ShowImage();
  void SetBackground(const QColor& colour);

  // The picture back at the container's corner, both bars at 0.
  void ResetScroll();
  // Where the picture is larger than the container.
  struct Overflow {
    bool wider = false;
    bool taller = false;
  };
  Overflow SetPictureSize(const QSize& size);
  // Shows the bars the overflow asks for at their places (twips, in the window; a bar whose place
  // has no size keeps the place it had), with the part that does not fit as their range and the
  // visible share in per cent as their large change; hides the other bars.
  void ShowBars(Overflow overflow, const QRect& hTwips, const QRect& vTwips);
  void HideBars();
  double HScrollRange() const { return hRange_; }
  int VScrollRange() const { return vRange_; }
  // The refresh box at the graticule's top right corner, for the picture at `zoom`.
  void PlaceProgress(double zoom);

 signals:
  // The picture's mouse events, in its pixels.
  void pressed(QPointF at);
  void moved(QPointF at);
  void released();

 private:
  class Box;
  void Scroll(bool horizontal, bool placeBox);

  QWidget* picture_;  // a Box
  QWidget* progress_;
  QScrollBar* hScroll_;
  QScrollBar* vScroll_;
  QImage image_;
  double hRange_ = 0;  // pixels of the picture beyond the container
  int vRange_ = 0;
  double zoom_ = 1;    // of the last PlaceProgress
};

}  // namespace tv
