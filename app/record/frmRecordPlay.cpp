/*
 * Shows one Record item in a window with a plot, a frame slider, replay and interval buttons and a
 * status line. User actions go to Player, which changes the item and answers with signals;
 * ShowFrame, ShowState, ShowInterval and SetCyclicFaces turn these into pictures and button
 * states, so the controls follow the item and not the click. Opening a file fills the item here
 * first and then starts the player. Form_Resize does the layout and, once the first tick is no
 * longer pending, redraws plot and status line. Cached grids and the last trace let a redraw touch
 * only what changed.
 */
#include "record/frmRecordPlay.h"

#include <algorithm>
#include <tuple>
#include <vector>

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPaintEvent>
#include <QPainterPath>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>

#include "core/DialogRunner.h"
#include "core/FileFolders.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "record/RecordDraw.h"
#include "record/RecordFile.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "wave/PictureOutput.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/WindowTexts.h"

namespace tv {
namespace {

const QString kTitle = QStringLiteral("Tellovance");
const QColor kFormColour(212, 208, 200);

// The window's outer size counts its frame: borders of 60 twips on each side and a caption
// that, with the borders, takes 360 twips of height.
constexpr int kFrameWidthTwips = 120, kFrameHeightTwips = 360, kMinHeightTwips = 3600;

// The button pictures, by their 1-based index in the window's image list.
QIcon ImageListPicture(int index) {
  // Indexes 3 to 8 come in pairs for replay, pause and stop: the odd one is the green picture of
  // the current state, the even one the dark picture of a button that can be pressed.
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  const bool current = index == 3 || index == 5 || index == 7;
  const QColor ink = current ? QColor(0, 140, 0) : QColor(40, 40, 40);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(ink);
  switch (index) {
    case 3: case 4: p.drawPolygon(QPolygonF({{6, 4}, {16, 10}, {6, 16}})); break;
    case 5: case 6: p.drawRect(5, 4, 3, 12); p.drawRect(12, 4, 3, 12); break;
    case 7: case 8: p.drawRect(5, 5, 10, 10); break;
    case 2: {  // cyclic: a ring with an arrow head
      p.setBrush(Qt::NoBrush);
      // Qt counts arc angles in sixteenths of a degree: from 30 degrees the ring runs 300 degrees
      // anticlockwise, which leaves a gap at the right beside the arrow head.
      p.drawArc(QRectF(4, 4, 12, 12), 30 * 16, 300 * 16);
      p.setBrush(ink);
      p.drawPolygon(QPolygonF({{14, 2}, {18, 7}, {12, 8}}));
      break;
    }
    default: {  // 1, 9, 10: single pass, an arrow to a bar (hover and pressed shades)
      const QColor shade = index == 1 ? ink : index == 9 ? QColor(0, 90, 180) : QColor(120, 0, 0);
      p.setPen(QPen(shade, 1.5));
      p.setBrush(shade);
      p.drawLine(QPointF(3, 10), QPointF(13, 10));
      p.drawPolygon(QPolygonF({{11, 6}, {15, 10}, {11, 14}}));
      p.drawLine(QPointF(17, 4), QPointF(17, 16));
    }
  }
  return QIcon(pix);
}

// Small pictures of the other buttons, drawn from a path.
QIcon PathIcon(const std::function<void(QPainterPath&)>& draw) {
  // `draw` adds its shapes to an empty path in 20 x 20 coordinates. The path is both filled and
  // stroked, so an open line, such as the handle of the lens, still shows through the pen.
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  draw(path);
  p.setPen(QPen(QColor(40, 40, 40), 1.5));
  p.setBrush(QColor(40, 40, 40));
  p.drawPath(path);
  return QIcon(pix);
}

// Position and size are in twips within `parent`, which owns the button. The 20 x 20 pictures are
// shown at 16 x 16.
QToolButton* Button(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setAutoRaise(true);
  b->setGeometry(TwipsRect(left, top, width, height));
  b->setIconSize(QSize(16, 16));
  return b;
}

void Separator(QWidget* parent, const char* name, int left, int top) {
  auto* bar = new QFrame(parent);
  bar->setObjectName(QLatin1String(name));
  bar->setFrameShape(QFrame::VLine);
  bar->setFrameShadow(QFrame::Sunken);
  bar->setGeometry(TwipsRect(left, top, 30, 285));
}

void Fill(QWidget* w, const QColor& colour) {
  QPalette p = w->palette();
  p.setColor(QPalette::Window, colour);
  w->setPalette(p);
  // Without this a plain child widget would not paint the palette's colour behind itself.
  w->setAutoFillBackground(true);
}

}  // namespace

RecordPicture::RecordPicture(QWidget* parent) : QWidget(parent) {
  // The picture paints every pixel it shows, so nothing is filled under it first.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// `draw` changes the kept image and returns the region it touched. Only that region is repainted,
// so it must cover every changed pixel, or the screen keeps the old ones; an empty region repaints
// nothing.
void RecordPicture::Redraw(const std::function<QRegion(QImage&)>& draw) {
  const QRegion changed = draw(image_);
  if (!changed.isEmpty()) update(changed);
}

void RecordPicture::paintEvent(QPaintEvent* event) {
  QPainter p(this);
  // The image can be smaller than the widget, for instance just after the window grew. As Qt
  // clears nothing under an opaque widget, the part outside the image has to be filled here.
  const QRegion beyond = event->region() - image_.rect();
  for (const QRect& r : beyond) p.fillRect(r, palette().color(QPalette::Window));
  // A rectangle at a time, each as the painter's only clip: the image is then copied row by row
  // rather than blended span by span through the whole region. A region holds its rectangles in
  // rows, which cut every column of a trace at each other column's ends; the pieces of a column
  // are joined again first.
  const QRegion shown = event->region() & image_.rect();
  // Sorting by left, right and then top puts the stacked pieces of one column next to each other,
  // so a single pass can join them.
  std::vector<QRect> pieces(shown.begin(), shown.end());
  std::sort(pieces.begin(), pieces.end(), [](const QRect& a, const QRect& b) {
    return std::tuple(a.left(), a.right(), a.top()) < std::tuple(b.left(), b.right(), b.top());
  });
  // `n` counts the finished rectangles at the front of the same vector. It never passes the piece
  // being read, so writing in place loses nothing. QRect's bottom is inclusive: rows 10..19 and
  // 20..34 of one column join because 19 + 1 is 20, and become 10..34.
  std::size_t n = 0;
  for (const QRect& r : pieces) {
    if (n > 0 && pieces[n - 1].left() == r.left() && pieces[n - 1].right() == r.right() &&
        pieces[n - 1].bottom() + 1 == r.top())
      pieces[n - 1].setBottom(r.bottom());
    else
      pieces[n++] = r;
  }
  pieces.resize(n);
  for (const QRect& r : pieces) {
    p.setClipRect(r);
    p.drawImage(r.topLeft(), image_, r);
  }
}

// The base class gets the size inside the frame: 7800 - 120 by 7875 - 360, that is 7680 by 7515
// twips. The controls are built first, then connected, and Form_Load runs last, when all of them
// exist. Most positions given here hold only until Form_Resize lays the window out.
frmRecordPlay::frmRecordPlay(QWidget* parent)
    : ItemWindowOf<RecordItem>(QSize(7800 - kFrameWidthTwips, 7875 - kFrameHeightTwips), parent) {
  Fill(this, kFormColour);

  FrameTool = new QGroupBox(this);
  FrameTool->setObjectName(QStringLiteral("FrameTool"));
  FrameTool->setGeometry(TwipsRect(30, -60, 7755, 585));
  cmdRun = Button(FrameTool, "cmdRun", 90, 180, 405, 300);
  FlatBttn4 = Button(FrameTool, "FlatBttn4", 630, 180, 300, 300);
  FlatBttn5 = Button(FrameTool, "FlatBttn5", 990, 180, 300, 300);
  FlatBttn1 = Button(FrameTool, "FlatBttn1", 1440, 180, 300, 300);
  FlatBttn2 = Button(FrameTool, "FlatBttn2", 1950, 180, 345, 300);
  FlatBttn3 = Button(FrameTool, "FlatBttn3", 2400, 180, 300, 300);
  Separator(FrameTool, "Image4", 540, 210);
  Separator(FrameTool, "Image9", 1350, 210);
  Separator(FrameTool, "Image7", 1800, 210);
  Separator(FrameTool, "Image8", 2760, 210);
  cmdRun->setIcon(PathIcon([](QPainterPath& p) { p.addRect(3, 7, 14, 9); p.addRect(3, 5, 6, 2); }));
  FlatBttn4->setText(QStringLiteral("C"));
  FlatBttn5->setText(QStringLiteral("M"));
  FlatBttn1->setIcon(PathIcon([](QPainterPath& p) { p.addRect(4, 3, 12, 14); }));
  FlatBttn2->setIcon(PathIcon([](QPainterPath& p) { p.addRect(3, 8, 14, 7); p.addRect(6, 3, 8, 4); }));
  FlatBttn3->setIcon(PathIcon([](QPainterPath& p) { p.addEllipse(3, 3, 10, 10); p.moveTo(12, 12); p.lineTo(17, 17); }));

  RecordBackPic = new QWidget(this);
  RecordBackPic->setObjectName(QStringLiteral("RecordBackPic"));
  RecordWavePic = new RecordPicture(RecordBackPic);
  RecordWavePic->setObjectName(QStringLiteral("RecordWavePic"));

  SliderFrame = new QSlider(Qt::Horizontal, this);
  SliderFrame->setObjectName(QStringLiteral("SliderFrame"));
  // A starting range; ShowFrame replaces it with 1..LastFrame once an item has more than one
  // frame.
  SliderFrame->setRange(1, 1000);
  SliderFrame->setTickPosition(QSlider::TicksBelow);

  OptratePic = new QWidget(this);
  OptratePic->setObjectName(QStringLiteral("OptratePic"));
  Fill(OptratePic, kFormColour);
  // The array follows the indexes of AresBtnPlay_Click, not the order on screen: button 6
  // (previous) at 2130 stands to the left of button 5 (next) at 2520.
  static const int kLefts[8] = {60, 420, 780, 1260, 1620, 2520, 2130, 3120};
  for (int i = 0; i < 8; ++i) {
    const QByteArray name = "AresBtnPlay(" + QByteArray::number(i) + ')';
    AresBtnPlay[i] = Button(OptratePic, name.constData(), kLefts[i], 30, i == 7 ? 375 : 345, 345);
    connect(AresBtnPlay[i], &QToolButton::clicked, this, [this, i] { AresBtnPlay_Click(i); });
  }
  AresBtnPlay[3]->setIcon(PathIcon([](QPainterPath& p) { p.addRect(4, 4, 2, 12); p.addPolygon(QPolygonF({{16, 4}, {7, 10}, {16, 16}})); }));
  AresBtnPlay[4]->setIcon(PathIcon([](QPainterPath& p) { p.addRect(14, 4, 2, 12); p.addPolygon(QPolygonF({{4, 4}, {13, 10}, {4, 16}})); }));
  AresBtnPlay[5]->setIcon(PathIcon([](QPainterPath& p) { p.addPolygon(QPolygonF({{6, 4}, {14, 10}, {6, 16}})); }));
  AresBtnPlay[6]->setIcon(PathIcon([](QPainterPath& p) { p.addPolygon(QPolygonF({{14, 4}, {6, 10}, {14, 16}})); }));
  // Pictures 4, 6 and 8: no state is current yet, so all three buttons can be pressed.
  for (int i = 0; i < 3; ++i) SetStatePicture(i, 4 + 2 * i, true);
  SetCyclicFaces(true);
  Separator(OptratePic, "Image1", 1200, 60);
  Separator(OptratePic, "Image3", 2040, 60);
  Separator(OptratePic, "Image2", 2970, 60);
  Separator(OptratePic, "Image5", 3630, 60);

  PicTime = new QWidget(OptratePic);
  PicTime->setObjectName(QStringLiteral("PicTime"));
  Fill(PicTime, kFormColour);
  PicTime->setGeometry(TwipsRect(4860, 0, 2775, 435));
  AresBtnDefaultTime = Button(PicTime, "AresBtnDefaultTime", 420, 0, 345, 390);
  AresBtnDefaultTime->setText(QStringLiteral("D"));
  // The text stands until the player announces the item's own interval.
  lblTimeInterval = new QLabel(QStringLiteral("100ms"), PicTime);
  lblTimeInterval->setObjectName(QStringLiteral("lblTimeInterval"));
  lblTimeInterval->setAlignment(Qt::AlignCenter);
  lblTimeInterval->setFrameShape(QFrame::Box);
  lblTimeInterval->setGeometry(TwipsRect(900, 60, 1065, 285));
  AresBtnSub = Button(PicTime, "AresBtnSub", 2040, 90, 240, 240);
  AresBtnSub->setText(QStringLiteral("-"));
  AresBtnAdd = Button(PicTime, "AresBtnAdd", 2340, 90, 240, 240);
  AresBtnAdd->setText(QStringLiteral("+"));

  PicMsg = new RecordPicture(this);
  PicMsg->setObjectName(QStringLiteral("PicMsg"));
  auto* image6 = new QLabel(PicMsg);
  image6->setObjectName(QStringLiteral("Image6"));
  image6->setGeometry(TwipsRect(60, 90, 240, 240));
  image6->setPixmap(ImageListPicture(2).pixmap(16, 16));

  SetBackgrounds(true);

  connect(cmdRun, &QToolButton::clicked, this, &frmRecordPlay::OpenRecordFile);
  connect(FlatBttn1, &QToolButton::clicked, this, &frmRecordPlay::ExportBitmap);
  connect(FlatBttn2, &QToolButton::clicked, this, &frmRecordPlay::PrintFrame);
  connect(FlatBttn3, &QToolButton::clicked, this, &frmRecordPlay::PreviewFrame);
  connect(FlatBttn4, &QToolButton::clicked, this, &frmRecordPlay::ColourScheme);
  connect(FlatBttn5, &QToolButton::clicked, this, &frmRecordPlay::MonoScheme);
  // Pressed and released are used instead of clicked, because the player goes on changing the
  // interval for as long as the button is held.
  connect(AresBtnAdd, &QToolButton::pressed, this, [this] { IntervalPressed(true); });
  connect(AresBtnSub, &QToolButton::pressed, this, [this] { IntervalPressed(false); });
  connect(AresBtnAdd, &QToolButton::released, this, &frmRecordPlay::IntervalReleased);
  connect(AresBtnSub, &QToolButton::released, this, &frmRecordPlay::IntervalReleased);
  connect(AresBtnDefaultTime, &QToolButton::clicked, this, &frmRecordPlay::DefaultInterval);
  // The slider's value changes by the user only: the frame view sets it with its signals held.
  connect(SliderFrame, &QSlider::valueChanged, this, &frmRecordPlay::SliderFrame_Change);
  connect(SliderFrame, &QSlider::sliderPressed, this, &frmRecordPlay::SliderFrame_MouseDown);
  // The release first resumes a replay that the press had paused, then goes to the slider's value.
  // Start announces its frame, which sets the slider, so the second call then finds the frame
  // already current and does nothing.
  connect(SliderFrame, &QSlider::sliderReleased, this, [this] {
    SliderFrame_MouseUp();
    SliderFrame_Click();
  });

  connect(&Player, &RecordPlayer::frameChanged, this, &frmRecordPlay::ShowFrame);
  // The state is passed as an int because ShowState also takes -1, for no current state.
  connect(&Player, &RecordPlayer::stateChanged, this, [this](PlayerState state) { ShowState(int(state)); });
  connect(&Player, &RecordPlayer::intervalChanged, this, &frmRecordPlay::ShowInterval);
  connect(&Player, &RecordPlayer::cyclicChanged, this, &frmRecordPlay::SetCyclicFaces);

  Form_Load();
}

frmRecordPlay::~frmRecordPlay() = default;

// ---- Load, first tick, layout, unload -------------------------------------------------------

void frmRecordPlay::Load() { Player.ReleaseInterval(); }

// Brings window and item together once the item can be reached. ShowState(-1) comes before the
// buttons are disabled, since it enables the first three; in the other order an item without a
// file would offer Start, Pause and Stop.
void frmRecordPlay::FirstTick() {
  RecordItem* item = Item();
  if (!item) return;
  SetBackgrounds(item->ColourDisplay);
  ShowState(-1);
  if (!item->HasFrames && !item->FileOpened) {
    // Button 7 is left out, so cyclic mode can be chosen before a file is opened.
    for (int i = 0; i <= 6; ++i) AresBtnPlay[i]->setEnabled(false);
    SliderFrame->setEnabled(false);
    // With its signals held, setting the slider is not taken for a move by the user.
    const QSignalBlocker quiet(SliderFrame);
    SliderFrame->setValue(1);
    ShowPrompt(*item);
  } else if (item->HasFrames) {
    for (int i = 0; i <= 6; ++i) AresBtnPlay[i]->setEnabled(true);
  }
  // Values from a Data Sheet file are brought into range before anything uses them; an item
  // with frames shows its frame and state.
  Player.Restore();
  Form_Resize();
  // An item that arrives here replaying (its window was made anew when a remove moved it down a
  // slot) goes on replaying.
  if (item->HasFrames && item->FileOpened && Player.State() == PlayerState::Replaying) Player.Start();
}

// Works in twips of the outer window and converts at the edges. It runs on every resize and is
// also called directly where the plot must be redrawn, as after a change of colours.
void frmRecordPlay::Form_Resize() {
  if (isMinimized()) return;
  int outerH = PxToTwips(height()) + kFrameHeightTwips;
  if (outerH < kMinHeightTwips) {
    // Below the minimum height the window is enlarged by what is missing. Inside an MDI area the
    // subwindow has to be resized, because it determines the size of the widget it holds. The rest
    // of this pass already reckons with the minimum.
    const int deficit = TwipsToPx(kMinHeightTwips - outerH);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->resize(sub->width(), sub->height() + deficit);
    else resize(width(), height() + deficit);
    outerH = kMinHeightTwips;
  }
  const int outerW = PxToTwips(width()) + kFrameWidthTwips;
  const int toolW = std::max(0, outerW - 145);
  FrameTool->setGeometry(TwipsRect(20, -60, toolW, 585));
  const int backTop = -60 + 585;
  // The plot takes the height the fixed rows leave. At the starting height of 7875 that is 5525
  // twips: the slider begins at 6090, the button bar at 6495, and the status line ends at 7485 of
  // the 7515 inside the frame.
  const int backH = std::max(0, outerH - 585 - 405 - 495 - 495 - 370);
  RecordBackPic->setGeometry(TwipsRect(20, backTop, toolW, backH));
  // These are pixels, not twips: the picture ends 25 pixels above the lower edge of its panel.
  RecordWavePic->setGeometry(0, 0, RecordBackPic->width(), std::max(0, RecordBackPic->height() - 25));
  const int sliderTop = backTop + backH + 40;
  SliderFrame->setGeometry(TwipsRect(20, sliderTop, toolW, 405));
  const int barTop = sliderTop + 405;
  OptratePic->setGeometry(TwipsRect(20, barTop, toolW, 495));
  // Keeps the interval controls at the right end of the button bar as the width changes.
  PicTime->move(TwipsToPx(20) + OptratePic->width() - PicTime->width(), 0);
  PicMsg->setGeometry(TwipsRect(20, barTop + 495, toolW, 495));
  // Until the first tick only the layout is done, and nothing is drawn from the item.
  if (FirstTickPending()) return;
  RecordItem* item = Item();
  if (!item) return;
  if (item->HasFrames) {
    DrawRecordFrame();
  } else {
    // The empty plot returns the whole image as changed, so no part of an earlier picture stays on
    // the screen.
    RecordWavePic->Redraw([&](QImage& image) {
      DrawRecordEmptyPlotInto(image, grid_, *item, RecordWavePic->size());
      return image.rect();
    });
  }
  DispMsg(Slot());  // the status line fills its new width, file or not
}

void frmRecordPlay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Form_Resize();
}

void frmRecordPlay::Unload() {
  // Halt then stops both timers and leaves a running replay paused in the item, which outlives the
  // window.
  printJob_.Close();
  Player.Halt();
}

// ---- Drawing -------------------------------------------------------------------------------

void frmRecordPlay::DrawRecordFrame() {
  // The frame drawn is the item's current one, so the player has to store a new frame before it
  // announces it.
  RecordItem* item = Item();
  if (!item) return;
  // Over the window's cached plot: a replay frame puts back the places of the last trace and
  // draws its own.
  RecordWavePic->Redraw(
      [&](QImage& image) { return DrawRecordFrameOver(image, grid_, *item, RecordWavePic->size(), trace_); });
}

void frmRecordPlay::TranslateStateText(int language) {
  // Only the stored text changes here; the status line shows it at its next drawing.
  if (RecordItem* item = Item()) item->StateText = TranslateRecordStateText(item->StateText, language);
}

void frmRecordPlay::DispMsg(int xTag) {
  // `xTag` indexes both the windows and the items of the sheet, so a value outside the slots is
  // dropped first.
  if (xTag < 0 || xTag >= kRecordSlots) return;
  // The status line of the slot's window, wherever it is called from.
  auto* w = qobject_cast<frmRecordPlay*>(Sheet().RecordWindows[xTag].data());
  // When the slot holds no Record window, this one shows the text. From here on the picture and
  // the status grid both belong to `w`, since a cached grid must match the image it was drawn for.
  if (!w) w = this;
  RecordItem& item = Sheet().RecordItems[xTag];
  if (!item.FileOpened && !item.HasFrames) {
    // No file yet: the prompt, in the language its text now has.
    w->PicMsg->Redraw([&](QImage& image) {
      return DrawRecordStatusInto(image, w->PicMsg->size(), item.StateText, QString(), &w->statusGrid_);
    });
    return;
  }
  // The word is made anew from the replay state each time, so it follows both the state and the
  // language.
  item.StateText = RecordStatusWord(item.ReplayState, Language());
  const QString counter = RecordCounterText(item);
  w->PicMsg->Redraw([&](QImage& image) {
    return DrawRecordStatusInto(image, w->PicMsg->size(), item.StateText, counter, &w->statusGrid_);
  });
}

void frmRecordPlay::ShowPrompt(RecordItem& item) {
  // The prompt is stored in the item, so later calls of DispMsg can draw it again as long as no
  // file is open.
  item.StateText = RecordStateWord(RecordNoFile, Language());
  PicMsg->Redraw([&](QImage& image) {
    return DrawRecordStatusInto(image, PicMsg->size(), item.StateText, QString(), &statusGrid_);
  });
}

void frmRecordPlay::SetBackgrounds(bool colour) {
  Fill(RecordBackPic, RecordBackground(colour));
  // The picture's own colour matters too: its paint event fills the area outside the image with
  // it.
  Fill(RecordWavePic, RecordBackground(colour));
}

void frmRecordPlay::SetScheme(bool colour) {
  RecordItem* item = Item();
  // Choosing the scheme already in use leaves the sheet unmodified.
  if (!item || item->ColourDisplay == colour) return;
  SetBackgrounds(colour);
  // Stored before Form_Resize, which redraws the plot from the item.
  item->ColourDisplay = colour;
  Sheet().DataSheetModified = true;
  Form_Resize();
}

void frmRecordPlay::ColourScheme() { SetScheme(true); }
void frmRecordPlay::MonoScheme() { SetScheme(false); }

// ---- Opening a file ------------------------------------------------------------------------

void frmRecordPlay::OpenRecordFile() {
  FileDialogRequest request;
  request.title = ByLanguage("打开波形录制文件", "Open Record Files");
  request.filter = ByLanguage("录制文件 ", "Record Files ") + QStringLiteral("(*.rcd)");
  // The window can be destroyed, or its slot lose its item, while the file dialog is open. Both
  // are checked again afterwards, the pointer first, since Item() needs a living window.
  QPointer<frmRecordPlay> self(this);
  const QString path = AskFileName(request, QStringLiteral("Record"));
  if (!self || path.isEmpty() || !Item()) return;
  QByteArray bytes;
  QFile file(path);
  // A file that cannot be opened leaves `bytes` empty. Its magic then reads as zero, and the user
  // gets the format error message.
  if (file.open(QIODevice::ReadOnly)) bytes = file.read(kRecordBufferSize);
  RecordReadResult read = ReadRecordFile(bytes, Link().WaveByteOffset);
  bytes.clear();
  // A refusal ends here, before the item or the player is touched, so an earlier recording stays
  // as it was and goes on replaying if it did.
  if (read.Refusal != RecordRefusal::None) {
    ShowMessage(RecordRefusalText(read.Refusal), kTitle, MsgButtons::Ok, MsgIcon::None);
    return;
  }
  RecordItem& item = *Item();
  TakeOverRecord(item, std::move(read.Content));
  // Start does nothing for an item without an opened file, so this has to be set before it is
  // called.
  item.FileOpened = true;
  // Done before Start, whose state change disables the button of the running replay again.
  for (int i = 0; i <= 6; ++i) AresBtnPlay[i]->setEnabled(true);
  item.FilePath = path;
  setWindowTitle(item.Name + QStringLiteral("  (") + item.FilePath + QLatin1Char(')'));
  Player.Start();  // frame 1 on the slider and in the picture
  Sheet().DataSheetModified = true;
}

// ---- Replay: the buttons and the slider tell the player; its announcements are shown --------

void frmRecordPlay::SetStatePicture(int button, int picture, bool enabled) {
  QToolButton* b = AresBtnPlay[button];
  // The picture's number stays readable as a property of the button, beside the icon made from it.
  b->setProperty("statePicture", picture);
  b->setIcon(ImageListPicture(picture));
  b->setEnabled(enabled);
}

void frmRecordPlay::SetCyclicFaces(bool cyclic) {
  QToolButton* b = AresBtnPlay[7];
  // Three picture numbers are kept in the property, but only the first becomes the icon: 2 for
  // cyclic, 1 for a single pass.
  const QVariantList faces = cyclic ? QVariantList{2, 2, 2} : QVariantList{1, 9, 10};
  b->setProperty("facePictures", faces);
  b->setIcon(ImageListPicture(faces.first().toInt()));
}

// The button of the state is pressed (its current-state picture, disabled), the other two are
// not; the interval can be changed only while no replay runs.
void frmRecordPlay::ShowState(int state) {
  // For state 1, button 1 gets picture 5 and is disabled, while buttons 0 and 2 get pictures 4 and
  // 8 and are enabled. With -1 no button matches: all three are enabled and the interval buttons
  // stay as they were.
  for (int i = 0; i < 3; ++i) {
    if (i == state) SetStatePicture(i, 3 + 2 * i, false);
    else SetStatePicture(i, 4 + 2 * i, true);
  }
  if (state >= 0 && state <= 2)
    for (QToolButton* b : {AresBtnSub, AresBtnAdd, AresBtnDefaultTime}) b->setEnabled(state != 0);
  DispMsg(Slot());
}

// The slider shows the frame without taking it for a user's move; a new range moves no frame.
void frmRecordPlay::ShowFrame(int frame, int lastFrame) {
  {
    // Setting a range can move the value as well, and either change would otherwise come back
    // through SliderFrame_Change as a request to the player.
    const QSignalBlocker quiet(SliderFrame);
    SliderFrame->setEnabled(lastFrame > 1);
    // The range goes before the value: with a maximum of 1000 still set, frame 1200 would be cut
    // to 1000. A recording of one frame keeps the old range, and its slider is disabled at 1.
    if (lastFrame > 1) SliderFrame->setRange(1, lastFrame);
    SliderFrame->setValue(lastFrame > 1 ? frame : 1);
  }
  RecordItem* item = Item();
  if (item && item->HasFrames) DrawRecordFrame();
  DispMsg(Slot());
}

void frmRecordPlay::SetRecordReplayStatus(int xStatus) {
  // Other numbers are ignored, so the cast yields only named states.
  if (xStatus >= 0 && xStatus <= 2) Player.SetState(static_cast<PlayerState>(xStatus));
}

void frmRecordPlay::StartReplay() { Player.Start(); }
void frmRecordPlay::RecordReplayPause() { Player.Pause(); }
void frmRecordPlay::StopReplay() { Player.Stop(); }
void frmRecordPlay::GotoFirstFrame() { Player.First(); }
void frmRecordPlay::GotoLastFrame() { Player.Last(); }
void frmRecordPlay::NextFrame() { Player.Next(); }
void frmRecordPlay::PrevFrame() { Player.Previous(); }
void frmRecordPlay::ToggleCyclicReplay() { Player.ToggleCyclic(); }

// The indexes are those of AresBtnPlay: 0 to 2 match the values of PlayerState, 3 to 6 move
// between frames and 7 switches the mode.
void frmRecordPlay::AresBtnPlay_Click(int index) {
  switch (index) {
    case 0: StartReplay(); break;
    case 1: RecordReplayPause(); break;
    case 2: StopReplay(); break;
    case 3: GotoFirstFrame(); break;
    case 4: GotoLastFrame(); break;
    case 5: NextFrame(); break;
    case 6: PrevFrame(); break;
    case 7: ToggleCyclicReplay(); break;
    default: break;
  }
}

void frmRecordPlay::SliderFrame_Change(int value) { Player.GoTo(value); }
void frmRecordPlay::SliderFrame_Click() { Player.GoTo(SliderFrame->value()); }
void frmRecordPlay::SliderFrame_MouseDown() { Player.SliderPressed(); }
void frmRecordPlay::SliderFrame_MouseUp() { Player.SliderReleased(); }

// ---- Replay interval -----------------------------------------------------------------------

// Shown and painted at once: a held button changes it faster than the window repaints.
void frmRecordPlay::ShowInterval(double seconds) {
  lblTimeInterval->setText(NormTime4(GeneralNumberText(seconds, false)));
  lblTimeInterval->repaint();
}

void frmRecordPlay::IntervalPressed(bool increasing) { Player.PressInterval(increasing); }
void frmRecordPlay::IntervalReleased() { Player.ReleaseInterval(); }
void frmRecordPlay::DefaultInterval() { Player.DefaultInterval(); }

// ---- Exports and printing ------------------------------------------------------------------

void frmRecordPlay::ExportBitmap() {
  RecordItem* item = Item();
  if (!item) return;
  // Paused first, so the window keeps showing the frame that is exported.
  if (Player.State() == PlayerState::Replaying) RecordReplayPause();
  // The picture is exported as it stands in the window, at the window's size. The namespace is
  // named because the member function of the same name would hide the free one.
  tv::ExportBitmap(RecordWavePic->Image());
}

void frmRecordPlay::PrintOrPreview(bool preview) {
  RecordItem* item = Item();
  if (!item || !item->HasFrames) return;
  // The replay is paused before the image is taken, so the window rests on the frame that is
  // printed. With the first tick still pending, the window's own image is used instead of a new
  // 700 x 500 drawing.
  if (Player.State() == PlayerState::Replaying) RecordReplayPause();
  // The frame at 700 x 500, painted straight onto the page.
  const QImage image = FirstTickPending() ? RecordWavePic->Image() : tv::DrawRecordFrame(*item, QSize(700, 500));
  // The window may be gone when printing or the preview returns, so it is laid out again only if
  // it still exists.
  QPointer<frmRecordPlay> self(this);
  if (preview) printJob_.Preview(image);
  else printJob_.Print(image);
  if (self) Form_Resize();
}

void frmRecordPlay::PrintFrame() { PrintOrPreview(false); }
void frmRecordPlay::PreviewFrame() { PrintOrPreview(true); }

void InstallRecordWindows() {
  // Stores a function under the Record kind; a window is made each time it is called, not here.
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::Record)] = [] { return new frmRecordPlay; };
}

}  // namespace tv
