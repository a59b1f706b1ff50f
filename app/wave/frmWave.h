#pragma once
// The window of one Wave item: the screen replica with zoom, best fit and scrolling, the display
// options, the cursors, Refresh (single or automatic), bitmap export, print and preview. The
// window keeps only view state; the item lives in the sheet's WaveItems at the slot of its tag.

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <array>

#include "core/ClockTimer.h"
#include "measure/RefreshCycle.h"
#include "wave/CursorDrag.h"
#include "wave/PictureOutput.h"
#include "wave/WaveRender.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QScrollBar;
class QToolButton;

namespace tv {

class WavePicture;

class frmWave : public QWidget, public RefreshTarget {
  Q_OBJECT
 public:
  explicit frmWave(QWidget* parent = nullptr);
  ~frmWave() override;

  int Slot() const;  // -1 without a valid tag
  double ZoomFactor() const { return zoom_; }
  WaveCursors& Cursors() { return cursors_; }
  const QImage& Picture() const { return picture_; }
  bool FirstTickPending() const { return firstTickPending_; }
  const CursorDragFlags& DragFlags() const { return drag_; }
  // This window's open print preview, or null.
  QPrintPreviewDialog* OpenPreview() const { return printJob_.OpenPreview(); }

  // Mouse events of the picture, in its pixels.
  void WavePic_MouseDown(double x, double y);
  void WavePic_MouseMove(double x, double y);
  void WavePic_MouseUp();

  // The refresh cycle's view of the window (Refresh single or automatic, measure/RefreshCycle.h).
  int RefreshSlotOf() const override { return Slot(); }
  void LoadOnce() override { LoadData(); }
  void ShowStopPictures(bool stop) override { SetRefreshLook(stop); }
  void SetRefreshEnabled(bool enabled) override;

 public slots:
  void Form_Load();
  void Form_Resize();
  void Timer1_Timer();
  void LoadData();
  void cmdRefresh_Click();
  void cmdExport_Click();
  void cmdPrint_Click();
  void cmdPreview_Click();
  void ZoomCombo_Entry();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  WaveItem* Item();
  void Redraw();
  void FirstTick();
  void SourceUpkeep();
  void ChkCH_Click(int index);
  void BestFitChk_Click();
  void GridCheck_Click();
  void OptionColor_Click();
  void ChkCursor_Click();
  void Scroll(bool horizontal, bool placeBox);
  void SetRefreshLook(bool stop);
  void PrintOrPreview(bool preview);
  void Unload();

  QToolButton* cmdRefresh_ = nullptr;
  std::array<QCheckBox*, 4> ChkCH_{};
  QComboBox* ZoomCombo_ = nullptr;
  QCheckBox* BestFitChk_ = nullptr;
  QCheckBox* GridCheck_ = nullptr;
  std::array<QRadioButton*, 2> OptionColor_{};
  QCheckBox* ChkCursorX_ = nullptr;
  QCheckBox* ChkCursorY_ = nullptr;
  QToolButton* cmdExport_ = nullptr;
  QToolButton* cmdPrint_ = nullptr;
  QToolButton* cmdPreview_ = nullptr;
  QWidget* BackPic_ = nullptr;
  WavePicture* WavePic_ = nullptr;
  QWidget* picRefreshProgress_ = nullptr;
  QLabel* LblRefreshText_ = nullptr;
  QLabel* LblRefreshValue_ = nullptr;
  QScrollBar* HScroll_ = nullptr;
  QScrollBar* VScroll_ = nullptr;
  ClockTimer Timer1_;  // first tick, then the upkeep every 500 ms, on the program clock

  double zoom_ = 1.0;
  bool firstTickPending_ = true;
  bool unloaded_ = false;
  WaveCursors cursors_;
  CursorDragFlags drag_;
  double hScrollRange_ = 0;
  int vScrollRange_ = 0;
  double prevWidth_ = 0;
  int prevHeight_ = 0;
  QImage picture_;
  GridCache grid_;        // this window's empty screen
  PrintJob printJob_{this};  // this window's print job and preview
};

// Makes Wave items open in frmWave (the sheet's window maker for the Wave kind).
void InstallWaveWindows();

}  // namespace tv
