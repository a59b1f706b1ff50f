/*
 * Shows one memory-wave item in a window: it opens wave files, draws the picture, steps the
 * scales, moves traces and cursors by mouse, and sends the result to CSV, bitmap or printer. The
 * item holds the waveform and its settings, while state_ holds the zoom, cursors, drag state and
 * caches, and strip_ the layout of the settings strip. A changed setting goes to the item first,
 * then ComputeScreenData prepares its screen data and RefreshView paints grid, traces and cursors
 * in that order. The pyramids must be built before screen data is computed, and drawing waits for
 * the first tick.
 */
#include "memwave/frmOpenWaveform.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <cmath>

#include "core/CaptionFit.h"
#include "core/DialogRunner.h"
#include "core/FileFolders.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "memwave/WaveformFile.h"
#include "memwave/frmPrgressSave.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"
#include "wave/PictureOutput.h"
#include "wave/WaveViewFunc.h"
#include "wave/ZoomedPicture.h"
#include "text/SystemErrors.h"

namespace tv {

namespace {


// Makes a child at a place already in pixels. The object names are used again: Form_Resize finds
// the right edge of the left column by the names of its frames.
template <class T>
T* Named(QWidget* parent, const char* name, const QRect& r) {
  auto* w = new T(parent);
  w->setObjectName(QLatin1String(name));
  w->setGeometry(r);
  return w;
}

QToolButton* FlatButton(QWidget* parent, const char* name, const QRect& r, const char* text) {
  auto* b = Named<QToolButton>(parent, name, r);
  b->setAutoRaise(true);
  b->setText(QLatin1String(text));
  return b;
}

// Checking or unchecking runs the box's click handler, as a click would.
void SetChecked(QAbstractButton* b, bool on) {
  // The handlers hang on toggled, which Qt emits only on a change, so a box already in the wanted
  // state runs nothing; a null button is ignored.
  if (b && b->isChecked() != on) b->setChecked(on);
}

// The stepping buttons in table order: the control, the value it steps, its direction.
struct StepButton {
  int control;
  int mode;
  int direction;
};
// The position in this table is the button number that StepButtonPress and StepButtonRelease
// receive. Modes 0 and 1 are the volts/div of CH1 and CH2, 2 the plain time base, 3 and 4 the two
// time bases of an ALTERNATION file.
constexpr StepButton kStepButtons[10] = {
    {abtnCH1DivDec, 0, -1},     {abtnCH1DivInc, 0, 1},     {abtnCH2DivDec, 1, -1},     {abtnCH2DivInc, 1, 1},
    {abtnTimeDivDec, 2, -1},    {abtnTimeDivInc, 2, 1},    {abtnCH1TimeDivDec, 3, -1}, {abtnCH1TimeDivInc, 3, 1},
    {abtnCH2TimeDivDec, 4, -1}, {abtnCH2TimeDivInc, 4, 1},
};

// The channel a stepped value recomputes: 0 CH1, 1 CH2, 3 everything.
std::uint8_t StepChannel(int mode) { return mode == 0 || mode == 3 ? 0 : (mode == 1 || mode == 4 ? 1 : 3); }

Qt::CursorShape PointerShape(MemoryWavePointer p) {
  switch (p) {
    case MemoryWavePointer::SizeNS: return Qt::SizeVerCursor;
    case MemoryWavePointer::SizeWE: return Qt::SizeHorCursor;
    case MemoryWavePointer::OverTrace: return Qt::OpenHandCursor;
    case MemoryWavePointer::Dragging: return Qt::ClosedHandCursor;
    default: return Qt::ArrowCursor;
  }
}

QString General(double v) { return GeneralNumberText(v, false); }

// The widget that holds a strip control. The two time bases of an ALTERNATION file lie on the
// window over the strip's frame, placed from the volts frame's right edge; held by that frame,
// they move along with the volts frame when fitting the captions widens it, as the frame's other
// controls do, and keep the layout's gap.
int StripWidgetParent(int control) { return control == framAltTimeDiv ? framRefresh : StripControlParent(control); }

QString CancelledExportText() {
  return ByLanguage("已取消导出，原文件未改动。", "The export was cancelled; the file was not changed.");
}

}  // namespace

// ---- The window ----------------------------------------------------------------------------

frmOpenWaveform::frmOpenWaveform(QWidget* parent) : ItemWindowOf<MemoryWaveItem>(QSize(12720, 8745), parent) {
  setWindowTitle(QStringLiteral("Memory Wave"));
  // On a small screen the strip goes on to a second row rather than past the document area.
  WrapsToWidth(this);

  auto* frame1 = Named<QGroupBox>(this, "Frame1", TwipsRect(30, 90, 1245, 855));
  frame1->setTitle(QStringLiteral("Open"));
  Named<QLabel>(frame1, "Image1", TwipsRect(120, 360, 240, 240));
  flatBttn1_ = FlatButton(frame1, "FlatBttn1", TwipsRect(460, 360, 610, 270), "  File   ");

  auto* display = Named<QGroupBox>(this, "Frame2(0)", TwipsRect(30, 960, 1245, 2145));
  display->setTitle(QStringLiteral("Display"));
  auto* frame6 = Named<QGroupBox>(display, "Frame6", TwipsRect(60, 270, 1125, 675));
  frame6->setTitle(QStringLiteral("Zoom"));
  zoomCombo_ = Named<QComboBox>(frame6, "ZoomCombo", TwipsRect(60, 240, 855, 315));
  zoomCombo_->setEditable(true);
  zoomCombo_->setInsertPolicy(QComboBox::NoInsert);
  zoomCombo_->setEnabled(false);
  // The two radio buttons get a parent of their own; Qt makes radio buttons of one parent exclude
  // each other, so OptionColor_Click need read only the first.
  auto* frame3 = Named<QWidget>(display, "Frame3", TwipsRect(60, 930, 1125, 765));
  optionColor_[0] = Named<QRadioButton>(frame3, "OptionColor(0)", TwipsRect(60, 180, 855, 225));
  optionColor_[0]->setText(QStringLiteral("Color"));
  optionColor_[0]->setChecked(true);
  optionColor_[1] = Named<QRadioButton>(frame3, "OptionColor(1)", TwipsRect(60, 450, 795, 285));
  optionColor_[1]->setText(QStringLiteral("B&&W"));
  gridCheck_ = Named<QCheckBox>(display, "GridCheck", TwipsRect(150, 1710, 825, 375));
  gridCheck_->setText(QStringLiteral("  Grid"));
  gridCheck_->setChecked(true);

  auto* cursor = Named<QGroupBox>(this, "Frame2(2)", TwipsRect(30, 3120, 1245, 885));
  cursor->setTitle(QStringLiteral("Cursor"));
  chkCursorX_ = Named<QCheckBox>(cursor, "ChkCursorX", TwipsRect(135, 210, 975, 315));
  chkCursorX_->setText(QStringLiteral("CursorX"));
  chkCursorY_ = Named<QCheckBox>(cursor, "ChkCursorY", TwipsRect(120, 510, 975, 315));
  chkCursorY_->setText(QStringLiteral("CursorY"));

  auto* output = Named<QGroupBox>(this, "Frame2(1)", TwipsRect(30, 4080, 1245, 1695));
  output->setTitle(QStringLiteral("Output"));
  flatBttn3_ = FlatButton(output, "FlatBttn3", TwipsRect(120, 240, 1035, 360), "       CSV");
  flatBttn4_ = FlatButton(output, "FlatBttn4", TwipsRect(120, 600, 1035, 360), "       Bitmap");
  cmdPrint_ = FlatButton(output, "cmdPrint", TwipsRect(120, 960, 1035, 300), "       Print");
  cmdPreview_ = FlatButton(output, "cmdPreview", TwipsRect(120, 1260, 1035, 300), "      Preview");

  // The settings strip from its design table; frames first, so each control finds its frame.
  for (int i = 0; i < kStripControls; ++i) {
    const int parentIndex = StripWidgetParent(i);
    // A negative parent means the window itself. Any other index must already have its widget, so
    // framRefresh has to precede framAltTimeDiv in the table.
    QWidget* parentWidget = parentIndex < 0 ? this : stripControls_[static_cast<std::size_t>(parentIndex)];
    const QString name = QLatin1String(StripControlName(i));
    QWidget* w = nullptr;
    // The prefix of the name decides the kind of widget. What matches none becomes the Reset push
    // button, and the casts further down rely on that: stepping controls must be named abtn, or
    // connect gets a null sender.
    if (name.startsWith(QLatin1String("fram"))) {
      w = new QGroupBox(parentWidget);
    } else if (name.startsWith(QLatin1String("lbl")) || name.startsWith(QLatin1String("Label"))) {
      static const char* const kLabel[] = {"CH1", "CH2", "Time/Div", "CH1", "CH2"};
      const int n = i == lblCH1 ? 0 : i == lblCH2 ? 1 : i == Label4 ? 2 : i == Label5 ? 3 : 4;
      w = new QLabel(QLatin1String(kLabel[n]), parentWidget);
    } else if (name.startsWith(QLatin1String("txt"))) {
      auto* box = new QLineEdit(parentWidget);
      // Display only; the time/div box takes typing, which nothing reads.
      box->setReadOnly(i != txtTimeDiv);
      w = box;
    } else if (name.startsWith(QLatin1String("abtn"))) {
      auto* b = new QToolButton(parentWidget);
      b->setText(name.endsWith(QLatin1String("Dec")) ? QStringLiteral("-") : QStringLiteral("+"));
      w = b;
    } else {
      w = new QPushButton(QStringLiteral("Reset"), parentWidget);
    }
    w->setObjectName(name);
    stripControls_[static_cast<std::size_t>(i)] = w;
  }
  ApplyStrip();
  for (int b = 0; b < 10; ++b) {
    auto* button = qobject_cast<QToolButton*>(stripControls_[static_cast<std::size_t>(kStepButtons[b].control)]);
    stepButtons_[static_cast<std::size_t>(b)] = button;
    connect(button, &QToolButton::pressed, this, [this, b] { StepButtonPress(b); });
    connect(button, &QToolButton::released, this, [this, b] { StepButtonRelease(b); });
  }

  backPic_ = new ZoomedPicture(this, QStringLiteral("MemoryWavePic"),
                               {{1320, 900, 6975, 6375}, {450, 270, 5145, 4575}, {1440, 6900, 6165, 255}, {8010, 960, 255, 5505}});
  backPic_->HScroll()->setPageStep(100);
  connect(backPic_, &ZoomedPicture::pressed, this, [this](QPointF p) { MemoryWavePic_MouseDown(float(p.x()), float(p.y())); });
  connect(backPic_, &ZoomedPicture::moved, this, [this](QPointF p) { MemoryWavePic_MouseMove(float(p.x()), float(p.y())); });
  connect(backPic_, &ZoomedPicture::released, this, &frmOpenWaveform::MemoryWavePic_MouseUp);

  ReserveCaption(zoomCombo_, ZoomPercentText(kMaxZoom));

  connect(flatBttn1_, &QToolButton::clicked, this, &frmOpenWaveform::OpenWaveformFile);
  connect(qobject_cast<QPushButton*>(stripControls_[Reset]), &QPushButton::clicked, this, &frmOpenWaveform::ResetClick);
  // The zoom box is read when an entry is complete (Enter, leaving the box, a list choice).
  connect(zoomCombo_->lineEdit(), &QLineEdit::editingFinished, this, &frmOpenWaveform::ZoomCombo_Entry);
  connect(zoomCombo_, &QComboBox::activated, this, &frmOpenWaveform::ZoomCombo_Entry);
  connect(gridCheck_, &QCheckBox::toggled, this, &frmOpenWaveform::GridCheck_Click);
  for (QRadioButton* b : optionColor_)
    connect(b, &QRadioButton::toggled, this, [this](bool on) { if (on) OptionColor_Click(); });
  connect(chkCursorX_, &QCheckBox::toggled, this, &frmOpenWaveform::ChkCursor_Click);
  connect(chkCursorY_, &QCheckBox::toggled, this, &frmOpenWaveform::ChkCursor_Click);
  connect(flatBttn3_, &QToolButton::clicked, this, &frmOpenWaveform::FlatBttn3_Click);
  connect(flatBttn4_, &QToolButton::clicked, this, &frmOpenWaveform::FlatBttn4_Click);
  connect(cmdPrint_, &QToolButton::clicked, this, &frmOpenWaveform::cmdPrint_Click);
  connect(cmdPreview_, &QToolButton::clicked, this, &frmOpenWaveform::cmdPreview_Click);

  connect(&timer2_, &ClockTimer::timeout, this, &frmOpenWaveform::Timer2_Timer);
  csv_ = new CsvExportJob(this);
  // Stays last: Load, FirstTick and Form_Resize use the strip, the picture and the zoom box built
  // above.
  Form_Load();
}

frmOpenWaveform::~frmOpenWaveform() { UnloadOnce(); }

frmPrgressSave* frmOpenWaveform::ProgressWindow() const { return progress_; }

// ---- Life cycle ----------------------------------------------------------------------------

void frmOpenWaveform::Load() {
  state_.Zoom = 1.0;
  {
    // Filling the list must not run ZoomCombo_Entry; the explicit call after the block does it
    // once.
    const QSignalBlocker block(zoomCombo_);
    zoomCombo_->clear();
    for (const char* z : {"100%", "200%", "300%"}) zoomCombo_->addItem(QLatin1String(z));
    zoomCombo_->setCurrentIndex(1);
  }
  ZoomCombo_Entry();  // every window opens at 200 %
  // Set after the zoom entry, because Form_Resize inside it rescales the cursors from the old
  // picture size and the defaults must not pass through that.
  state_.Cursors.SetDefaults();
  backPic_->ProgressBox()->hide();
  state_.PrevPictureWidth = backPic_->Picture()->width();
  state_.PrevPictureHeight = backPic_->Picture()->height();
  state_.Drag.DragCh1 = state_.Drag.DragCh2 = false;
}

void frmOpenWaveform::FirstTick() {
  if (MemoryWaveItem* item = Item()) {
    if (item->FileLoaded) {
      LayoutMemoryWaveInfo();
      // The screen buffers are not filed: a loaded item (also one just read from a Data Sheet,
      // or moved into this slot) gets them anew.
      state_.Pyramids.Build(*item);
      ComputeScreenData(*item, 3, &state_.Pyramids);
    }
    zoomCombo_->setEnabled(true);
    SetChecked(gridCheck_, item->GridOn);
    SetChecked(optionColor_[item->ColourDisplay ? 0 : 1], true);
  }
  SetChecked(chkCursorX_, state_.Cursors.CursorXOn);
  SetChecked(chkCursorY_, state_.Cursors.CursorYOn);
  Form_Resize();
}

void frmOpenWaveform::closeEvent(QCloseEvent* event) {
  // Never refused: a running export is cancelled, leaves the old file whole and says so here,
  // as its own end will not reach a closed window.
  const bool exporting = Exporting();
  // Exporting() had to be asked before this call, since closing leads to Unload, which aborts the
  // job and would leave no running export to see.
  ItemWindowOf::closeEvent(event);
  if (exporting) ShowMessage(CancelledExportText(), QString(), MsgButtons::Ok, MsgIcon::Information);
}

void frmOpenWaveform::Unload() {
  printJob_.Close();
  if (csv_) {
    // Disconnected before the abort, so the job's end does not call CsvFinished on a window that
    // is closing.
    csv_->disconnect(this);
    csv_->Abort();
  }
  // The progress window normally belongs to the main window and would outlive this one, so it is
  // closed here, in the same order as CsvFinished uses.
  if (progress_) {
    progress_->SetSaving(false);
    progress_->close();
    progress_->deleteLater();
  }
  timer2_.stop();
  state_.Grid.Clear();
}

// ---- Drawing and layout ------------------------------------------------------------------------

MemoryWaveLook frmOpenWaveform::Look() const { return CurrentMemoryWaveLook(state_.Zoom); }

// The grid goes into state_.Picture first; DrawOSC and DrawCursors paint over it and do nothing
// while that image is null. state_.Grid is kept between calls and cleared in Unload.
void frmOpenWaveform::DrawScrGrid() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  // The container around the picture takes the picture's background.
  backPic_->SetBackground(item->ColourDisplay ? Qt::black : Qt::white);
  CopyMemoryWaveGrid(state_.Grid, state_.Picture, *item, Look());
}

// The tv:: is needed: without it the name would find this member function instead of the free
// function that draws.
void frmOpenWaveform::DrawOSC() {
  MemoryWaveItem* item = Item();
  if (item && !state_.Picture.isNull()) tv::DrawOSC(state_.Picture, *item, Look());
}

void frmOpenWaveform::DrawCursors() {
  MemoryWaveItem* item = Item();
  if (item && !state_.Picture.isNull()) tv::DrawCursors(state_.Picture, *item, state_.Zoom, state_.Cursors);
}

void frmOpenWaveform::ShowPicture() { backPic_->SetImage(state_.Picture); }

void frmOpenWaveform::RefreshView() {
  // Screen data is first prepared in FirstTick, so an earlier call, from Form_Resize during Load
  // for example, has nothing to draw.
  if (FirstTickPending()) return;
  DrawScrGrid();
  DrawOSC();
  DrawCursors();
  ShowPicture();
}

void frmOpenWaveform::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmOpenWaveform::Form_Resize() {
  // The strip may wrap to more rows at the new width, and the container's top is taken from its
  // height below, so it is arranged first.
  ArrangeStrip();
  backPic_->ResetScroll();
  MemoryWaveItem* item = Item();
  if (!FirstTickPending()) {
    const bool data = item && (item->HasCh1 || item->HasCh2 || item->HasLa);
    // The strip as it stands: one row, or more where the window is too narrow for one.
    const QRect strip = stripControls_[framRefresh]->geometry();
    const TwipRect bar{PxToTwips(strip.x()), PxToTwips(strip.y()), PxToTwips(strip.width()), PxToTwips(strip.height())};
    const int sw = PxToTwips(width()), sh = PxToTwips(height());
    // With data the container starts 50 twips under the strip: top 100 and height 800 give 950.
    // Without data it starts at 100.
    const int backTop = data ? bar.top + bar.height + 50 : 100;
    // A window too small for the container keeps the container as it was.
    // The container starts right of the left column, however wide its captions made it.
    const int columnRight = RightEdge(this, {"Frame1", "Frame2(0)", "Frame2(1)", "Frame2(2)"});
    // The container's right edge stays at the window width plus 100 twips wherever its left edge
    // falls: what is added to the left is taken off the width. 1300 twips is the least left edge.
    const int backLeft = std::max(TwipsToPx(1300), columnRight + TwipsToPx(25));
    if (sw - 1200 > 0 && sh - 100 > 0)
      backPic_->setGeometry(backLeft, TwipsToPx(backTop), TwipsToPx(sw - 1200) - (backLeft - TwipsToPx(1300)),
                            TwipsToPx(sh - 100));
    const ZoomedPicture::Overflow overflow = backPic_->SetPictureSize(MemoryWavePictureSize(state_.Zoom));
    const int bl = PxToTwips(backPic_->x()), bt = PxToTwips(backPic_->y());
    const int bw = PxToTwips(backPic_->width()), bh = PxToTwips(backPic_->height());
    // Both forms can put the horizontal bar at the same height. With the strip at top 100 and
    // height 800, and a container height of 8900, it is 950 + 8900 - 1090 = 8760 with data and 100
    // + 800 + 50 + 8900 - 1090 = 8760 without.
    const int t = data ? bt + bh - 1090 : bt + bar.height + 50 + bh - 1090;
    const int h = data ? bh - (bar.height + 50) : bh;
    const int h2 = data ? bh - (bar.height + 50) : bh - 45;
    // When both bars show, each is shortened so that they do not cross in the corner: a container
    // 7000 twips wide gets a bar of 6630 instead of 6900.
    const bool both = overflow.wider && overflow.taller;
    backPic_->ShowBars(overflow, QRect(bl + 20, t, both ? bw - 40 - 330 : bw - 100, 255),
                       QRect(bl + bw - 360, bt + 20, 255, both ? h - 45 - 250 : h2));
  }
  backPic_->PlaceProgress(state_.Zoom);
  // The cursors keep their place on the graticule when the picture changes size (this window's
  // own last size: another window's resize must not move them).
  const double w = backPic_->Picture()->width(), h = backPic_->Picture()->height();
  // Needs the previous picture size, so it must run before the two lines that store the new one.
  RescaleCursors(state_.Cursors, state_.PrevPictureWidth, state_.PrevPictureHeight, w, h);
  state_.PrevPictureHeight = static_cast<int>(RoundEven(h));
  state_.PrevPictureWidth = w;
  RefreshView();
}

TwipRect frmOpenWaveform::StripPlace(int control) const {
  TwipRect r = strip_.place[static_cast<std::size_t>(control)];
  // True only for framAltTimeDiv. If the layout puts it at left 4000 and the strip's frame at
  // 1300, its place inside the frame is 2700.
  if (StripWidgetParent(control) != StripControlParent(control)) {
    // Placed on the window by the layout, held by the strip's frame on screen.
    r.left -= strip_.place[framRefresh].left;
    r.top -= strip_.place[framRefresh].top;
  }
  return r;
}

void frmOpenWaveform::ApplyStrip() {
  // Goes back to the places in strip_ first, which undoes any widening or wrapping of an earlier
  // call; FitCaptions and ArrangeStrip then start from the plain layout.
  for (int i = 0; i < kStripControls; ++i) {
    QWidget* w = stripControls_[static_cast<std::size_t>(i)];
    const TwipRect r = StripPlace(i);
    w->setGeometry(TwipsRect(r.left, r.top, r.width, r.height));
    w->setVisible(strip_.visible[static_cast<std::size_t>(i)]);
    // A hidden frame of time bases must not push Reset along.
    if (i == framAltTimeDiv || i == framTimeDiv) KeepPlace(w, !strip_.visible[static_cast<std::size_t>(i)]);
    if (auto* box = qobject_cast<QLineEdit*>(w)) {
      box->setText(strip_.text[static_cast<std::size_t>(i)]);
      ReserveCaption(box, QStringLiteral("1000.00ms"));  // the longest setting a box shows
    }
  }
  // The strip stands right of the left column and keeps its captions whole.
  FitCaptions(this);
  // Comes after FitCaptions, since it places the parts by the widths they have now.
  ArrangeStrip();
}

// Returns whether a part or the frame changed place or size, which event() uses to decide on a new
// layout.
bool frmOpenWaveform::ArrangeStrip() {
  // The parts in their order: the volts frame, the time base frame in force, Reset. Each keeps
  // the layout's gap after the part before it on the same row; one that would run past the
  // window starts a row of its own below, at the volts frame's left, as far down as a row is tall.
  const int time = strip_.visible[framAltTimeDiv] ? framAltTimeDiv : framTimeDiv;
  const int parts[3] = {framVoltDiv, time, Reset};
  QWidget* bar = stripControls_[framRefresh];
  const TwipRect barPlace = strip_.place[framRefresh];
  const QRect barDrawn = TwipsRect(barPlace.left, barPlace.top, barPlace.width, barPlace.height);
  QRect drawn[3];
  int drawnRight = 0;
  for (int k = 0; k < 3; ++k) {
    const TwipRect r = StripPlace(parts[k]);
    drawn[k] = TwipsRect(r.left, r.top, r.width, r.height);
    drawnRight = std::max(drawnRight, drawn[k].x() + drawn[k].width());
  }
  const int roomRight = barDrawn.width() - drawnRight;  // the frame's own room right of its parts
  const int rowStep = TwipsToPx(strip_.place[framVoltDiv].height + 60);
  const int firstLeft = stripControls_[framVoltDiv]->x();
  int row = 0, right = 0, previousRight = 0;
  bool moved = false;
  for (int k = 0; k < 3; ++k) {
    QWidget* part = stripControls_[static_cast<std::size_t>(parts[k])];
    // The gap is taken from the design places, the width from the widget. With volts drawn from 10
    // to 210 and the next part at 220, a volts frame widened to 240 ends at 250 and the next part
    // goes to 260.
    int left = k == 0 ? firstLeft : previousRight + drawn[k].x() - (drawn[k - 1].x() + drawn[k - 1].width());
    // The first part never wraps, so a very narrow window still has its volts frame in the first
    // row. The frame's own margin counts: with bar 90, left 400, width 150 and room 8 the end is
    // 648, too much for a window of 640.
    if (k > 0 && bar->x() + left + part->width() + roomRight > width()) {
      ++row;
      left = firstLeft;
    }
    const QPoint at(left, drawn[k].y() + row * rowStep);
    moved = moved || part->pos() != at;
    part->move(at);
    previousRight = left + part->width();
    right = std::max(right, previousRight);
  }
  // Grows with the widest row and by one rowStep for each extra row; Form_Resize reads this size
  // to place the picture below.
  const QSize size(right + roomRight, barDrawn.height() + row * rowStep);
  moved = moved || bar->size() != size;
  bar->resize(size);
  return moved;
}

bool frmOpenWaveform::event(QEvent* event) {
  // The captions were fitted anew (a language switch): the strip follows its parts' new widths.
  if (event->type() == QEvent::LayoutRequest && ArrangeStrip()) Form_Resize();
  return ItemWindowOf::event(event);
}

void frmOpenWaveform::LayoutMemoryWaveInfo() {
  if (const MemoryWaveItem* item = Item()) tv::LayoutMemoryWaveInfo(*item, strip_);
  ApplyStrip();
}

// ---- File and Reset ----------------------------------------------------------------------------

void frmOpenWaveform::OpenWaveformFile() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  const int language = Language();
  FileDialogRequest request;
  request.title = ByLanguage("打开波形文件", "Open Waveform Files");
  request.filter = ByLanguage("波形文件 (*.wfm)", "Waveform Files (*.wfm)");
  const QString path = AskFileName(request, QStringLiteral("Waveform"));
  // A cancel keeps the file on show.
  if (path.isEmpty()) return;
  QFile file(path);
  WaveformParse parse;
  QString systemError;
  // Unbuffered, because DeviceSource reads whole blocks straight into the sample arrays and a
  // buffer would only add a copy.
  if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) parse = ReadWaveformFile(file);
  else parse.refusal = WaveformRefusal::Unreadable;
  // Taken before close(), which can clear the file's error.
  if (file.error() != QFileDevice::NoError) systemError = file.errorString();
  file.close();
  // A refusal ends here with the item, strip and picture as they were. Only an unreadable file
  // gets the system's own text; the other refusals share the format message.
  if (!parse.record) {
    const bool unreadable = parse.refusal == WaveformRefusal::Unreadable;
    ShowMessage(unreadable ? WithSystemText(Strings().MessageTexts[MsgFileUtilityFail], systemError)
                           : Strings().MessageTexts[MsgFileFormatError],
                QString(), MsgButtons::Ok, MsgIcon::None);
    return;
  }
  const qint64 missing = parse.record->MissingBytes;
  const int missingSample = parse.record->MissingSample();
  MemoryWaveCursors& k = state_.Cursors;
  // Must precede TakeOverWaveformFile, which overwrites SplitDisplay: afterwards old and new state
  // would be equal and the cursors would stay where they were.
  RescaleCursorY(parse.record->Alternation, item->SplitDisplay, k.CursorYOn, k.CursorY1, k.CursorY2);
  TakeOverWaveformFile(*item, std::move(*parse.record), path);
  if (item->FileLoaded) setWindowTitle(ItemCaption(ItemKind::MemoryWave, Slot()));
  Sheet().DataSheetModified = true;
  LayoutMemoryWaveInfo();
  // New samples need new pyramids, and ComputeScreenData gets them as input. Form_Resize then
  // finds the channel flags already set and moves the container below the strip.
  state_.Pyramids.Build(*item);
  ComputeScreenData(*item, 3, &state_.Pyramids);
  Form_Resize();
  if (missing > 0) ShowMessage(MissingBytesText(missing, missingSample, language), QString(), MsgButtons::Ok, MsgIcon::Exclamation);
}

void frmOpenWaveform::ResetClick() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  Sheet().DataSheetModified = true;
  // Puts settings back, not samples, so the pyramids still fit and are not rebuilt. The zoom and
  // cursors belong to the window and are left alone.
  RestoreLoadedSettings(*item);
  LayoutMemoryWaveInfo();
  ComputeScreenData(*item, 3, &state_.Pyramids);
  RefreshView();
}

// ---- Stepping ----------------------------------------------------------------------------------

void frmOpenWaveform::StepOnce() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  const std::int16_t dir = static_cast<std::int16_t>(state_.StepDirection);
  // Writes to strip_ as well as to the box; with the box alone the next ApplyStrip would put the
  // old text back.
  auto setText = [&](int control, const QString& text) {
    strip_.text[static_cast<std::size_t>(control)] = text;
    if (auto* box = qobject_cast<QLineEdit*>(stripControls_[static_cast<std::size_t>(control)])) box->setText(text);
  };
  switch (state_.StepMode) {
    case 0:
    case 1: {
      const bool ch1 = state_.StepMode == 0;
      float& voltDiv = ch1 ? item->Ch1VoltDiv : item->Ch2VoltDiv;
      float& offset = ch1 ? item->Ch1Offset : item->Ch2Offset;
      // voltDiv is a reference that the next line may overwrite, so the old value is kept for the
      // offset. An offset of 1 V at 0.5 V/div is 2 divisions; stepping to 1 V/div makes it 1 * 1 /
      // 0.5 = 2 V.
      const float old = voltDiv;
      if (const auto stepped = StepVoltsPerDiv(voltDiv, dir)) voltDiv = *stepped;
      // The trace keeps its place in divisions; a volts/div of 0 (only from a file) keeps the
      // offset, which has no place in divisions to keep.
      if (old != 0 && std::isfinite(old)) offset = voltDiv * offset / old;
      setText(ch1 ? txtCH1Div : txtCH2Div, NormVolt(General(voltDiv)));
      break;
    }
    case 2: item->TimeDiv = StepTimebase(item->TimeDiv, dir); setText(txtTimeDiv, NormTime4(General(item->TimeDiv))); break;
    case 3:
      item->AltCh1TimeDiv = StepTimebase(item->AltCh1TimeDiv, dir);
      setText(txtCH1TimeDiv, NormTime4(General(item->AltCh1TimeDiv)));
      break;
    case 4:
      item->AltCh2TimeDiv = StepTimebase(item->AltCh2TimeDiv, dir);
      setText(txtCH2TimeDiv, NormTime4(General(item->AltCh2TimeDiv)));
      break;
    default: break;
  }
}

void frmOpenWaveform::RecomputeStepped(int mode) {
  MemoryWaveItem* item = Item();
  if (!item) return;
  ComputeScreenData(*item, StepChannel(mode), &state_.Pyramids);
  if (!FirstTickPending()) RefreshView();
}

void frmOpenWaveform::StepButtonPress(int button) {
  if (button < 0 || button >= 10) return;
  Sheet().DataSheetModified = true;
  state_.StepMode = kStepButtons[button].mode;
  state_.StepDirection = kStepButtons[button].direction;
  // The first step happens at once but is not drawn here; a later timer tick or the release
  // recomputes and repaints, so a short click costs one recompute.
  StepOnce();
  timer2_.start(200);
}

void frmOpenWaveform::Timer2_Timer() {
  StepOnce();
  RecomputeStepped(state_.StepMode);
}

void frmOpenWaveform::StepButtonRelease(int button) {
  if (button < 0 || button >= 10) return;
  if (kStepButtons[button].mode <= 1) state_.StepDirection = 0;
  timer2_.stop();
  RecomputeStepped(kStepButtons[button].mode);
}

// ---- Mouse -------------------------------------------------------------------------------------

void frmOpenWaveform::MemoryWavePic_MouseDown(float x, float y) {
  MemoryWaveItem* item = Item();
  if (!item) return;
  // Drag and Hit are passed to the press, move and release functions alike, which is how one mouse
  // action carries over between calls. The window itself only acts on the returned outcome.
  const MouseOutcome out = MemoryWaveMouseDown(*item, state_.Cursors, state_.Drag, state_.Hit, state_.Zoom, x, y);
  if (out.pointer != MemoryWavePointer::Unchanged) backPic_->Picture()->setCursor(PointerShape(out.pointer));
}

void frmOpenWaveform::MemoryWavePic_MouseMove(float x, float y) {
  MemoryWaveItem* item = Item();
  if (!item) return;
  const MouseOutcome out = MemoryWaveMouseMove(*item, state_.Cursors, state_.Drag, state_.Hit, state_.Zoom, x, y);
  if (out.modified) Sheet().DataSheetModified = true;
  // A negative value asks for no recompute. Where there is one it comes before the refresh, which
  // draws from the screen data.
  if (out.recompute >= 0) ComputeScreenData(*item, static_cast<std::uint8_t>(out.recompute), &state_.Pyramids);
  if (out.refresh) RefreshView();
  if (out.pointer != MemoryWavePointer::Unchanged) backPic_->Picture()->setCursor(PointerShape(out.pointer));
}

void frmOpenWaveform::MemoryWavePic_MouseUp() { MemoryWaveMouseUp(state_.Drag, state_.Hit); }

// ---- Options -------------------------------------------------------------------------------

void frmOpenWaveform::ZoomCombo_Entry() {
  state_.Zoom = ApplyZoomEntry(zoomCombo_, state_.Zoom);
  Form_Resize();
}

void frmOpenWaveform::GridCheck_Click() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  item->GridOn = gridCheck_->isChecked();
  Sheet().DataSheetModified = true;
  RefreshView();
}

void frmOpenWaveform::OptionColor_Click() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  item->ColourDisplay = optionColor_[0]->isChecked();
  Sheet().DataSheetModified = true;
  RefreshView();
}

void frmOpenWaveform::ChkCursor_Click() {
  // Cursor visibility is kept in the window's state, not in the item, so the sheet is not marked
  // as modified.
  state_.Cursors.CursorXOn = chkCursorX_->isChecked();
  state_.Cursors.CursorYOn = chkCursorY_->isChecked();
  RefreshView();
}

// ---- Output --------------------------------------------------------------------------------

void frmOpenWaveform::FlatBttn3_Click() {
  MemoryWaveItem* item = Item();
  // One export at a time per window: a second click shows the one that runs.
  if (!item || Exporting()) {
    if (progress_) progress_->raise();
    return;
  }
  CsvRefusal why = CsvRefusal::None;
  // Taken before the file dialog, so unsuitable data is reported without asking for a name. The
  // job gets this snapshot and not the item, which can be stepped or replaced while the export
  // runs.
  std::optional<MemoryWaveCsvSnapshot> snapshot = TakeCsvSnapshot(*item, &why);
  if (!snapshot) {
    ShowMessage(Strings().MessageTexts[MsgInvalidWaveData], QString(), MsgButtons::Ok, MsgIcon::None);
    return;
  }
  FileDialogRequest request;
  request.save = true;  // asks before overwriting
  request.title = ByLanguage("保存到CSV文件", "Save To CSV file");
  request.filter = ByLanguage("CSV文件 (*.csv)", "CSV Files (*.csv)");
  request.defaultSuffix = QStringLiteral("csv");
  const QString path = AskFileName(request, QStringLiteral("Csv"));
  if (path.isEmpty()) return;
  QWidget* owner = MainWindowWidget();
  progress_ = new frmPrgressSave(owner ? owner : this);
  progress_->setAttribute(Qt::WA_DeleteOnClose);
  progress_->SetSaving(true);
  connect(progress_, &frmPrgressSave::cancelRequested, csv_, &CsvExportJob::Cancel);
  connect(csv_, &CsvExportJob::progressed, progress_, &frmPrgressSave::SetProgress, Qt::UniqueConnection);
  // csv_ is reused for each export, and connections add up. Without this the second export would
  // also run the first one's lambda and report with its old path.
  disconnect(csv_, &CsvExportJob::finished, this, nullptr);
  connect(csv_, &CsvExportJob::finished, this, [this, path](const CsvWriteResult& r) { CsvFinished(r, path); });
  progress_->show();
  csv_->Start(std::move(*snapshot), path);
}

// Cancelled is tested first, so a cancelled export is told as such and not as a failure. Success
// brings no message; the progress window just closes.
void frmOpenWaveform::CsvFinished(const CsvWriteResult& result, const QString& path) {
  if (progress_) {
    progress_->SetSaving(false);
    progress_->close();
  }
  if (result.cancelled)
    ShowMessage(CancelledExportText(), QString(), MsgButtons::Ok, MsgIcon::Information);
  else if (!result.ok)
    ShowFileFailure(MsgFileNotSaved, path, result.error);
}

// Exports the picture the window shows, at its present zoom, unlike printing, which draws anew at
// a fixed one.
void frmOpenWaveform::FlatBttn4_Click() { ExportBitmap(backPic_->Image()); }

QImage frmOpenWaveform::PrintImage() {
  const MemoryWaveItem* item = Item();
  // Before the first tick nothing new is drawn: the picture goes out as it is.
  if (!item || FirstTickPending()) return backPic_->Image();
  // Fixed, so the print has the same size whatever zoom the window has.
  const double zoom = 2.0;
  const QSize size = MemoryWavePictureSize(zoom);
  // A copy is rescaled to the print size; rescaling state_.Cursors would move the cursors on
  // screen.
  MemoryWaveCursors cursors = state_.Cursors;
  RescaleCursors(cursors, backPic_->Picture()->width(), backPic_->Picture()->height(), size.width(), size.height());
  QImage image = RenderMemoryWave(*item, CurrentMemoryWaveLook(zoom));
  tv::DrawCursors(image, *item, zoom, cursors);
  return image;
}

void frmOpenWaveform::PrintOrPreview(bool preview) {
  const QImage image = PrintImage();
  if (preview) printJob_.Preview(image);
  else printJob_.Print(image);
}

void frmOpenWaveform::cmdPrint_Click() { PrintOrPreview(false); }
void frmOpenWaveform::cmdPreview_Click() { PrintOrPreview(true); }

// The first arg fills %1 and the second %2. A current-form file lacking 76 bytes is reported with
// 76 and 0, an older one with 76 and 25.
QString MissingBytesText(qint64 missing, int missingSample, int language) {
  return ByLanguage(language, "文件不完整：缺少 %1 字节的波形数据，这些采样点按 %2 读取。",
                    "The file is shorter than its header says: %1 bytes of waveform data are missing, and their "
                    "samples read as %2.")
      .arg(missing)
      .arg(missingSample);
}

void InstallMemoryWaveWindows() {
  // Stores a maker for this item kind, so the sheet can create the window without knowing its
  // class; this has to run before such a window is asked for.
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::MemoryWave)] = [] { return new frmOpenWaveform; };
}

}  // namespace tv
