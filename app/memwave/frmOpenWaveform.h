#pragma once
// The Memory Wave item window: opens a waveform file into its item and shows the item on a
// replica of the instrument screen (MemoryWavePic, 200 % at the start). The window's own state
// lives in one MemoryWaveWindowState; the drawing is the plain functions of MemoryWaveRender.h and
// the screen computation those of ScreenData.h.

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "memwave/MemoryWaveItem.h"
#include "memwave/MemoryWaveRender.h"
#include "memwave/ScreenData.h"

class QGroupBox;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace tv {

// Everything the window holds itself (never filed): zoom, the loading flag, the cursors, the
// hit state, the record's pyramids and this window's own grid cache and picture.
struct MemoryWaveWindowState {
  double Zoom = 2.0;
  bool Loading = true;
  bool CursorXOn = false, CursorYOn = false;
  double CursorX1 = 0, CursorX2 = 0, CursorY1 = 0, CursorY2 = 0;
  HitState Hit;
  ScreenPyramids Pyramids;
  GridCache Grid;
  QImage Picture;
};

// The picture box: shows the window's picture at its size.
class MemoryWavePicture : public QWidget {
  Q_OBJECT
 public:
  explicit MemoryWavePicture(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  const QImage& Image() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

class frmOpenWaveform : public QWidget {
  Q_OBJECT
 public:
  explicit frmOpenWaveform(QWidget* parent = nullptr);

  MemoryWaveWindowState& State() { return state_; }
  // The slot in the window's tag (0..3), or -1.
  int Slot();
  // The item of the slot; nullptr without a valid tag.
  MemoryWaveItem* Item();

  void OpenWaveformFile();
  void ResetClick();
  // Empty screen, then traces and marks, then cursors (nothing while loading).
  void RefreshView();
  void DrawScrGrid();
  void DrawOSC();
  // The cursor overlay; its drawing comes with the cursor controls.
  void DrawCursors();
  void Form_Resize();

 public slots:
  void Form_Load();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void FirstTick();
  MemoryWaveLook Look() const;
  void ShowPicture();

  MemoryWaveWindowState state_;
  QTimer timer1_;
  QGroupBox* frame1_ = nullptr;
  QToolButton* flatBttn1_ = nullptr;
  QPushButton* reset_ = nullptr;
  QScrollArea* backPic_ = nullptr;
  MemoryWavePicture* picture_ = nullptr;
};

// The text that warns of a truncated file.
QString MissingBytesText(qint64 missing, int language);

// Makes the sheet's Memory Wave items use this window.
void InstallMemoryWaveWindows();

}  // namespace tv
