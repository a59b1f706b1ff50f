#include "panel/frmV_Panel.h"

#include "core/CaptionFit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

#include "core/DialogRunner.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "wave/PictureOutput.h"

namespace tv {

// The picture box: shows the window's persistent image whole, at its top left corner.
class MirrorView : public QWidget {
 public:
  MirrorView(const QImage& image, QWidget* parent) : QWidget(parent), image_(image) {
    setObjectName(QStringLiteral("PanelWavePic"));
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.drawImage(0, 0, image_);
  }

 private:
  const QImage& image_;
};

namespace {

constexpr int kDrawDelayMs = 10;  // tDrawBmp: the mirror starts once the window is on the screen

// Message table entries the mirror shows.
constexpr int kTitleRead = 21;   // "USB Read Message"
constexpr int kReadTimeOut = 22;  // "Read USB time out!"

struct ZoomLayout {
  int width, height;  // window, twips
  KeyPadPlacement keys;
  int pictureWidth, pictureHeight;
};

const ZoomLayout kLayouts[2] = {
    {11530, 5230,
     {{5880, 960}, {6720, 0}, {9840, 480}, {5880, 1680}, {8280, 1680}, {9840, 1680}, {5160, 840}, 5250,
      {1590, 2160, 2790, 3420, 4080}},
     4855, 3563},
    {14175, 8745,
     {{10080, 240}, {10920, 120}, {8040, 120}, {11160, 2040}, {10920, 5040}, {12480, 5040}, {10080, 960},
      10200, {2280, 3450, 4620, 5790, 6960}},
     9660, 7100},
};

QString IncompleteImageText(std::int32_t count) {
  return Language() == 0
             ? QStringLiteral("示波器的屏幕图像不完整（%1 字节，应为 74880 字节），保留上一幅画面。").arg(count)
             : QStringLiteral("The instrument's screen image came incomplete (%1 bytes instead of 74880); "
                              "the last picture is kept.")
                   .arg(count);
}

QToolButton* FlatButton(const char* name, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

QGroupBox* ButtonFrame(const char* name, QWidget* parent, std::initializer_list<QToolButton*> buttons) {
  auto* box = new QGroupBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(2, 2, 2, 2);
  row->setSpacing(1);
  for (QToolButton* b : buttons) {
    b->setParent(box);
    row->addWidget(b);
  }
  return box;
}

}  // namespace

frmV_Panel::frmV_Panel(QWidget* parent)
    : KeyPadWindow("frmV_Panel", parent), lcdBytes_(std::make_unique<LcdFrame>()) {
  setFocusPolicy(Qt::StrongFocus);
  // The top frame with the mirror's buttons, above the picture.
  auto* top = new QWidget(this);
  top->setObjectName(QStringLiteral("Frame1"));
  auto* topRow = new QHBoxLayout(top);
  topRow->setContentsMargins(0, 0, 0, 0);
  topRow->setSpacing(2);
  cmdRun = FlatButton("cmdRun", this);
  cmdStop = FlatButton("cmdStop", this);
  QToolButton* cmdExport = FlatButton("cmdExport", this);
  QToolButton* cmdPrint = FlatButton("cmdPrint", this);
  QToolButton* cmdPreview = FlatButton("cmdPreview", this);
  cmdZoom = FlatButton("cmdZoom", this);
  topRow->addWidget(ButtonFrame("Frame3", top, {cmdRun, cmdStop}));
  topRow->addWidget(ButtonFrame("Frame2", top, {cmdExport, cmdPrint, cmdPreview}));
  topRow->addWidget(ButtonFrame("Display", top, {cmdZoom}));
  top->setGeometry(TwipsToPx(120), 0, TwipsToPx(5000), TwipsToPx(900));
  connect(cmdRun, &QToolButton::clicked, this, &frmV_Panel::cmdRun_Click);
  connect(cmdStop, &QToolButton::clicked, this, &frmV_Panel::cmdStop_Click);
  connect(cmdZoom, &QToolButton::clicked, this, &frmV_Panel::cmdZoom_Click);
  connect(cmdExport, &QToolButton::clicked, this, &frmV_Panel::cmdExport_Click);
  connect(cmdPrint, &QToolButton::clicked, this, &frmV_Panel::cmdPrint_Click);
  connect(cmdPreview, &QToolButton::clicked, this, &frmV_Panel::cmdPreview_Click);

  PanelWavePic = new MirrorView(picture_, this);
  PanelWavePic->move(TwipsToPx(240), TwipsToPx(960));

  tDrawBmp.setSingleShot(true);
  tDrawBmp.setInterval(kDrawDelayMs);
  connect(&tDrawBmp, &ClockTimer::timeout, this, [this] {
    cmdRun->setEnabled(!Panels().MirrorRunning);
    cmdStop->setEnabled(Panels().MirrorRunning);
    AskNextFrame();
  });
  connect(&LinkEvents::Instance(), &LinkEvents::connectionChanged, this, &frmV_Panel::LinkChanged);

  // Load.
  zoomOn_ = 0;
  Repaint();  // InitResource: black until the first image has been read
  LayOut();
  Panels().MirrorOpen = true;
  Panels().MirrorRunning = true;
  SetLaKey(Link().LaPresent);
  Panels().VirtualPanelOpen = true;
  LoadPanelTexts(this, Language());
}

frmV_Panel::~frmV_Panel() { UnloadOnce(); }

void frmV_Panel::showEvent(QShowEvent* e) {
  KeyPadWindow::showEvent(e);
  if (!shownOnce_ && !Unloaded()) {
    shownOnce_ = true;
    tDrawBmp.start();
  }
}

void frmV_Panel::keyPressEvent(QKeyEvent* e) {
  // Esc closes the window only while the window itself, not one of its controls, has the focus.
  if (e->key() == Qt::Key_Escape) {
    QWidget* f = focusWidget();
    if (!f || f == this) reject();
    else e->ignore();
    return;
  }
  KeyPadWindow::keyPressEvent(e);
}

void frmV_Panel::LayOut() {
  const ZoomLayout& l = kLayouts[zoomOn_ ? 1 : 0];
  setFixedSize(TwipsToPx(l.width), TwipsToPx(l.height));
  PlaceKeyPad(l.keys);
  PanelWavePic->setFixedSize(TwipsToPx(l.pictureWidth), TwipsToPx(l.pictureHeight));
  FitCaptions(this);
}

void frmV_Panel::Repaint() {
  PaintLcdFrameInto(*lcdBytes_, colourModel_, zoomOn_, picture_);
  PanelWavePic->update();
}

void frmV_Panel::AskNextFrame() {
  if (nextAsked_ || reading_ || !Panels().MirrorOpen || !Panels().MirrorRunning) return;
  nextAsked_ = true;
  // From the event loop: the keys pressed during this frame are queued before the next one.
  QTimer::singleShot(0, this, [this] {
    QueueJob(this, [this] {
      nextAsked_ = false;
      DrawBulkWave();
    });
  });
}

void frmV_Panel::DrawBulkWave() {
  if (reading_ || Unloaded() || !Panels().MirrorOpen || !Panels().MirrorRunning) return;
  if (!Link().Connected) {
    reject();  // the link went down between frames
    return;
  }
  QPointer<frmV_Panel> self(this);
  reading_ = true;
  // The colour question first: the image read then runs with the tolerance cleared, so no
  // earlier query hides a failed read.
  const int boxesBefore = MessagesShown();
  const bool colour = IsColorModel();
  if (!self) return;
  Link().ReadTolerance = false;
  QByteArray scratch(kLcdBufferSize, '\0');  // local: a window closed meanwhile owns nothing the link writes
  const LcdImageRead read = ReadLcdImage(scratch, true);
  if (!self) return;
  auto incoming = std::make_unique<LcdFrame>();
  const FrameOutcome outcome = TakeLcdFrame(read, reinterpret_cast<const std::uint8_t*>(scratch.constData()),
                                            static_cast<std::size_t>(scratch.size()), *incoming);
  const bool wanted = outcome == FrameOutcome::Whole;
  reading_ = false;
  if (Unloaded()) return;
  if (!Link().Connected) {
    reject();  // after this frame, as the link went down during it
    return;
  }
  if (wanted && Panels().MirrorRunning && Panels().MirrorOpen) {
    // From here to the end of the paint no events run: nothing meets a half-painted frame.
    *lcdBytes_ = *incoming;
    colourModel_ = colour;
    Repaint();
    ++framesPainted_;
    failureShown_ = false;
  } else if (outcome != FrameOutcome::Whole) {
    ReportFailure(outcome, read.count, MessagesShown() != boxesBefore);
    if (!self || Unloaded()) return;
  }
  AskNextFrame();
}

void frmV_Panel::ReportFailure(FrameOutcome outcome, std::int32_t count, bool told) {
  // Once for each run of failed frames; the link has already reported a failed read, and a colour
  // question that went unanswered has told of its frame.
  if (failureShown_ || outcome == FrameOutcome::Failed) return;
  failureShown_ = true;
  if (told) return;
  const QString title = Strings().MessageTexts[kTitleRead];
  if (outcome == FrameOutcome::TimedOut)
    ShowMessage(Strings().MessageTexts[kReadTimeOut], title, MsgButtons::Ok, MsgIcon::Exclamation);
  else
    ShowMessage(IncompleteImageText(count), title, MsgButtons::Ok, MsgIcon::Exclamation);
}

void frmV_Panel::SendKey(const QString& command, bool repeat) {
  // Every key here tolerates a failed read after it. A running mirror's next frame waits behind it.
  QueueKey(command, repeat, true);
}

void frmV_Panel::LinkChanged(bool connected) {
  // Lost while stopped (or between frames): the window closes; a frame under way closes it at its end.
  if (!connected && !reading_ && !Unloaded()) reject();
}

void frmV_Panel::cmdRun_Click() {
  Panels().MirrorRunning = true;
  cmdRun->setEnabled(false);
  cmdStop->setEnabled(true);
  AskNextFrame();
}

void frmV_Panel::cmdStop_Click() {
  Panels().MirrorRunning = false;
  cmdRun->setEnabled(true);
  cmdStop->setEnabled(false);
}

void frmV_Panel::cmdZoom_Click() {
  zoomOn_ = zoomOn_ ? 0 : 1;
  LayOut();
  Repaint();  // the last frame at the new size, running or stopped
}

void frmV_Panel::cmdExport_Click() { ExportBitmap(picture_); }

// The frame shown when the button was clicked goes on the page.
void frmV_Panel::cmdPrint_Click() { printJob_.Print(picture_); }
void frmV_Panel::cmdPreview_Click() { printJob_.Preview(picture_); }

void frmV_Panel::Unload() {
  printJob_.Close();
  Panels().MirrorRunning = false;
  Panels().MirrorOpen = false;
  tDrawBmp.stop();
  KeyPadWindow::Unload();
  Panels().VirtualPanelOpen = false;
}

}  // namespace tv
