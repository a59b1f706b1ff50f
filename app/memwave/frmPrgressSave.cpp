/*
 * Puts a bar and a Cancel button in a small fixed-size tool window for an export run elsewhere.
 * Percentages come in through SetProgress; a click on Cancel goes out as cancelRequested and stops
 * or closes nothing here.
 */
#include "memwave/frmPrgressSave.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "core/Twips.h"
#include "text/LoadLanguage.h"

namespace tv {

frmPrgressSave::frmPrgressSave(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowTitleHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("frmPrgressSave"));
  setWindowTitle(QStringLiteral("Progress"));
  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("ProgressBar"));
  bar_->setRange(0, 100);
  bar_->setGeometry(TwipsRect(270, 120, 3975, 345));
  cancel_ = new QPushButton(ByLanguage("取消", "Cancel"), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));
  // A QRect's right() and bottom() are its last inner pixels, so + 1 gives the true edge: the
  // button ends flush with the bar.
  cancel_->setGeometry(bar_->geometry().right() + 1 - 80, bar_->geometry().bottom() + 1 + 8, 80, 24);
  connect(cancel_, &QPushButton::clicked, this, &frmPrgressSave::cancelRequested);
  setFixedSize(TwipsToPx(4485), cancel_->geometry().bottom() + 1 + 8);
  // Centred on the screen, as the export starts.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect s = screen->availableGeometry();
    move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
  }
  SetProgress(0);
}

void frmPrgressSave::SetProgress(int percent) {
  bar_->setValue(percent);
  // repaint() draws at once, so the bar advances even if the caller stays out of the event loop.
  bar_->repaint();
}

int frmPrgressSave::Progress() const { return bar_->value(); }

void frmPrgressSave::closeEvent(QCloseEvent* event) {
  if (saving_) event->ignore();
  else event->accept();
}

}  // namespace tv
