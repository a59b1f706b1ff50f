#pragma once
// The "Progress" window: the view of one run, made for it and gone at its end. Its bar follows
// the runner's progress; its close is refused while the run is on, and its position is kept in the
// settings store.

#include <QPointer>
#include <QWidget>

class QProgressBar;

namespace tv {

class TransferRunner;

// Window position keys and defaults, twips.
constexpr int kProgressWidthTwips = 4515;
constexpr int kProgressHeightTwips = 690;

class frmPrgress : public QWidget {
  Q_OBJECT
 public:
  frmPrgress(QWidget* owner, TransferRunner& runner);

  QProgressBar* ProgressBar1 = nullptr;

  // Load: the stored position, the bar at the runner's value.
  void Form_Load();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The bar shows the runner's single-precision value rounded.
  void ShowBar(float value);
  // The run is over: unload, and go.
  void RunFinished();
  void Form_Unload();

  QPointer<TransferRunner> runner_;
  bool unloaded_ = false;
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
