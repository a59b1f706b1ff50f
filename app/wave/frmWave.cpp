/*
 * Builds the Wave window and keeps its controls, the item in the sheet and the drawn picture in
 * step. Option handlers write to the item or the cursors, and most then run Form_Resize, which
 * works out the zoom, sizes the picture, rescales the cursors and redraws. Until the first tick is
 * over it neither applies the item's zoom nor draws. FirstTick copies the item's options into the
 * controls, and Upkeep later matches the source boxes to the controller's display states. LoadData
 * reads new data into the item and ends in the same layout path.
 */
#include "wave/frmWave.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "measure/ItemRead.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"
#include "wave/PictureOutput.h"
#include "wave/WaveViewFunc.h"
#include "wave/ZoomedPicture.h"

namespace tv {

namespace {

QToolButton* FlatButton(QWidget* parent, const char* name, const QRect& r) {
  auto* b = new QToolButton(parent);
  // The names are more than labels: Form_Resize passes several of them to RightEdge to measure the
  // left column.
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
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // starts at 60 degrees and spans 300, which leaves a gap at the upper right for the arrow
    // stroke.
    p.drawArc(3, 3, 10, 10, 60 * 16, 300 * 16);
    p.drawLine(11, 2, 12, 6);
  }
  p.end();
  return QIcon(pix);
}

// Checking or unchecking runs the box's click handler, as a click would.
void SetChecked(QAbstractButton* b, bool on) {
  // A box already in the wanted state emits no toggled signal, so its handler does not run;
  // callers that need the handler's effect regardless must bring it about themselves. A null
  // button is ignored.
  if (b && b->isChecked() != on) b->setChecked(on);
}

// Cursor positions from a picture of w0 × h0 to one of w × h; the 25-pixel margin stays.
void RescaleCursors(WaveCursors& k, double w0, double h0, double w, double h) {
  // The previous size is 0 until a first layout has stored one; dividing by it would spoil the
  // positions.
  if (!(w0 > 0 && h0 > 0)) return;
  // The limits keep the conversion to 16 bits defined for a position far outside the picture.
  auto whole = [](double v) { return static_cast<std::int16_t>(std::clamp(std::nearbyint(v), -32768.0, 32767.0)); };
  // From a width of 350 to one of 700, X1 = 52 becomes 27 / 350 * 700 + 25 = 79.
  for (double* x : {&k.X1, &k.X2, &k.X3, &k.X4}) *x = (*x - 25) / w0 * w + 25;
  k.Y1 = (k.Y1 - 25) / h0 * h + 25;
  k.Y2 = whole((k.Y2 - 25) / h0 * h + 25);
  k.Y3 = (k.Y3 - 25) / h0 * h + 25;
  k.Y4 = whole((k.Y4 - 25) / h0 * h + 25);
}

}  // namespace

frmWave::frmWave(QWidget* parent) : ItemWindowOf<WaveItem>(QSize(9240, 8895), parent) {
  cmdRefresh_ = FlatButton(this, "cmdRefresh", TwipsRect(0, 30, 1080, 390));
  SetRefreshLook(false);
  FollowScreenPointer(cmdRefresh_);
  connect(cmdRefresh_, &QToolButton::clicked, this, &frmWave::cmdRefresh_Click);

  auto* frame1 = Named<QGroupBox>(this, QStringLiteral("Frame1"), TwipsRect(0, 470, 1065, 1455));
  static const char* const kSources[4] = {"CH1", "CH2", "Math", "LA"};
  // The index order CH1, CH2, Math, LA is also that of the flag arrays in FirstTick, Upkeep and
  // ChkCH_Click; a change here has to be made in all of them.
  for (int i = 0; i < 4; ++i) {
    ChkCH_[i] = Named<QCheckBox>(frame1, QStringLiteral("ChkCH(%1)").arg(i), TwipsRect(120, 240 + i * 240, 900, 240));
    ChkCH_[i]->setText(QLatin1String(kSources[i]));
    connect(ChkCH_[i], &QCheckBox::toggled, this, [this, i] { ChkCH_Click(i); });
  }

  auto* display = Named<QGroupBox>(this, QStringLiteral("Frame2(0)"), TwipsRect(0, 1980, 1065, 2175));
  auto* zoomFrame = Named<QGroupBox>(display, QStringLiteral("Frame6"), TwipsRect(60, 210, 945, 870));
  ZoomCombo_ = Named<QComboBox>(zoomFrame, QStringLiteral("ZoomCombo"), TwipsRect(60, 240, 825, 300));
  ZoomCombo_->setEditable(true);
  // A typed zoom is applied but does not join the list.
  ZoomCombo_->setInsertPolicy(QComboBox::NoInsert);
  // The box is read when an entry is complete (Enter, leaving the box, a list choice), not per key.
  connect(ZoomCombo_->lineEdit(), &QLineEdit::editingFinished, this, &frmWave::ZoomCombo_Entry);
  connect(ZoomCombo_, &QComboBox::activated, this, &frmWave::ZoomCombo_Entry);
  BestFitChk_ = Named<QCheckBox>(zoomFrame, QStringLiteral("BestFitChk"), TwipsRect(60, 570, 855, 240));
  // The starting state is set before the signal is connected, so the handler does not run during
  // construction. The colour options and the grid box below do the same.
  BestFitChk_->setChecked(true);
  connect(BestFitChk_, &QCheckBox::toggled, this, &frmWave::BestFitChk_Click);
  OptionColor_[0] = Named<QRadioButton>(display, QStringLiteral("OptionColor(0)"), TwipsRect(90, 1140, 900, 270));
  OptionColor_[1] = Named<QRadioButton>(display, QStringLiteral("OptionColor(1)"), TwipsRect(90, 1440, 900, 270));
  OptionColor_[0]->setChecked(true);
  // Choosing one option switches the other off, so two toggled signals arrive; the handler runs
  // for the button that goes on, once per choice.
  for (QRadioButton* b : OptionColor_)
    connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionColor_Click(); });
  GridCheck_ = Named<QCheckBox>(display, QStringLiteral("GridCheck"), TwipsRect(90, 1770, 900, 270));
  GridCheck_->setChecked(true);
  connect(GridCheck_, &QCheckBox::toggled, this, &frmWave::GridCheck_Click);

  auto* cursor = Named<QGroupBox>(this, QStringLiteral("Frame2(2)"), TwipsRect(0, 4170, 1065, 945));
  ChkCursorX_ = Named<QCheckBox>(cursor, QStringLiteral("ChkCursorX"), TwipsRect(90, 240, 900, 270));
  ChkCursorY_ = Named<QCheckBox>(cursor, QStringLiteral("ChkCursorY"), TwipsRect(90, 570, 900, 270));
  connect(ChkCursorX_, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);
  connect(ChkCursorY_, &QCheckBox::toggled, this, &frmWave::ChkCursor_Click);

  auto* output = Named<QGroupBox>(this, QStringLiteral("Frame2(1)"), TwipsRect(0, 5130, 1065, 1305));
  cmdExport_ = FlatButton(output, "cmdExport", TwipsRect(60, 240, 945, 330));
  cmdPrint_ = FlatButton(output, "cmdPrint", TwipsRect(60, 600, 945, 330));
  cmdPreview_ = FlatButton(output, "cmdPreview", TwipsRect(60, 930, 945, 330));
  connect(cmdExport_, &QToolButton::clicked, this, &frmWave::cmdExport_Click);
  connect(cmdPrint_, &QToolButton::clicked, this, &frmWave::cmdPrint_Click);
  connect(cmdPreview_, &QToolButton::clicked, this, &frmWave::cmdPreview_Click);

  // The scroll bars have no place of their own: the layout gives them one.
  BackPic_ = new ZoomedPicture(this, QStringLiteral("WavePic"),
                               {{1530, 420, 6975, 6375}, {330, 240, 5715, 4995}, {0, 0, 1500, 255}, {0, 0, 255, 1500}});
  connect(BackPic_, &ZoomedPicture::pressed, this, [this](QPointF at) { WavePic_MouseDown(at.x(), at.y()); });
  connect(BackPic_, &ZoomedPicture::moved, this, [this](QPointF at) { WavePic_MouseMove(at.x(), at.y()); });
  connect(BackPic_, &ZoomedPicture::released, this, &frmWave::WavePic_MouseUp);
  LblRefreshText_ = Named<QLabel>(BackPic_->ProgressBox(), QStringLiteral("LblRefreshText"), {2, 1, 80, 17});
  LblRefreshText_->setText(QStringLiteral("Refreshing :"));
  QFont small(QStringLiteral("Arial"));
  small.setPointSizeF(9.75);
  small.setBold(true);
  LblRefreshText_->setFont(small);
  LblRefreshValue_ = Named<QLabel>(BackPic_->ProgressBox(), QStringLiteral("LblRefreshValue"), {84, 0, 50, 19});
  QFont large(QStringLiteral("Arial"));
  large.setPointSizeF(14.25);
  large.setBold(true);
  LblRefreshValue_->setFont(large);
  RefreshBoxLook(this, true);

  // Room for the longest text the box can be given, "1000%".
  ReserveCaption(ZoomCombo_, ZoomPercentText(kMaxZoom));
  // The source boxes follow the logic-analyser flag while the window is open.
  connect(&LinkEvents::Instance(), &LinkEvents::laPresentChanged, this, [this](bool present) {
    // With `this` as the connection's context, Qt drops the connection when the window is
    // destroyed.
    if (Item() && ItemWindowOpen(ItemKind::Wave, Slot())) LayoutSourceBoxes(this, present);
  });
  // Comes last, when the controls that Load and Form_Resize use all exist.
  Form_Load();
}

// Called from this destructor because in a base class destructor a virtual call no longer reaches
// frmWave's Unload, and printJob_ would already be gone.
frmWave::~frmWave() { UnloadOnce(); }

const QImage& frmWave::Picture() const { return BackPic_->Image(); }

// ---- Life cycle ----------------------------------------------------------------------------

void frmWave::Load() {
  Refreshes().Flags.WaveLoading = false;
  zoom_ = 1.0;
  {
    const QSignalBlocker block(ZoomCombo_);
    ZoomCombo_->clear();
    for (const char* z : {"50%", "75%", "100%", "125%", "150%", "200%", "250%", "300%", "400%", "500%"})
      ZoomCombo_->addItem(QLatin1String(z));
    // Entry 4 is "125%". ZoomCombo_Entry reads it back, so zoom_ goes from 1.0 to 1.25.
    ZoomCombo_->setCurrentIndex(4);
  }
  ZoomCombo_Entry();
  // Set after ZoomCombo_Entry, whose Form_Resize could otherwise rescale them.
  cursors_.X1 = 52, cursors_.X2 = 297, cursors_.Y1 = 59, cursors_.Y2 = 259;
  cursors_.X3 = 79, cursors_.X4 = 270, cursors_.Y3 = 162.5, cursors_.Y4 = 254;
  BackPic_->ProgressBox()->hide();
  // The starting positions belong to this picture size; the next Form_Resize scales from it.
  prevWidth_ = BackPic_->Picture()->width();
  prevHeight_ = BackPic_->Picture()->height();
}

void frmWave::FirstTick() {
  if (WaveItem* item = Item()) {
    const bool fetch[4] = {item->FetchCh1, item->FetchCh2, item->FetchMath, item->FetchLa};
    for (int i = 0; i < 4; ++i)
      if (fetch[i]) {
        // Enabling has to come first: ChkCH_Click stores enabled and checked together, so ticking
        // a disabled box would clear the item's flag.
        ChkCH_[i]->setEnabled(true);
        SetChecked(ChkCH_[i], true);
      }
    SetChecked(BestFitChk_, item->BestFit);
    // Needed besides the handler, which does not run when the box already matches the item.
    ZoomCombo_->setEnabled(!item->BestFit);
    SetChecked(GridCheck_, item->GridOn);
    SetChecked(OptionColor_[item->ColourDisplay ? 0 : 1], true);
  }
  SetChecked(ChkCursorX_, cursors_.XOn);
  SetChecked(ChkCursorY_, cursors_.YOn);
  Form_Resize();
}

void frmWave::Upkeep() {
  WaveItem* item = Item();
  if (!item) return;
  const ControllerSettingsRecord& cs = ControllerSettings();
  const QString& on = Strings().StateWords[OnWord];
  const QString* words[4] = {&cs.Ch1Display, &cs.Ch2Display, &cs.MathDisplay, &cs.LaDisplay};
  bool* fetch[4] = {&item->FetchCh1, &item->FetchCh2, &item->FetchMath, &item->FetchLa};
  for (int i = 0; i < 4; ++i) {
    // The display states are texts, compared with the current "on" word; any other text counts as
    // off.
    if (*words[i] == on) {
      ChkCH_[i]->setEnabled(true);
    } else {
      // Disabled before it is unchecked. The flag is also cleared directly, since a box that was
      // already unchecked sends no signal.
      ChkCH_[i]->setEnabled(false);
      SetChecked(ChkCH_[i], false);
      *fetch[i] = false;
    }
  }
  // At least one source stays chosen while one is enabled: the first enabled box in index order is
  // ticked. With Math and LA on and nothing ticked, Math is taken. With all four off nothing is
  // ticked, and LoadData returns without reading.
  bool any = false;
  for (QCheckBox* b : ChkCH_) any = any || b->isChecked();
  if (!any)
    for (int i = 0; i < 4; ++i)
      if (ChkCH_[i]->isEnabled()) {
        SetChecked(ChkCH_[i], true);
        *fetch[i] = true;
        break;
      }
  // A channel whose flag is set while its box is clear gets its tick back, so the box follows the
  // item here.
  if (item->FetchCh2 && ChkCH_[1]->isEnabled() && !ChkCH_[1]->isChecked()) SetChecked(ChkCH_[1], true);
  if (item->FetchCh1 && ChkCH_[0]->isEnabled() && !ChkCH_[0]->isChecked()) SetChecked(ChkCH_[0], true);
}

void frmWave::Unload() {
  printJob_.Close();
  // Any Wave window going ends the automatic refresh, wherever it runs.
  Refreshes().Of(RefreshKind::Wave).WindowUnloaded(this);
}

// ---- Layout and drawing --------------------------------------------------------------------

void frmWave::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmWave::Form_Resize() {
  // Scrolling starts over at each layout, because the old bar values refer to the range of the old
  // picture size.
  BackPic_->ResetScroll();
  // The picture starts right of the left column, however wide its captions made it.
  const int columnRight = RightEdge(this, {"cmdRefresh", "Frame1", "Frame2(0)", "Frame2(1)", "Frame2(2)"});
  const int backLeft = std::max(TwipsToPx(1100), columnRight + TwipsToPx(35)), backTop = TwipsToPx(100);
  const int backW = width() - backLeft, backH = height() - backTop;
  // A window too small to leave any room keeps the container's last geometry, so the sizes used
  // below stay positive.
  if (backW > 0 && backH > 0) BackPic_->setGeometry(backLeft, backTop, backW, backH);
  WaveItem* item = Item();
  if (!FirstTickPending() && item) {
    if (item->BestFit) {
      BackPic_->HideBars();
      // The picture is 350 × 250 at zoom 1, and the tighter direction decides: a 700 × 400
      // container gives min(2.0, 1.6) = 1.6.
      double z = std::min(BackPic_->width() / 350.0, BackPic_->height() / 250.0);
      if (!(z >= kMinZoom)) z = kMinZoom;
      zoom_ = std::min(z, kMaxZoom);
      ZoomCombo_->setEnabled(false);
      const QSignalBlocker block(ZoomCombo_);
      // The text is rounded but zoom_ is not: 1.604 shows as "160%" and still draws at 1.604.
      ZoomCombo_->setEditText(ZoomPercentText(zoom_));
    }
    const ZoomedPicture::Overflow overflow = BackPic_->SetPictureSize(WavePictureSize(zoom_));
    if (!item->BestFit) {
      // ShowBars wants twips in the window, while the container's geometry is in pixels. When both
      // bars show, each is 250 twips shorter (290 against 40, 295 against 45), which keeps them
      // from crossing in the corner.
      const int bl = PxToTwips(BackPic_->x()), bt = PxToTwips(BackPic_->y());
      const int bw = PxToTwips(BackPic_->width()), bh = PxToTwips(BackPic_->height());
      BackPic_->ShowBars(overflow, QRect(bl + 20, bt + bh - 280, bw - (overflow.taller ? 290 : 40), 255),
                         QRect(bl + bw - 280, bt + 20, 255, bh - (overflow.wider ? 295 : 45)));
    }
  }
  BackPic_->PlaceProgress(zoom_);
  // Cursors keep their place on the graticule when the picture changes size.
  const double w = BackPic_->Picture()->width(), h = BackPic_->Picture()->height();
  // Has to run before the new size is stored below. Once it is stored, another layout at the same
  // size scales by 1, so handlers can call Form_Resize without moving the cursors.
  RescaleCursors(cursors_, prevWidth_, prevHeight_, w, h);
  prevHeight_ = static_cast<int>(std::nearbyint(h));
  prevWidth_ = w;
  if (!FirstTickPending()) Redraw();
}

void frmWave::Redraw() {
  const WaveItem* item = Item();
  if (!item) return;
  // Draws straight into the picture box's own image, so ShowImage is needed afterwards to have it
  // painted. grid_ is passed in from the window so that the empty screen can be kept between
  // redraws.
  RenderWaveInto(BackPic_->Image(), *item, zoom_, cursors_, CurrentDrawContext(), nullptr, &grid_);
  BackPic_->SetBackground(item->ColourDisplay ? Qt::black : Qt::white);
  BackPic_->ShowImage();
}

void frmWave::ZoomCombo_Entry() {
  // A bad entry gives back the current zoom. While best fit is on, Form_Resize replaces the result
  // with the fitted zoom.
  zoom_ = ApplyZoomEntry(ZoomCombo_, zoom_);
  Form_Resize();
}

// ---- Options -------------------------------------------------------------------------------

void frmWave::BestFitChk_Click() {
  WaveItem* item = Item();
  if (!item) return;
  item->BestFit = BestFitChk_->isChecked();
  ZoomCombo_->setEnabled(!item->BestFit);
  Sheet().DataSheetModified = true;
  // Switching best fit off needs no layout: the fitted zoom stays in force until another one is
  // entered.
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
  // Compared before the item is updated, since afterwards the two would be equal and the refresh
  // box would keep its old look.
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
  // drag_ carries the state of a drag from here through WavePic_MouseMove to WavePic_MouseUp.
  if (const WaveItem* item = Item()) CursorMouseDown(cursors_, drag_, item->SplitDisplay, zoom_, x, y);
}

void frmWave::WavePic_MouseMove(double x, double y) {
  const WaveItem* item = Item();
  if (!item) return;
  const CursorMoveResult r = CursorMouseMove(cursors_, drag_, item->SplitDisplay, zoom_, x, y);
  // Redraws without Form_Resize: the size has not changed, and a layout would throw a scrolled
  // picture back to its corner in the middle of a drag.
  if (r.redraw && !FirstTickPending()) Redraw();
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
  // A negative slot means there is no item to load into.
  if (Slot() < 0) return;
  Refreshes().Of(RefreshKind::Wave).Press(this);
}

void frmWave::LoadData() {
  WaveItem* item = Item();
  if (!item || !(item->FetchCh1 || item->FetchCh2 || item->FetchMath || item->FetchLa)) return;
  // Taken before the read, so that the call does not depend on the window's later state.
  const int slot = Slot();
  BackPic_->ProgressBox()->show();
  Transfer().WaveProgress = 1;
  ShowWaveProgress(this, 1);
  // The window may be destroyed while the read runs. The pointer then turns null, and no member
  // may be touched after the call.
  QPointer<frmWave> self(this);
  // Only a read that succeeded holds new data; a failed one left the item as it was.
  ReadIntoItem(ItemKind::Wave, slot, TransferKind::WaveformRead, [](int target) {
    // Reaches the item through the slot it is given and captures nothing, so it stays valid
    // without this window.
    Sheet().WaveItems[static_cast<std::size_t>(target)].ReadEModel = Link().EModel;
    return true;
  });
  if (!self) return;
  BackPic_->ProgressBox()->hide();
  SetMousePointer(cmdRefresh_, MouseControl1().Cursor());
  // Runs after a failed read too, which then shows the unchanged item again.
  Form_Resize();
}

// ---- Output --------------------------------------------------------------------------------

void frmWave::cmdExport_Click() { ExportBitmap(Picture()); }

void frmWave::PrintOrPreview(bool preview) {
  const WaveItem* item = Item();
  if (!item) return;
  // The page shows the 700 × 500 picture (zoom 2) with the cursors at their places on it; the
  // window's own zoom and cursors come back afterwards.
  const double oldZoom = zoom_;
  // A copy is kept instead of scaling back afterwards, because RescaleCursors rounds Y2 and Y4 and
  // the way back could miss their old values.
  const WaveCursors saved = cursors_;
  const QSize page = WavePictureSize(2);
  // From a window at zoom 1, X1 = 52 lands at 79 on the page.
  RescaleCursors(cursors_, prevWidth_, prevHeight_, page.width(), page.height());
  zoom_ = 2;
  QImage picture(page, QImage::Format_RGB32);
  // Before the first tick the page stays plain black, as nothing is rendered yet.
  picture.fill(Qt::black);
  if (!FirstTickPending()) picture = RenderWave(*item, zoom_, cursors_, CurrentDrawContext());
  // Restored before the print job starts, so that a redraw of the window during it uses the
  // window's own zoom and cursors.
  cursors_ = saved;
  zoom_ = oldZoom;
  if (preview) printJob_.Preview(picture);
  else printJob_.Print(picture);
  Form_Resize();
}

void frmWave::cmdPrint_Click() { PrintOrPreview(false); }
void frmWave::cmdPreview_Click() { PrintOrPreview(true); }

void InstallWaveWindows() {
  // Has to be set before the sheet opens a Wave item through this entry. Each call makes a new
  // window without a parent, so no Qt parent will delete it.
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::Wave)] = [] { return new frmWave; };
}

}  // namespace tv
