#include "frame/frmAbout.h"

#include "frame/ToolbarPictures.h"
#include "frame/UiService.h"
#include "text/StringRES.h"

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
  grid->addWidget(picture, 0, 0, 3, 1, Qt::AlignTop);
  lblTitle = new QLabel(QStringLiteral("Tellovance for VQ 4400E Series"), this);
  lblTitle->setObjectName(QStringLiteral("lblTitle"));
  QFont big = lblTitle->font();
  big.setPointSizeF(big.pointSizeF() * 1.4);
  big.setBold(true);
  lblTitle->setFont(big);
  lblVersion = new QLabel(QStringLiteral("Version ") + kProgramVersion, this);
  lblVersion->setObjectName(QStringLiteral("lblVersion"));
  lblDescription = new QLabel(this);
  lblDescription->setObjectName(QStringLiteral("lblDescription"));
  lblDescription->setWordWrap(true);
  lblDescription->setText(QStringLiteral(
      "Copyright (C) Vexal Technologies,Inc. All rights reserved. Visit the Vexal Technologies web site "
      "for tips, news and our other products."));
  lblDisclaimer = new QLabel(this);
  lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
  lblDisclaimer->setWordWrap(true);
  lblDisclaimer->setText(QStringLiteral(
      "Warning:  This program is protected by copyright law. Unauthorized copying or distribution of it, "
      "or of any part of it, is not permitted. "));
  grid->addWidget(lblTitle, 0, 1);
  grid->addWidget(lblVersion, 1, 1);
  grid->addWidget(lblDescription, 2, 1);
  grid->addWidget(lblDisclaimer, 3, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setDefault(true);
  cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
  cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdSysInfo);
  grid->addLayout(buttons, 4, 0, 1, 2);
  connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cmdSysInfo, &QPushButton::clicked, this, &frmAbout::cmdSysInfo_Click);
  // The box sees its keys before its controls (F2).
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  setFixedWidth(460);
}

void frmAbout::cmdSysInfo_Click() {
  // There is no system-information program on this platform.
  ShowMessage(Strings().MessageTexts[6], QString(), MsgButtons::Ok, MsgIcon::Information);
}

bool frmAbout::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F2) {
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QDialog::eventFilter(watched, e);
}

void frmAbout::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_F2) {
    // The engineering version, in Chinese whatever the language.
    ShowMessage(QStringLiteral("当前工程模式版本号为：") + kProgramVersion + QStringLiteral(".00") + QStringLiteral(".00"),
                QString(), MsgButtons::Ok, MsgIcon::None);
    return;
  }
  QDialog::keyPressEvent(e);  // Esc closes (cmdOK is the cancel button too)
}

}  // namespace tv
