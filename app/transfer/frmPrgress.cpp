/*
 * Shows one transfer run as a small fixed-size window and remembers where it stood. The
 * constructor connects the runner's signals before loading the stored position, so progress
 * signals then move the bar and the end signal takes the window away. The end of the run and a
 * permitted close both pass through Form_Unload, where unloaded_ lets the position be saved once.
 */
#include "transfer/frmPrgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QProgressBar>
#include <QScreen>
#include <cmath>

#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/ScreenPlace.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "transfer/TransferRun.h"
#include "transfer/TransferRunner.h"

namespace tv {
namespace {

const QString kSection = QStringLiteral("Settings_VQ4400E");
const QString kLeftKey = QStringLiteral("ProgressLeft");
const QString kTopKey = QStringLiteral("ProgressTop");

}  // namespace

ProgressPosition ProgressPlacement(const QString& leftText, const QString& topText, int screenWidth,
                                   int screenHeight) {
  ProgressPosition p;
  bool ok = false;
  const double left = leftText.trimmed().toDouble(&ok);
  // "nan" and "inf" parse as numbers, so isfinite turns them away before the cast. A left of
  // -4515, one window width off the screen, is kept; -4516 gives 400.
  p.left = ok && std::isfinite(left) && left <= screenWidth && left >= -kProgressWidthTwips
               ? static_cast<int>(std::nearbyint(left))
               : 400;
  const double top = topText.trimmed().toDouble(&ok);
  const double rounded = ok ? std::nearbyint(top) : 0;
  // The 16-bit test comes before the screen test: 40000 becomes 0 here and stays 0, while 20000 on
  // a screen 15360 twips high passes and becomes 600 on the next line.
  p.top = ok && rounded >= -32768 && rounded <= 32767 ? static_cast<int>(rounded) : 0;
  if (p.top > screenHeight || p.top < -kProgressHeightTwips) p.top = 600;
  return p;
}

frmPrgress::frmPrgress(QWidget* owner, TransferRunner& runner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      runner_(&runner) {
  setObjectName(QStringLiteral("frmPrgress"));
  setWindowTitle(QStringLiteral("Progress"));
  setFixedSize(TwipsToPx(kProgressWidthTwips), TwipsToPx(kProgressHeightTwips));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(TwipsRect(240, 150, 3975, 345));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  connect(&runner, &TransferRunner::progress, this, [this](float bar, int) {
    ShowBar(bar);
    // Paints without waiting for the event loop, which a blocking pause or bulk read of the run
    // can hold up.
    ProgressBar1->repaint();
  });
  connect(&runner, &TransferRunner::stateChanged, this, [this](TransferRunner::State state) {
    if (state == TransferRunner::State::Finishing) repaint();
  });
  connect(&runner, &TransferRunner::finished, this, &frmPrgress::RunFinished);
  // Comes last because placing needs the fixed size and ShowBar needs the bar.
  Form_Load();
}

void frmPrgress::ShowBar(float value) { ProgressBar1->setValue(static_cast<int>(std::nearbyint(value))); }

void frmPrgress::Form_Load() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
  const ProgressPosition p =
      ProgressPlacement(GetSetting(kSection, kLeftKey, QStringLiteral("500")),
                        GetSetting(kSection, kTopKey, QStringLiteral("800")),
                        PxToTwips(size.width()), PxToTwips(size.height()));
  // The rules above still let the window hang off an edge: it always comes whole onto the screen.
  move(PlaceOnScreen(QRect(QPoint(TwipsToPx(p.left), TwipsToPx(p.top)), this->size()), *this).topLeft());
  repaint();
  ShowBar(runner_ ? runner_->BarValue() : 0);
}

// hide() sends no close event, so the unload has to be called here; deleteLater lets the signal
// that led here return first.
void frmPrgress::RunFinished() {
  Form_Unload();
  hide();
  deleteLater();
}

void frmPrgress::closeEvent(QCloseEvent* event) {
  // Whatever asks for the close, the run finishes first.
  if (Transfer().TransferRunning && !unloaded_) {
    event->ignore();
    return;
  }
  event->accept();
  Form_Unload();
  deleteLater();
}

void frmPrgress::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  MouseControl1().SetCursor(0);  // the screen pointer back to the default
  // Stored in twips, the unit ProgressPlacement reads back.
  SaveSetting(kSection, kLeftKey, QString::number(PxToTwips(x())));
  SaveSetting(kSection, kTopKey, QString::number(PxToTwips(y())));
}

}  // namespace tv
