#include "frame/frmSplash.h"

#include "core/ProgramClock.h"
#include "frame/FontWarmUp.h"
#include "frame/FrameWidgets.h"
#include "frame/ToolbarPictures.h"
#include "text/LoadLanguage.h"
#include "text/WindowTexts.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tv {

frmSplash::frmSplash(QWidget* parent)
    // Not kept above other windows: a message box of the automatic connection, shown while the
    // splash is up, must not be hidden behind it.
    : QFrame(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  // A fixed border without title-bar buttons.
  setFrameStyle(QFrame::Box | QFrame::Raised);
  setLineWidth(2);
  auto* layout = new QHBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("imgLogo"));
  picture->setPixmap(ProductPicture(200, 150));
  layout->addWidget(picture);
  auto* texts = new QVBoxLayout;
  lblProductName = ProductTitle(this, QStringLiteral("lblProductName"), 1.8);
  lblVersion = new QLabel(QStringLiteral("Version " TV_PROGRAM_VERSION), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblWarning = new QLabel(QStringLiteral("Copyright (C) Vexal Technologies,Inc. All rights reserved."), this);
  lblWarning->setObjectName(QStringLiteral("lblWarning"));
  texts->addStretch();
  texts->addWidget(lblProductName);
  texts->addWidget(lblVersion, 0, Qt::AlignRight);
  texts->addStretch();
  texts->addWidget(lblWarning);
  layout->addLayout(texts);
  LoadSplashTexts(this, Language());
  WaitFontWarmUp();  // the first text laid out in the program is measured just below
  adjustSize();
  // Centred on the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  }
}

void frmSplash::paintEvent(QPaintEvent* e) {
  painted_ = true;
  QFrame::paintEvent(e);
}

void frmSplash::ShowNow() {
  show();
  if (!painted_) repaint();  // one drawing is enough
}

}  // namespace tv
