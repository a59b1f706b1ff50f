#pragma once
// The Memory Wave item window: opens a waveform file into its item and shows the item on a
// replica of the instrument screen (MemoryWavePic, 200 % at the start) with the settings strip,
// the stepping buttons, the display options, cursors, trace and logic-row drags, CSV and bitmap
// export, print and preview. The window's own state lives in one MemoryWaveWindowState; the
// drawing is the plain functions of MemoryWaveRender.h and MemoryWaveCursors.h, the screen
// computation those of ScreenData.h.

#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

#include "core/ClockTimer.h"
#include "memwave/MemoryWave.h"
#include "memwave/MemoryWaveCsv.h"
#include "memwave/MemoryWaveCursors.h"
#include "model/MemoryWaveItem.h"
#include "memwave/MemoryWaveMouse.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"
#include "sheet/SheetItemWindow.h"
#include "wave/PictureOutput.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace tv {

class frmPrgressSave;
class ZoomedPicture;

// Everything the window holds itself (never filed): zoom, the cursors, the hit and drag state,
// the record's pyramids and this window's own grid cache and picture.
struct MemoryWaveWindowState {
  double Zoom = 1.0;
  MemoryWaveCursors Cursors;
  HitState Hit;
  MemoryWaveDrag Drag;
  ScreenPyramids Pyramids;
  GridCache Grid;
  QImage Picture;
  // The picture's size at this window's last resize (the cursors scale from it).
  double PrevPictureWidth = 0;
  int PrevPictureHeight = 0;
  // The value the held stepping button steps (0 CH1, 1 CH2 volts/div, 2 time/div, 3 and 4 the
  // two time bases under ALTERNATION) and its direction.
  int StepMode = 0;
  int StepDirection = 0;
};

class frmOpenWaveform : public ItemWindowOf<MemoryWaveItem> {
  Q_OBJECT
 public:
  explicit frmOpenWaveform(QWidget* parent = nullptr);
  ~frmOpenWaveform() override;

  MemoryWaveWindowState& State() { return state_; }
  // The zoomed screen (BackPic with MemoryWavePic and the scroll bars).
  ZoomedPicture* Screen() const { return backPic_; }
  const MemoryWaveStrip& Strip() const { return strip_; }
  bool Exporting() const { return csv_ && csv_->Running(); }
  frmPrgressSave* ProgressWindow() const;

  void OpenWaveformFile();
  void ResetClick();
  // Empty screen, then traces and marks, then cursors (nothing while loading).
  void RefreshView();
  void DrawScrGrid();
  void DrawOSC();
  void DrawCursors();
  void Form_Resize();
  void LayoutMemoryWaveInfo();

  // The stepping buttons by their place in the table (0 abtnCH1DivDec .. 9 abtnCH2TimeDivInc).
  void StepButtonPress(int button);
  void StepButtonRelease(int button);
  void Timer2_Timer();

  // Mouse events of the picture, in its pixels.
  void MemoryWavePic_MouseDown(float x, float y);
  void MemoryWavePic_MouseMove(float x, float y);
  void MemoryWavePic_MouseUp();

  void ZoomCombo_Entry();
  void GridCheck_Click();
  void OptionColor_Click();
  void ChkCursor_Click();

  void FlatBttn3_Click();  // CSV
  void FlatBttn4_Click();  // bitmap
  void cmdPrint_Click();
  void cmdPreview_Click();
  // The picture print and preview put on the page: the screen at zoom 2 with the cursors in
  // their places on it; the window's own picture, zoom and cursors stay.
  QImage PrintImage();
  // This window's open print preview, or null.
  QPrintPreviewDialog* OpenPreview() const { return printJob_.OpenPreview(); }

 protected:
  void Load() override;
  void FirstTick() override;
  void Unload() override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  MemoryWaveLook Look() const;
  void ShowPicture();
  // A strip control's place in the widget that holds it, in twips.
  TwipRect StripPlace(int control) const;
  void ApplyStrip();
  // The strip in the window's width; true when it changed.
  bool ArrangeStrip();
  void StepOnce();
  void RecomputeStepped(int mode);
  void PrintOrPreview(bool preview);
  void CsvFinished(const CsvWriteResult& result, const QString& path);

  MemoryWaveWindowState state_;
  MemoryWaveStrip strip_;
  ClockTimer timer2_;
  std::array<QWidget*, kStripControls> stripControls_{};
  std::array<QToolButton*, 10> stepButtons_{};
  QToolButton* flatBttn1_ = nullptr;
  QComboBox* zoomCombo_ = nullptr;
  std::array<QRadioButton*, 2> optionColor_{};
  QCheckBox* gridCheck_ = nullptr;
  QCheckBox* chkCursorX_ = nullptr;
  QCheckBox* chkCursorY_ = nullptr;
  QToolButton* flatBttn3_ = nullptr;
  QToolButton* flatBttn4_ = nullptr;
  QToolButton* cmdPrint_ = nullptr;
  QToolButton* cmdPreview_ = nullptr;
  ZoomedPicture* backPic_ = nullptr;
  CsvExportJob* csv_ = nullptr;
  QPointer<frmPrgressSave> progress_;
  PrintJob printJob_{this};  // this window's print job and preview
};

// The text that warns of a truncated file: how many bytes are missing and what their samples
// read as.
QString MissingBytesText(qint64 missing, int missingSample, int language);

// Makes the sheet's Memory Wave items use this window.
void InstallMemoryWaveWindows();

}  // namespace tv
