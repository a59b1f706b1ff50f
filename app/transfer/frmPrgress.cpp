#include "transfer/frmPrgress.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <cmath>

#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/ProgramClock.h"
#include "core/ScreenPlace.h"
#include "core/SettingsStore.h"
#include "core/Twips.h"
#include "link/VQ4400Cmd.h"
#include "link/VQ4400Commands.h"
#include "transfer/TransferRunner.h"

namespace tv {
namespace {

const QString kSection = QStringLiteral("Settings_VQ4400E");
const QString kLeftKey = QStringLiteral("ProgressLeft");
const QString kTopKey = QStringLiteral("ProgressTop");
constexpr int kFinishPauseMs = 200;
// The ticker's design interval is 1 ms; on this platform that really fires every millisecond and
// races the bar, so it ticks at the display's pace instead.
constexpr int kTickerMs = 16;


}  // namespace

ProgressPosition ProgressPlacement(const QString& leftText, const QString& topText, int screenWidth,
                                   int screenHeight) {
  ProgressPosition p;
  bool ok = false;
  const double left = leftText.trimmed().toDouble(&ok);
  p.left = ok && std::isfinite(left) && left <= screenWidth && left >= -kProgressWidthTwips
               ? static_cast<int>(std::nearbyint(left))
               : 400;
  const double top = topText.trimmed().toDouble(&ok);
  const double rounded = ok ? std::nearbyint(top) : 0;
  p.top = ok && rounded >= -32768 && rounded <= 32767 ? static_cast<int>(rounded) : 0;
  if (p.top > screenHeight || p.top < -kProgressHeightTwips) p.top = 600;
  return p;
}

frmPrgress::frmPrgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmPrgress"));
  setWindowTitle(QStringLiteral("Progress"));
  setFixedSize(TwipsToPx(kProgressWidthTwips), TwipsToPx(kProgressHeightTwips));
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1->setGeometry(TwipsToPx(240), TwipsToPx(150), TwipsToPx(3975), TwipsToPx(345));
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  Timer1.setObjectName(QStringLiteral("Timer1"));
  Timer1.setSingleShot(true);
  Timer1.setInterval(0);  // its 100 ms run on the program clock before it is started (Arm)
  Timer2.setObjectName(QStringLiteral("Timer2"));
  Timer2.setInterval(kTickerMs);
  connect(&Timer1, &QTimer::timeout, this, &frmPrgress::Timer1_Timer);
  connect(&Timer2, &QTimer::timeout, this, &frmPrgress::Timer2_Timer);
  Form_Load();
}

void frmPrgress::SetBarValue(double value) {
  const float v = static_cast<float>(value);
  if (!(v >= 0 && v <= 100)) return;
  bar_ = v;
  ProgressBar1->setValue(static_cast<int>(std::nearbyint(v)));
}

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
  Timer2.stop();
  Timer2.setInterval(kTickerMs);
  SetBarValue(0);
  Transfer().TransferRunning = true;
}

void frmPrgress::Arm() {
  // Timer1's 100 ms pass on the program clock while events are processed.
  const QPointer<frmPrgress> self(this);
  Clock().WaitEvents(100);
  if (self) Timer1.start();
}

void frmPrgress::Timer1_Timer() {
  Timer1.stop();
  TransferState& t = Transfer();
  const bool wasConnected = Link().Connected;
  QString status;
  bool ok = QueryReply(QString::fromLatin1(cmd::kTriggerStatusQuery), status);
  if (!ok) {
    ok = ReportNoReply(QString::fromLatin1(cmd::kTriggerStatusQuery));
  } else {
    ok = RunTransferOperation(t.TransferOp);
  }
  if (ok && wasConnected && !Link().Connected) ok = ReportTransferFailure(LinkLostText());
  if (t.TransferOp == static_cast<int>(TransferKind::WaveformRead)) HideWaveProgressBox(t.TransferItemIndex);
  status_ = ok ? TransferStatus::Succeeded : TransferStatus::Failed;
  repaint();
  Clock().Sleep(kFinishPauseMs);
  Finish();
}

void frmPrgress::Timer2_Timer() { TransferTick(); }

void frmPrgress::Finish() {
  Timer2.stop();
  Transfer().TransferDone = true;
  Transfer().TransferRunning = false;
  Form_Unload();
  hide();
  deleteLater();
  emit finished();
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
  SaveSetting(kSection, kLeftKey, QString::number(PxToTwips(x())));
  SaveSetting(kSection, kTopKey, QString::number(PxToTwips(y())));
}

}  // namespace tv
