#include "wave/frmWave.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "model/ControllerSettings.h"
#include "core/CaptionFit.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "wave/PictureOutput.h"
#include "wave/WaveViewFunc.h"

namespace tv {

// The screen replica: paints the window's picture and hands its mouse events to the window.
class WavePicture : public QWidget {
 public:
  WavePicture(frmWave* owner, QWidget* parent) : QWidget(parent), owner_(owner) {
    setObjectName(QStringLiteral("WavePic"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.drawImage(0, 0, owner_->Picture());
  }
  void mousePressEvent(QMouseEvent* e) override { owner_->WavePic_MouseDown(e->position().x(), e->position().y()); }
  void mouseMoveEvent(QMouseEvent* e) override { owner_->WavePic_MouseMove(e->position().x(), e->position().y()); }
  void mouseReleaseEvent(QMouseEvent*) override { owner_->WavePic_MouseUp(); }

 private:
  frmWave* owner_;
};

namespace {

constexpr double kTwip = 1.0 / kTwipsPerPixel;
int Px(double twips) { return static_cast<int>(std::lround(twips * kTwip)); }

QToolButton* FlatButton(QWidget* parent, const char* name, const QRect& r) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  b->setGeometry(r);
  return b;
}

template <class T>
T* Named(QWidget* parent, const QString& name, const QRect& r) {
  auto* w = new T(parent);
  w->setObjectName(name);
  w->setGeometry(r);
  return w;
}

// The Refresh button's two looks: a round arrow, or a stop square.
QIcon RefreshIcon(bool stop) {
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  if (stop) {
    p.fillRect(3, 3, 10, 10, QColor(200, 40, 40));
  } else {
    p.setPen(QPen(QColor(30, 120, 200), 2));
    p.drawArc(3, 3, 10, 10, 60 * 16, 300 * 16);
    p.drawLine(11, 2, 12, 6);
  }
  p.end();
  return QIcon(pix);
}

// Checking or unchecking runs the box's click handler, as a click would.
void SetChecked(QAbstractButton* b, bool on) {
  if (b && b->isChecked() != on) b->setChecked(on);
}

// Cursor positions from a picture of w0 × h0 to one of w × h; the 25-pixel margin stays.
void RescaleCursors(WaveCursors& k, double w0, double h0, double w, double h) {
  if (!(w0 > 0 && h0 > 0)) return;
  auto whole = [](double v) { return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0)); };
  for (double* x : {&k.X1, &k.X2, &k.X3, &k.X4}) *x = (*x - 25) / w0 * w + 25;
  k.Y1 = (k.Y1 - 25) / h0 * h + 25;
  k.Y2 = whole((k.Y2 - 25) / h0 * h + 25);
  k.Y3 = (k.Y3 - 25) / h0 * h + 25;
  k.Y4 = whole((k.Y4 - 25) / h0 * h + 25);
}

}  // namespace

frmWave::frmWave(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmWave"));
  resize(Px(9240), Px(8895));

  cmdRefresh_ = FlatButton(this, "cmdRefresh", {0, Px(30), Px(1080), Px(390)});
  SetRefreshLook(false);
  FollowScreenPointer(cmdRefresh_);
  connect(cmdRefresh_, &QToolButton::clicked, this, &frmWave::cmdRefresh_Click);

  auto* frame1 = Named<QGroupBox>(this, QStringLiteral("Frame1"), {0, Px(470), Px(1065), Px(1455)});
  static const char* const kSources[4] = {"CH1", "CH2", "Math", "LA"};
  for (int i = 0; i < 4; ++i) {
    ChkCH_[i] = Named<QCheckBox>(frame1, QStringLiteral("ChkCH(%1)").arg(i), {Px(120), Px(240) + i * Px(240), Px(900), Px(240)});
    ChkCH_[i]->setText(QLatin1String(kSources[i]));
    connect(ChkCH_[i], &QCheckBox::toggled, this, [this, i] { ChkCH_Click(i); });
  }

  auto* display = Named<QGroupBox>(this, QStringLiteral("Frame2(0)"), {0, Px(1980), Px(1065), Px(2175)});
  auto* zoomFrame = Named<QGroupBox>(display, QStringLiteral("Frame6"), {Px(60), Px(210), Px(945), Px(870)});
  ZoomCombo_ = Named<QComboBox>(zoomFrame, QStringLiteral("ZoomCombo"), {Px(60), Px(240), Px(825), Px(300)});
  ZoomCombo_->setEditable(true);
  ZoomCombo_->setInsertPolicy(QComboBox::NoInsert);
  // The box is read when an entry is complete (Enter, leaving the box, a list choice), not per key.
  connect(ZoomCombo_->lineEdit(), &QLineEdit::editingFinished, this, &frmWave::ZoomCombo_Entry);
  connect(ZoomCombo_, &QComboBox::activated, this, &frmWave::ZoomCombo_Entry);
  BestFitChk_ = Named<QCheckBox>(zoomFrame, QStringLiteral("BestFitChk"), {Px(60), Px(570), Px(855), Px(240)});
  BestFitChk_->setChecked(true);
  connect(BestFitChk_, &QCheckBox::toggled, this, &frmWave::BestFitChk_Click);
  OptionColor_[0] = Named<QRadioButton>(display, QStringLiteral("OptionColor(0)"), {Px(90), Px(1140), Px(900), Px(270)});
  OptionColor_[1] = Named<QRadioButton>(display, QStringLiteral("OptionColor(1)"), {Px(90), Px(1440), Px(900), Px(270)});
  OptionColor_[0]->setChecked(true);
  for (QRadioButton* b : OptionColor_)
    connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionColor_Click(); });
  GridCheck_ = Named<QCheckBox>(display, QStringLiteral("GridCheck"), {Px(90), Px(1770), Px(900), Px(270)});
  GridCheck_->setChecked(true);
  connect(GridCheck_, &QCheckBox::toggled, this, &frmWave::GridCheck_Click);

  auto* cursor = Named<QGroupBox>(this, QStringLiteral("Frame2(2)"), {0, Px(4170), Px(1065), Px(945)});
  ChkCursorX_ = Named<QCheckBox>(cursor, QStringLiteral("ChkCursorX"), {Px(90), Px(240), Px(900), Px(270)});
  ChkCursorY_ = Named<QCheckBox>(cursor, QStringLiteral("ChkCursorY"), {Px(90), Px(570), Px(900), Px(270)});
  connect(ChkCursorX_, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);
  connect(ChkCursorY_, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);

  auto* output = Named<QGroupBox>(this, QStringLiteral("Frame2(1)"), {0, Px(5130), Px(1065), Px(1305)});
  cmdExport_ = FlatButton(output, "cmdExport", {Px(60), Px(240), Px(945), Px(330)});
  cmdPrint_ = FlatButton(output, "cmdPrint", {Px(60), Px(600), Px(945), Px(330)});
  cmdPreview_ = FlatButton(output, "cmdPreview", {Px(60), Px(930), Px(945), Px(330)});
  connect(cmdExport_, &QToolButton::clicked, this, &frmWave::cmdExport_Click);
  connect(cmdPrint_, &QToolButton::clicked, this, &frmWave::cmdPrint_Click);
  connect(cmdPreview_, &QToolButton::clicked, this, &frmWave::cmdPreview_Click);

  BackPic_ = Named<QWidget>(this, QStringLiteral("BackPic"), {Px(1530), Px(420), Px(6975), Px(6375)});
  BackPic_->setAutoFillBackground(true);
  QPalette black = BackPic_->palette();
  black.setColor(QPalette::Window, Qt::black);
  BackPic_->setPalette(black);
  WavePic_ = new WavePicture(this, BackPic_);
  WavePic_->setGeometry(Px(330), Px(240), Px(5715), Px(4995));
  picRefreshProgress_ = Named<QWidget>(BackPic_, QStringLiteral("picRefreshProgress"), {0, 0, Px(2025), Px(285)});
  LblRefreshText_ = Named<QLabel>(picRefreshProgress_, QStringLiteral("LblRefreshText"), {2, 1, 80, 17});
  LblRefreshText_->setText(QStringLiteral("Refreshing :"));
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(9.75);
  small.setBold(true);
  LblRefreshText_->setFont(small);
  LblRefreshValue_ = Named<QLabel>(picRefreshProgress_, QStringLiteral("LblRefreshValue"), {84, 0, 50, 19});
  QFont large(QStringLiteral("Arial"));
  large.setPointSizeF(14.25);
  large.setBold(true);
  LblRefreshValue_->setFont(large);
  RefreshBoxLook(this, true);

  HScroll_ = Named<QScrollBar>(this, QStringLiteral("HScroll"), {0, 0, 100, Px(255)});
  HScroll_->setOrientation(Qt::Horizontal);
  VScroll_ = Named<QScrollBar>(this, QStringLiteral("VScroll"), {0, 0, Px(255), 100});
  VScroll_->setOrientation(Qt::Vertical);
  for (QScrollBar* bar : {HScroll_, VScroll_}) {
    bar->setRange(0, 100);
    bar->hide();
    const bool h = bar == HScroll_;
    connect(bar, &QScrollBar::valueChanged, this, [this, h] { Scroll(h, true); });
    connect(bar, &QScrollBar::sliderMoved, this, [this, h] { Scroll(h, false); });
  }

  for (QWidget* area : {static_cast<QWidget*>(BackPic_), static_cast<QWidget*>(HScroll_), static_cast<QWidget*>(VScroll_)}) KeepPlace(area);
  ReserveCaption(ZoomCombo_, ZoomPercentText(kMaxZoom));
  connect(&Timer1_, &ClockTimer::timeout, this, &frmWave::Timer1_Timer);
  // The source boxes follow the logic-analyser flag while the window is open.
  connect(&LinkEvents::Instance(), &LinkEvents::laPresentChanged, this, [this](bool present) {
    if (Item() && ItemWindowOpen(ItemKind::Wave, Slot())) LayoutSourceBoxes(this, present);
  });
  Form_Load();
}

frmWave::~frmWave() { Unload(); }

int frmWave::Slot() const {
  const int slot = ItemTag(const_cast<frmWave*>(this));
  return (slot >= 0 && slot < kWaveSlots) ? slot : -1;
}

WaveItem* frmWave::Item() {
  const int slot = Slot();
  return slot < 0 ? nullptr : &Sheet().WaveItems[static_cast<std::size_t>(slot)];
}

// ---- Life cycle ----------------------------------------------------------------------------

void frmWave::Form_Load() {
  Refreshes().Flags.WaveLoading = false;
  firstTickPending_ = true;
  Timer1_.start(1);
  zoom_ = 1.0;
  {
    const QSignalBlocker block(ZoomCombo_);
    ZoomCombo_->clear();
    for (const char* z : {"50%", "75%", "100%", "125%", "150%", "200%", "250%", "300%", "400%", "500%"})
      ZoomCombo_->addItem(QLatin1String(z));
    ZoomCombo_->setCurrentIndex(4);
  }
  ZoomCombo_Entry();
  cursors_.X1 = 52, cursors_.X2 = 297, cursors_.Y1 = 59, cursors_.Y2 = 259;
  cursors_.X3 = 79, cursors_.X4 = 270, cursors_.Y3 = 162.5, cursors_.Y4 = 254;
  picRefreshProgress_->hide();
  prevWidth_ = WavePic_->width();
  prevHeight_ = WavePic_->height();
}

void frmWave::Timer1_Timer() {
  if (firstTickPending_) FirstTick();
  SourceUpkeep();
}

void frmWave::FirstTick() {
  Timer1_.start(500);
  firstTickPending_ = false;
  const bool modified = Sheet().DataSheetModified;
  if (WaveItem* item = Item()) {
    ItemWindowOpen(ItemKind::Wave, Slot()) = true;
    const bool fetch[4] = {item->FetchCh1, item->FetchCh2, item->FetchMath, item->FetchLa};
    for (int i = 0; i < 4; ++i)
      if (fetch[i]) {
        ChkCH_[i]->setEnabled(true);
        SetChecked(ChkCH_[i], true);
      }
    SetChecked(BestFitChk_, item->BestFit);
    ZoomCombo_->setEnabled(!item->BestFit);
    SetChecked(GridCheck_, item->GridOn);
    SetChecked(OptionColor_[item->ColourDisplay ? 0 : 1], true);
  }
  SetChecked(ChkCursorX_, cursors_.XOn);
  SetChecked(ChkCursorY_, cursors_.YOn);
  Form_Resize();
  Sheet().DataSheetModified = modified;
}

void frmWave::SourceUpkeep() {
  WaveItem* item = Item();
  if (!item) return;
  const ControllerSettingsRecord& cs = ControllerSettings();
  const QString& on = Strings().StateWords[OnWord];
  const QString* words[4] = {&cs.Ch1Display, &cs.Ch2Display, &cs.MathDisplay, &cs.LaDisplay};
  bool* fetch[4] = {&item->FetchCh1, &item->FetchCh2, &item->FetchMath, &item->FetchLa};
  for (int i = 0; i < 4; ++i) {
    if (*words[i] == on) {
      ChkCH_[i]->setEnabled(true);
    } else {
      ChkCH_[i]->setEnabled(false);
      SetChecked(ChkCH_[i], false);
      *fetch[i] = false;
    }
  }
  bool any = false;
  for (QCheckBox* b : ChkCH_) any = any || b->isChecked();
  if (!any)
    for (int i = 0; i < 4; ++i)
      if (ChkCH_[i]->isEnabled()) {
        SetChecked(ChkCH_[i], true);
        *fetch[i] = true;
        break;
      }
  if (item->FetchCh2 && ChkCH_[1]->isEnabled() && !ChkCH_[1]->isChecked()) SetChecked(ChkCH_[1], true);
  if (item->FetchCh1 && ChkCH_[0]->isEnabled() && !ChkCH_[0]->isChecked()) SetChecked(ChkCH_[0], true);
}

void frmWave::closeEvent(QCloseEvent* event) {
  // Refused while a load waits on this or any window: the waiting code still uses its window.
  if (Transfer().TransferRunning || Refreshes().Flags.WaveLoading) {
    event->ignore();
    return;
  }
  Unload();
  event->accept();
}

void frmWave::Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  printJob_.Close();
  if (Item()) ItemWindowOpen(ItemKind::Wave, Slot()) = false;
  // Any Wave window going ends the automatic refresh, wherever it runs.
  Refreshes().Of(RefreshKind::Wave).WindowUnloaded(this);
  Timer1_.stop();
}

// ---- Layout and drawing --------------------------------------------------------------------

// No control of the window takes the refresh key for itself, so the window sees it.
void frmWave::keyPressEvent(QKeyEvent* event) {
  if (IsRefreshKey(*event)) {
    cmdRefresh_Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

void frmWave::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmWave::Form_Resize() {
  WavePic_->move(0, 0);
  {
    const QSignalBlocker bh(HScroll_), bv(VScroll_);
    HScroll_->setValue(0);
    VScroll_->setValue(0);
  }
  // The picture starts right of the left column, however wide its captions made it.
  const int columnRight = RightEdge(this, {"cmdRefresh", "Frame1", "Frame2(0)", "Frame2(1)", "Frame2(2)"});
  const int backLeft = std::max(Px(1100), columnRight + Px(35)), backTop = Px(100);
  const int backW = width() - backLeft, backH = height() - backTop;
  if (backW > 0 && backH > 0) BackPic_->setGeometry(backLeft, backTop, backW, backH);
  const QRect back = BackPic_->geometry();
  WaveItem* item = Item();
  if (!firstTickPending_ && item) {
    if (item->BestFit) {
      HScroll_->hide();
      VScroll_->hide();
      double z = std::min(back.width() / 350.0, back.height() / 250.0);
      if (!(z >= kMinZoom)) z = kMinZoom;
      zoom_ = std::min(z, kMaxZoom);
      ZoomCombo_->setEnabled(false);
      const QSignalBlocker block(ZoomCombo_);
      ZoomCombo_->setEditText(ZoomPercentText(zoom_));
    }
    const QSize size = WavePictureSize(zoom_);
    WavePic_->resize(size);
    if (!item->BestFit) {
      const bool wider = size.width() > back.width(), taller = size.height() > back.height();
      const int barH = Px(255);
      if (wider) {
        HScroll_->setGeometry(back.x() + Px(20), back.y() + back.height() - Px(280),
                              back.width() - (taller ? Px(290) : Px(40)), barH);
        hScrollRange_ = size.width() - back.width();
        HScroll_->setPageStep(static_cast<int>(std::nearbyint(100.0 * back.width() / size.width())));
        HScroll_->setSingleStep(1);
        HScroll_->show();
        HScroll_->raise();
      } else {
        HScroll_->hide();
      }
      if (taller) {
        VScroll_->setGeometry(back.x() + back.width() - Px(280), back.y() + Px(20), barH,
                              back.height() - (wider ? Px(295) : Px(45)));
        vScrollRange_ = static_cast<int>(std::nearbyint(size.height() - back.height()));
        VScroll_->setPageStep(static_cast<int>(std::nearbyint(100.0 * back.height() / size.height())));
        VScroll_->setSingleStep(1);
        VScroll_->show();
        VScroll_->raise();
      } else {
        VScroll_->hide();
      }
    }
  }
  PlaceRefreshProgress(picRefreshProgress_, WavePic_->x(), WavePic_->y(), zoom_);
  // Cursors keep their place on the graticule when the picture changes size.
  const double w = WavePic_->width(), h = WavePic_->height();
  RescaleCursors(cursors_, prevWidth_, prevHeight_, w, h);
  prevHeight_ = static_cast<int>(std::nearbyint(h));
  prevWidth_ = w;
  if (!firstTickPending_) Redraw();
}

void frmWave::Redraw() {
  const WaveItem* item = Item();
  if (!item) return;
  RenderWaveInto(picture_, *item, zoom_, cursors_, CurrentDrawContext(), nullptr, &grid_);
  QPalette p = BackPic_->palette();
  p.setColor(QPalette::Window, item->ColourDisplay ? Qt::black : Qt::white);
  BackPic_->setPalette(p);
  WavePic_->setPalette(p);
  WavePic_->update();
}

void frmWave::ZoomCombo_Entry() {
  zoom_ = ApplyZoomEntry(ZoomCombo_, zoom_);
  Form_Resize();
}

void frmWave::Scroll(bool horizontal, bool placeBox) {
  if (horizontal) WavePic_->move(static_cast<int>(std::nearbyint(ScrollOffset(HScroll_->value(), hScrollRange_))), WavePic_->y());
  else WavePic_->move(WavePic_->x(), static_cast<int>(std::nearbyint(ScrollOffset(VScroll_->value(), vScrollRange_))));
  if (placeBox) PlaceRefreshProgress(picRefreshProgress_, WavePic_->x(), WavePic_->y(), zoom_);
}

// ---- Options -------------------------------------------------------------------------------

void frmWave::BestFitChk_Click() {
  WaveItem* item = Item();
  if (!item) return;
  item->BestFit = BestFitChk_->isChecked();
  ZoomCombo_->setEnabled(!item->BestFit);
  Sheet().DataSheetModified = true;
  if (item->BestFit) Form_Resize();
}

void frmWave::GridCheck_Click() {
  if (WaveItem* item = Item()) {
    item->GridOn = GridCheck_->isChecked();
    Sheet().DataSheetModified = true;
    Form_Resize();
  }
}

void frmWave::OptionColor_Click() {
  WaveItem* item = Item();
  if (!item) return;
  const bool colour = OptionColor_[0]->isChecked();
  if (colour != item->ColourDisplay) RefreshBoxLook(this, colour);
  item->ColourDisplay = colour;
  Sheet().DataSheetModified = true;
  Form_Resize();
}

void frmWave::ChkCursor_Click() {
  cursors_.XOn = ChkCursorX_->isChecked();
  cursors_.YOn = ChkCursorY_->isChecked();
  Form_Resize();
}

void frmWave::ChkCH_Click(int i) {
  WaveItem* item = Item();
  if (!item) return;
  bool* fetch[4] = {&item->FetchCh1, &item->FetchCh2, &item->FetchMath, &item->FetchLa};
  // The sources cannot change while a transfer runs: the box goes back to the flag.
  if (Transfer().TransferRunning) SetChecked(ChkCH_[i], *fetch[i]);
  else *fetch[i] = ChkCH_[i]->isEnabled() && ChkCH_[i]->isChecked();
}

// ---- Cursors -------------------------------------------------------------------------------

void frmWave::WavePic_MouseDown(double x, double y) {
  if (const WaveItem* item = Item()) CursorMouseDown(cursors_, drag_, item->SplitDisplay, zoom_, x, y);
}

void frmWave::WavePic_MouseMove(double x, double y) {
  const WaveItem* item = Item();
  if (!item) return;
  const CursorMoveResult r = CursorMouseMove(cursors_, drag_, item->SplitDisplay, zoom_, x, y);
  if (r.redraw && !firstTickPending_) Redraw();
  MouseControl1().SetCursor(r.pointer);
}

void frmWave::WavePic_MouseUp() { CursorMouseUp(drag_); }

// ---- Refresh -------------------------------------------------------------------------------

void frmWave::SetRefreshLook(bool stop) {
  cmdRefresh_->setIcon(RefreshIcon(stop));
  cmdRefresh_->setProperty("stopLook", stop);
}

void frmWave::SetRefreshEnabled(bool enabled) { cmdRefresh_->setEnabled(enabled); }

// A press loads once or starts the automatic refresh, which loads, waits the refresh interval
// from the end of that load on the cycle's timer, and loads again until one of its stops.
void frmWave::cmdRefresh_Click() {
  if (Slot() < 0) return;
  Refreshes().Of(RefreshKind::Wave).Press(this);
}

void frmWave::LoadData() {
  WaveItem* item = Item();
  if (!item || !(item->FetchCh1 || item->FetchCh2 || item->FetchMath || item->FetchLa)) return;
  const int slot = Slot();
  picRefreshProgress_->show();
  Transfer().WaveProgress = 1;
  ShowWaveProgress(this, 1);
  QPointer<frmWave> self(this);
  const TransferStatus status = RunTransfer(TransferKind::WaveformRead, slot).status();
  if (!self) return;
  picRefreshProgress_->hide();
  // Only a read that succeeded holds new data; a failed one left the item as it was.
  if (status == TransferStatus::Succeeded) {
    WaveItem& read = Sheet().WaveItems[static_cast<std::size_t>(slot)];
    read.HasData = true;
    read.ReadEModel = Link().EModel;
    Sheet().DataSheetModified = true;
  }
  SetMousePointer(cmdRefresh_, MouseControl1().Cursor());
  Form_Resize();
}

// ---- Output --------------------------------------------------------------------------------

void frmWave::cmdExport_Click() { ExportBitmap(picture_); }

void frmWave::PrintOrPreview(bool preview) {
  const WaveItem* item = Item();
  if (!item) return;
  // The page shows the 700 × 500 picture (zoom 2) with the cursors at their places on it; the
  // window's own zoom and cursors come back afterwards.
  const double oldZoom = zoom_;
  const WaveCursors saved = cursors_;
  const QSize page = WavePictureSize(2);
  RescaleCursors(cursors_, prevWidth_, prevHeight_, page.width(), page.height());
  zoom_ = 2;
  QImage picture(page, QImage::Format_RGB32);
  picture.fill(Qt::black);
  if (!firstTickPending_) picture = RenderWave(*item, zoom_, cursors_, CurrentDrawContext());
  cursors_ = saved;
  zoom_ = oldZoom;
  if (preview) printJob_.Preview(picture);
  else printJob_.Print(picture);
  Form_Resize();
}

void frmWave::cmdPrint_Click() { PrintOrPreview(false); }
void frmWave::cmdPreview_Click() { PrintOrPreview(true); }

void InstallWaveWindows() {
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::Wave)] = [] { return new frmWave; };
}

}  // namespace tv
