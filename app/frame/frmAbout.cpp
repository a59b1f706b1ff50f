/*
 * Builds the whole About box in the constructor, then reacts to its two buttons and to F2. The
 * dialog filters the events of its child widgets, so F2 pressed on a focused button goes from
 * eventFilter to keyPressEvent, while other events take their normal way. The texts are loaded
 * last, once the child widgets exist.
 */
#include "frame/frmAbout.h"

#include "frame/FrameWidgets.h"
#include "frame/ToolbarPictures.h"
#include "core/UiService.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "text/WindowTexts.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace tv {

frmAbout::frmAbout(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About Tellovance"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  auto* grid = new QGridLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("picIcon"));
  picture->setPixmap(ProductPicture(96, 72));
  // Spans the three text rows; the top alignment holds the picture in place when the wrapped
  // notice makes them taller.
  grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  lblTitle = ProductTitle(this, QStringLiteral("lblTitle"), 1.4);
  // TV_PROGRAM_VERSION must be a string literal, as it is joined to the text at compile time.
  lblVersion = new QLabel(QStringLiteral("Version " TV_PROGRAM_VERSION), this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDescription = new QLabel(this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  lblDescription->setText(QStringLiteral(
      "Copyright (C) Vexal Technologies,Inc. All rights reserved. Visit the Vexal Technologies web site "
      "for tips, news and our other products."));
  grid->addWidget(lblTitle, 0, 1);
  grid->addWidget(lblVersion, 1, 1);
  grid->addWidget(lblDescription, 2, 1);
  // ButtonRow sets cmdOK and cmdSysInfo, which are null until then, so the connects must follow
  // it.
  grid->addLayout(ButtonRow(this, cmdOK, QStringLiteral("cmdOK"), QStringLiteral("OK"), cmdSysInfo,
                            QStringLiteral("cmdSysInfo"), QStringLiteral("&System Info...")),
                  4, 0, 1, 2);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
  // The box sees its keys before its controls (F2).
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  setFixedWidth(460);
  LoadAboutTexts(this, Language());
}

void frmAbout::cmdSysInfo_Click() {
  // There is no system-information program on this platform.
  ShowMessage(Strings().MessageTexts[6], QString(), MsgButtons::Ok, MsgIcon::Information);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
  // Returning true ends the key here; passed on, an F2 the child ignores would climb to the dialog
  // and show the message twice.
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
  // Reached directly when the dialog itself has the focus, otherwise through eventFilter.
  if (e->key() == Qt::Key_F2) {
    // The engineering version, in Chinese whatever the language.
    ShowMessage(QStringLiteral("当前工程模式版本号为：" TV_PROGRAM_VERSION ".00" ".00"),
                QString(), MsgButtons::Ok, MsgIcon::None);
    return;
  }
  QDialog::keyPressEvent(e);  // Esc closes (cmdOK is the cancel button too)
}

}  // namespace tv
