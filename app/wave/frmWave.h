#pragma once
// The window of one Wave item: the screen replica with zoom, best fit and scrolling, the display
// options, the cursors, Refresh (single or automatic), bitmap export, print and preview. The
// window keeps only view state; the item lives in the sheet's WaveItems at the slot of its tag.

#include <QImage>
#include <QPointer>
#include <array>

#include "measure/RefreshCycle.h"
#include "sheet/SheetItemWindow.h"
#include "wave/CursorDrag.h"
#include "wave/PictureOutput.h"
#include "wave/WaveRender.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QToolButton;

namespace tv {

class ZoomedPicture;

class frmWave : public ItemWindowOf<WaveItem>, public RefreshTarget {
  Q_OBJECT
 public:
  explicit frmWave(QWidget* parent = nullptr);
  ~frmWave() override;

  double ZoomFactor() const { return zoom_; }
  WaveCursors& Cursors() { return cursors_; }
  const QImage& Picture() const;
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
  void Form_Resize();
  void LoadData();
  void cmdRefresh_Click();
  void cmdExport_Click();
  void cmdPrint_Click();
  void cmdPreview_Click();
  void ZoomCombo_Entry();

 protected:
  void Load() override;
  void FirstTick() override;
  // The source check boxes follow the controller's display words.
  void Upkeep() override;
  int UpkeepInterval() const override { return 500; }
  bool CloseRefused() const override { return RefreshCloseRefused(RefreshKind::Wave); }
  void Unload() override;
  void RefreshPress() override { cmdRefresh_Click(); }
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Redraw();
  void ChkCH_Click(int index);
  void BestFitChk_Click();
  void GridCheck_Click();
  void OptionColor_Click();
  void ChkCursor_Click();
  void SetRefreshLook(bool stop);
  void PrintOrPreview(bool preview);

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
  ZoomedPicture* BackPic_ = nullptr;
  QLabel* LblRefreshText_ = nullptr;
  QLabel* LblRefreshValue_ = nullptr;

  double zoom_ = 1.0;
  WaveCursors cursors_;
  CursorDragFlags drag_;
  double prevWidth_ = 0;
  int prevHeight_ = 0;
  GridCache grid_;           // this window's empty screen
  PrintJob printJob_{this};  // this window's print job and preview
};

// Makes Wave items open in frmWave (the sheet's window maker for the Wave kind).
void InstallWaveWindows();

}  // namespace tv
