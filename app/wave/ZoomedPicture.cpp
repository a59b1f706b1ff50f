/*
 * Shows a picture that can be larger than its container and scrolls it by moving the box that
 * paints it. SetPictureSize reports which directions overflow, ShowBars turns that into pixel
 * ranges, and a bar's value then goes through Scroll to a new box position. Both size steps
 * measure against the container as it stands, so its geometry has to be set before them. The bars
 * are children of the window, so their places are in window coordinates.
 */
#include "wave/ZoomedPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>

#include "core/CaptionFit.h"
#include "core/Twips.h"

namespace tv {

// The picture box: paints the image over its background and hands its mouse events on.
class ZoomedPicture::Box : public QWidget {
 public:
  explicit Box(ZoomedPicture* owner) : QWidget(owner), owner_(owner) {
    setMouseTracking(true);
    // Qt no longer clears the box before a paint, so paintEvent has to cover every pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QImage& image = owner_->Image();
    // An image smaller than the box in either direction leaves a strip that would otherwise keep
    // stale pixels.
    if (image.width() < width() || image.height() < height()) p.fillRect(rect(), palette().color(QPalette::Window));
    p.drawImage(0, 0, image);
  }
  void mousePressEvent(QMouseEvent* e) override { emit owner_->pressed(e->position()); }
  void mouseMoveEvent(QMouseEvent* e) override { emit owner_->moved(e->position()); }
  void mouseReleaseEvent(QMouseEvent*) override { emit owner_->released(); }

 private:
  ZoomedPicture* owner_;
};

namespace {

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int Whole(double v) { return static_cast<int>(std::nearbyint(v)); }

}  // namespace

ZoomedPicture::ZoomedPicture(QWidget* window, const QString& pictureName, const Design& design) : QWidget(window) {
  setObjectName(QStringLiteral("BackPic"));
  setGeometry(TwipsRect(design.back));
  setAutoFillBackground(true);
  picture_ = new Box(this);
  picture_->setObjectName(pictureName);
  picture_->setGeometry(TwipsRect(design.picture));
  progress_ = new QWidget(this);
  progress_->setObjectName(QStringLiteral("picRefreshProgress"));
  progress_->setGeometry(TwipsRect(0, 0, 2025, 285));
  // Has to follow the creation of picture_, whose palette it also sets.
  SetBackground(Qt::black);
  hScroll_ = new QScrollBar(Qt::Horizontal, window);
  hScroll_->setObjectName(QStringLiteral("HScroll"));
  hScroll_->setGeometry(TwipsRect(design.hScroll));
  vScroll_ = new QScrollBar(Qt::Vertical, window);
  vScroll_->setObjectName(QStringLiteral("VScroll"));
  vScroll_->setGeometry(TwipsRect(design.vScroll));
  // The window places these from its own size; fitting its captions leaves them alone.
  for (QWidget* area : {static_cast<QWidget*>(this), static_cast<QWidget*>(hScroll_), static_cast<QWidget*>(vScroll_)})
    KeepPlace(area);
  for (QScrollBar* bar : {hScroll_, vScroll_}) {
    bar->setRange(0, 100);
    bar->hide();
    const bool h = bar == hScroll_;
    connect(bar, &QScrollBar::valueChanged, this, [this, h] { Scroll(h, true); });
    connect(bar, &QScrollBar::sliderMoved, this, [this, h] { Scroll(h, false); });
  }
}

void ZoomedPicture::SetImage(const QImage& image) {
  image_ = image;
  ShowImage();
}

void ZoomedPicture::ShowImage() { picture_->update(); }

void ZoomedPicture::SetBackground(const QColor& colour) {
  QPalette p = palette();
  // Callers may set the colour at every redraw; an unchanged one costs no palette update.
  if (p.color(QPalette::Window) == colour) return;
  p.setColor(QPalette::Window, colour);
  setPalette(p);
  picture_->setPalette(p);
}

void ZoomedPicture::ResetScroll() {
  // The box is moved explicitly because a bar already at 0 emits no valueChanged, so Scroll would
  // not run.
  picture_->move(0, picture_->y());
  hScroll_->setValue(0);
  picture_->move(picture_->x(), 0);
  vScroll_->setValue(0);
}

ZoomedPicture::Overflow ZoomedPicture::SetPictureSize(const QSize& size) {
  picture_->resize(size);
  return {size.width() > width(), size.height() > height()};
}

void ZoomedPicture::ShowBars(Overflow overflow, const QRect& hTwips, const QRect& vTwips) {
  auto place = [](QScrollBar* bar, const QRect& twips) {
    if (twips.width() > 0 && twips.height() > 0) bar->setGeometry(TwipsRect(twips));
  };
  const QSize size = picture_->size();
  if (overflow.wider) {
    place(hScroll_, hTwips);
    // A 400-pixel container with a 1000-pixel picture gives a range of 600 and a page step of 40.
    hRange_ = size.width() - width();
    hScroll_->setPageStep(Whole(100.0 * width() / size.width()));
    hScroll_->setSingleStep(1);
  }
  if (overflow.taller) {
    place(vScroll_, vTwips);
    vRange_ = size.height() - height();
    vScroll_->setPageStep(Whole(100.0 * height() / size.height()));
    vScroll_->setSingleStep(1);
  }
  hScroll_->setVisible(overflow.wider);
  vScroll_->setVisible(overflow.taller);
  // The bars lie over the container, their sibling, and must stay above it to be seen.
  if (overflow.wider) hScroll_->raise();
  if (overflow.taller) vScroll_->raise();
}

void ZoomedPicture::HideBars() {
  hScroll_->hide();
  vScroll_->hide();
}

void ZoomedPicture::PlaceProgress(double zoom) {
  zoom_ = zoom;
  // With the picture at x 0, zoom 2 and a box 135 pixels wide, left is 25 + 600 - 135 + 7 = 497.
  const double left = picture_->x() + 25 + 300 * zoom - progress_->width() + 7;
  const double top = picture_->y() + 25 - progress_->height() - 1;
  progress_->move(Whole(left), Whole(top));
  progress_->update();
}

void ZoomedPicture::Scroll(bool horizontal, bool placeBox) {
  // A range of 600 with the bar at 50 puts the picture at x -300.
  if (horizontal) picture_->move(Whole(-hScroll_->value() * hRange_ / 100), picture_->y());
  else picture_->move(picture_->x(), Whole(-vScroll_->value() * double(vRange_) / 100));
  // The refresh box is placed from the picture's position, so it has to follow the move.
  if (placeBox) PlaceProgress(zoom_);
}

}  // namespace tv
