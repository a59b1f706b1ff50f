#pragma once
// The "Progress" window: made for one run and gone at its end. Its load arms the run; its
// one-shot Timer1 performs the operation of TransferOp; Timer2 is the progress ticker that the
// operations switch on while a block reply is awaited. Its close is refused while the run is on,
// and its position is kept in the settings store.

#include <QTimer>
#include <QWidget>

#include "transfer/TransferRun.h"

class QProgressBar;

namespace tv {

// Window position keys and defaults, twips.
constexpr int kProgressWidthTwips = 4515;
constexpr int kProgressHeightTwips = 690;

class frmPrgress : public QWidget {
  Q_OBJECT
 public:
  explicit frmPrgress(QWidget* owner);

  QProgressBar* ProgressBar1 = nullptr;
  QTimer Timer1;  // the one-shot dispatcher
  QTimer Timer2;  // the ticker

  // The bar's value is a single-precision number; the widget shows it rounded. A value outside
  // 0..100 is refused and the bar keeps its value.
  float BarValue() const { return bar_; }
  void SetBarValue(double value);

  // Load: position, bar and timers reset, TransferRunning True (last).
  void Form_Load();
  // Starts Timer1; the run happens on its tick.
  void Arm();
  void Timer1_Timer();
  void Timer2_Timer();

  TransferStatus Status() const { return status_; }

 signals:
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Form_Unload();
  void Finish();

  float bar_ = 0;
  bool unloaded_ = false;
  TransferStatus status_ = TransferStatus::Failed;
};

// Where the window goes from the stored texts and the screen size, all in twips: a left that is
// not a number, or beyond the screen, comes back as 400; a top that is not a 16-bit integer is 0;
// a top beyond the screen comes back as 600.
struct ProgressPosition {
  int left = 500;
  int top = 800;
};
ProgressPosition ProgressPlacement(const QString& leftText, const QString& topText, int screenWidth,
                                   int screenHeight);

}  // namespace tv
