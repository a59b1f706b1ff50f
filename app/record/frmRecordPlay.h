#pragma once
// The window of one Record item: tool bar (open, colour schemes, bitmap, print, preview), the
// plot, the frame slider, the replay bar with the interval group, and the status line. All the
// state that outlives the window lives in the item of the window's slot (its "tag"); the replay
// runs in the window's RecordPlayer, whose announcements the slider, the picture, the status line
// and the buttons show. Drawing goes through the renderers of record/RecordDraw.h.

#include <QImage>
#include <QRect>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "model/RecordItem.h"
#include "record/RecordPlayer.h"
#include "sheet/SheetItemWindow.h"
#include "wave/PictureOutput.h"
#include "wave/ScreenCanvas.h"

class QGroupBox;
class QLabel;
class QSlider;
class QToolButton;

namespace tv {

// A picture box: shows the image the window drew into it.
class RecordPicture : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // Draws into the picture's own image (which keeps its memory) and shows the rectangle that
  // `draw` says changed.
  void Redraw(const std::function<QRect(QImage&)>& draw);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
};

class frmRecordPlay : public ItemWindowOf<RecordItem> {
  Q_OBJECT
 public:
  explicit frmRecordPlay(QWidget* parent = nullptr);
  ~frmRecordPlay() override;

  QGroupBox* FrameTool;
  QToolButton *cmdRun, *FlatBttn1, *FlatBttn2, *FlatBttn3, *FlatBttn4, *FlatBttn5;
  QWidget* RecordBackPic;
  RecordPicture* RecordWavePic;
  QSlider* SliderFrame;
  QWidget *OptratePic, *PicTime;
  std::array<QToolButton*, 8> AresBtnPlay{};
  QToolButton *AresBtnDefaultTime, *AresBtnSub, *AresBtnAdd;
  QLabel* lblTimeInterval;
  RecordPicture* PicMsg;
  RecordPlayer Player{[this] { return Item(); }};

 public slots:
  void Form_Resize();
  void RecordReplayPause();
  void SetRecordReplayStatus(int xStatus);
  void DispMsg(int xTag);
  // The state word of the status line in `language`, before the window draws it again.
  void TranslateStateText(int language);
  void OpenRecordFile();
  void StartReplay();
  void StopReplay();
  void GotoFirstFrame();
  void GotoLastFrame();
  void NextFrame();
  void PrevFrame();
  void ToggleCyclicReplay();
  void DrawRecordFrame();
  void ExportBitmap();   // FlatBttn1
  void PrintFrame();     // FlatBttn2
  void PreviewFrame();   // FlatBttn3
  void ColourScheme();   // FlatBttn4
  void MonoScheme();     // FlatBttn5

 public:
  // Press and release of the interval buttons, and a click of the default button.
  void IntervalPressed(bool increasing);
  void IntervalReleased();
  void DefaultInterval();
  // The slider's events.
  void SliderFrame_Change(int value);
  void SliderFrame_Click();
  void SliderFrame_MouseDown();
  void SliderFrame_MouseUp();

 protected:
  void Load() override;
  void FirstTick() override;
  void Unload() override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AresBtnPlay_Click(int index);
  // The views of the player's announcements.
  void ShowFrame(int frame, int lastFrame);
  void ShowState(int state);  // a state other than 0..2 shows no button pressed
  void ShowInterval(double seconds);
  void SetStatePicture(int button, int picture, bool enabled);
  void SetCyclicFaces(bool cyclic);
  void SetBackgrounds(bool colour);
  void ShowPrompt(RecordItem& item);
  void SetScheme(bool colour);
  void PrintOrPreview(bool preview);

  GridCache grid_;           // this window's plot without its trace
  DrawnPixels trace_;        // the pixels of the trace on show
  GridCache statusGrid_;     // the status line with its word
  PrintJob printJob_{this};  // this window's print job and preview

 public:
  // This window's open print preview, or null.
  QPrintPreviewDialog* OpenPreview() const { return printJob_.OpenPreview(); }
};

// Makes Record windows for the sheet's Record items (call once at start-up).
void InstallRecordWindows();

}  // namespace tv
