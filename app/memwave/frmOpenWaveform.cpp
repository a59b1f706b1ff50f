#include "memwave/frmOpenWaveform.h"

#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/UiService.h"
#include "memwave/WaveformFile.h"
#include "sheet/FileFunc.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tv {

MemoryWavePicture::MemoryWavePicture(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MemoryWavePic"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void MemoryWavePicture::SetImage(const QImage& image) {
  image_ = image;
  if (size() != image_.size()) setFixedSize(image_.size());
  update();
}

void MemoryWavePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, image_);
}

frmOpenWaveform::frmOpenWaveform(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmOpenWaveform"));
  setWindowTitle(QStringLiteral("Memory Wave"));
  frame1_ = new QGroupBox(QStringLiteral("Open"), this);
  frame1_->setObjectName(QStringLiteral("Frame1"));
  flatBttn1_ = new QToolButton(frame1_);
  flatBttn1_->setObjectName(QStringLiteral("FlatBttn1"));
  flatBttn1_->setText(QStringLiteral("  File   "));
  auto* openLayout = new QVBoxLayout(frame1_);
  openLayout->addWidget(flatBttn1_);
  reset_ = new QPushButton(QStringLiteral("Reset"), this);
  reset_->setObjectName(QStringLiteral("Reset"));
  backPic_ = new QScrollArea(this);
  backPic_->setObjectName(QStringLiteral("BackPic"));
  picture_ = new MemoryWavePicture;
  backPic_->setWidget(picture_);
  auto* strip = new QVBoxLayout;
  strip->addWidget(frame1_);
  strip->addWidget(reset_);
  strip->addStretch(1);
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(strip);
  layout->addWidget(backPic_, 1);
  resize(12720 / 15, 8745 / 15);

  connect(flatBttn1_, &QToolButton::clicked, this, &frmOpenWaveform::OpenWaveformFile);
  connect(reset_, &QPushButton::clicked, this, &frmOpenWaveform::ResetClick);
  timer1_.setSingleShot(true);
  connect(&timer1_, &QTimer::timeout, this, &frmOpenWaveform::FirstTick);
  Form_Load();
}

int frmOpenWaveform::Slot() {
  const int slot = ItemTag(this);
  return slot >= 0 && slot < kMemoryWaveSlots ? slot : -1;
}

MemoryWaveItem* frmOpenWaveform::Item() {
  const int slot = Slot();
  return slot < 0 ? nullptr : &Sheet().MemoryWaveItems[static_cast<std::size_t>(slot)];
}

void frmOpenWaveform::Form_Load() {
  // Drawing waits for the first tick, which comes once the creator has set tag and caption.
  state_.Loading = true;
  timer1_.start(1);
}

void frmOpenWaveform::FirstTick() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  SheetState& s = Sheet();
  const bool modified = s.DataSheetModified;
  item->WindowOpen = true;
  // The screen buffers are not filed: a loaded item (also one just read from a Data Sheet, or
  // moved into this slot) gets them anew.
  state_.Pyramids.Build(*item);
  if (item->FileLoaded) ComputeScreenData(*item, 3, &state_.Pyramids);
  state_.Loading = false;
  Form_Resize();
  s.DataSheetModified = modified;
}

MemoryWaveLook frmOpenWaveform::Look() const { return CurrentMemoryWaveLook(state_.Zoom); }

void frmOpenWaveform::OpenWaveformFile() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  const int language = Language();
  FileDialogRequest request;
  if (language == 1) {
    request.title = QStringLiteral("Open Waveform Files");
    request.filter = QStringLiteral("Waveform Files (*.wfm)");
  } else if (language == 0) {
    request.title = QStringLiteral("打开波形文件");
    request.filter = QStringLiteral("波形文件 (*.wfm)");
  }
  const QString path = Ui().FileName(request);
  // A cancel keeps the file on show.
  if (path.isEmpty()) return;
  QFile file(path);
  WaveformParse parse;
  if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) parse = ReadWaveformFile(file);
  else parse.refusal = WaveformRefusal::Unreadable;
  file.close();
  if (!parse.record) {
    const bool unreadable = parse.refusal == WaveformRefusal::Unreadable;
    ShowMessage(Strings().MessageTexts[unreadable ? MsgFileUtilityFail : MsgFileFormatError], QString(), MsgButtons::Ok,
                MsgIcon::None);
    return;
  }
  const qint64 missing = parse.record->MissingBytes;
  RescaleCursorY(parse.record->Alternation, item->SplitDisplay, state_.CursorYOn, state_.CursorY1, state_.CursorY2);
  TakeOverWaveformFile(*item, std::move(*parse.record), path);
  if (item->FileLoaded) setWindowTitle(ItemCaption(ItemKind::MemoryWave, Slot()));
  Sheet().DataSheetModified = true;
  state_.Pyramids.Build(*item);
  ComputeScreenData(*item, 3, &state_.Pyramids);
  Form_Resize();
  if (missing > 0) ShowMessage(MissingBytesText(missing, language), QString(), MsgButtons::Ok, MsgIcon::Exclamation);
}

void frmOpenWaveform::ResetClick() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  Sheet().DataSheetModified = true;
  RestoreLoadedSettings(*item);
  ComputeScreenData(*item, 3, &state_.Pyramids);
  RefreshView();
}

void frmOpenWaveform::DrawScrGrid() {
  MemoryWaveItem* item = Item();
  if (!item) return;
  state_.Picture = state_.Grid.Grid(*item, Look());
}

void frmOpenWaveform::DrawOSC() {
  MemoryWaveItem* item = Item();
  if (item && !state_.Picture.isNull()) tv::DrawOSC(state_.Picture, *item, Look());
}

void frmOpenWaveform::DrawCursors() {}

void frmOpenWaveform::ShowPicture() { picture_->SetImage(state_.Picture); }

void frmOpenWaveform::RefreshView() {
  if (state_.Loading) return;
  DrawScrGrid();
  DrawOSC();
  DrawCursors();
  ShowPicture();
}

void frmOpenWaveform::Form_Resize() {
  if (state_.Loading) return;
  RefreshView();
}

void frmOpenWaveform::closeEvent(QCloseEvent* event) {
  timer1_.stop();
  if (MemoryWaveItem* item = Item()) item->WindowOpen = false;
  event->accept();
}

QString MissingBytesText(qint64 missing, int language) {
  if (language == 0) return QStringLiteral("文件不完整：缺少 %1 字节的波形数据，按 0 读取。").arg(missing);
  return QStringLiteral("The file is shorter than its header says: %1 bytes of waveform data are missing and read as 0.")
      .arg(missing);
}

void InstallMemoryWaveWindows() {
  Sheet().MakeItemWindow[static_cast<std::size_t>(ItemKind::MemoryWave)] = [] { return new frmOpenWaveform; };
}

}  // namespace tv
