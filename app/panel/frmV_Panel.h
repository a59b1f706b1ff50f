#pragma once
// The Virtual Panel: the key pad beside a live mirror of the instrument's screen (the USB link),
// with Run/Stop, Zoom, Export and Print/Preview of the mirrored picture.
//
// The mirror is one job a frame: the window asks for a frame, the job runs the image exchange and
// paints it, and the next frame is queued from the event loop. Stopped, it asks for nothing. Keys
// pressed meanwhile are jobs of their own, queued before the next frame: each goes out within one
// frame, never between ":LCD:DATA?" and its reply.

#include <QImage>
#include <QStringList>
#include <functional>

#include "panel/KeyPadWindow.h"
#include "panel/LcdMirror.h"
#include "wave/PictureOutput.h"

class QToolButton;

namespace tv {

class MirrorView;

class frmV_Panel : public KeyPadWindow {
  Q_OBJECT
 public:
  explicit frmV_Panel(QWidget* parent = nullptr);
  ~frmV_Panel() override;

  int ZoomOn() const { return zoomOn_; }
  // The picture box's persistent image: what Export and Print use.
  const QImage& Picture() const { return picture_; }
  const LcdFrame& LcdBytes() const { return *lcdBytes_; }
  bool FrameUnderWay() const { return reading_; }
  int FramesPainted() const { return framesPainted_; }
  // This window's open print preview, or null.
  QPrintPreviewDialog* OpenPreview() const { return printJob_.OpenPreview(); }

 public slots:
  // One frame: read, convert and paint (asked for again while the mirror runs).
  void DrawBulkWave();
  void cmdRun_Click();
  void cmdStop_Click();
  void cmdZoom_Click();
  void cmdExport_Click();
  void cmdPrint_Click();
  void cmdPreview_Click();

 protected:
  void SendKey(const QString& command, bool repeat) override;
  void Unload() override;
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void LayOut();
  void Repaint();
  // `told`: a box of the link has already told of this frame.
  void ReportFailure(FrameOutcome outcome, std::int32_t count, bool told);
  void AskNextFrame();
  void LinkChanged(bool connected);

  std::unique_ptr<LcdFrame> lcdBytes_;
  QImage picture_;
  MirrorView* PanelWavePic = nullptr;
  QToolButton* cmdRun = nullptr;
  QToolButton* cmdStop = nullptr;
  QToolButton* cmdZoom = nullptr;
  ClockTimer tDrawBmp;
  int zoomOn_ = 0;
  bool colourModel_ = false;
  bool reading_ = false;
  bool nextAsked_ = false;
  bool failureShown_ = false;  // the current run of failed frames has been reported
  bool shownOnce_ = false;
  int framesPainted_ = 0;
  PrintJob printJob_{this};      // this window's print job and preview
};

}  // namespace tv
