#pragma once
// What the Measure and Wave Data windows share: the Refresh button with its Refresh and Stop
// pictures, F5, the slot kept in the "tag" property, Timer1 with its first tick, the refusal to
// close during a load or a transfer, and the unload that ends the kind's automatic refresh.

#include <QTimer>
#include <QWidget>

#include "measure/RefreshCycle.h"
#include "sheet/SheetState.h"

class QAbstractButton;
class QLabel;
class QRadioButton;
class QToolButton;

namespace tv {

class RefreshWindow : public QWidget, public RefreshTarget {
  Q_OBJECT
 public:
  RefreshWindow(RefreshKind kind, QWidget* parent);

  int Slot() const;  // the tag as a slot of the kind's table, -1 without one
  int RefreshSlotOf() const override { return Slot(); }
  void ShowStopPictures(bool stop) override;
  void SetRefreshEnabled(bool enabled) override;
  bool StopPicturesShown() const { return stopShown_; }
  // The designed size: the document area opens the window at it.
  QSize sizeHint() const override { return designSize_; }

  QToolButton* cmdRefresh;
  QTimer Timer1;

 public slots:
  // A Refresh press: the button's click and F5.
  void RefreshPress();

 protected:
  // One tick of Timer1: the first one (FirstTick) marks the window open and shows the item,
  // every one keeps the channel options in step with the controller settings.
  virtual void Timer1Tick() = 0;
  void StartTimer1();  // the Form_Load part: FirstTick and the 1 ms first tick
  bool FirstTick = false;

  ItemKind itemKind() const { return kind_ == RefreshKind::Measure ? ItemKind::Measure : ItemKind::Data; }
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // Selects one option of a set whose options may all be cleared (so they are not
  // auto-exclusive); a click on an option goes through here too.
  static void SelectOption(QAbstractButton* option, std::initializer_list<QAbstractButton*> all);

  // The list fills the window below the setting line (skipped while the window is too small).
  void PlaceList(QWidget* list);
  // Design places are in twips.
  static QRect Twips(int left, int top, int width, int height);
  void SetDesignSize(int widthTwips, int heightTwips);
  // A flat button and a bordered setting label of the window's design.
  QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text, const QRect& place);
  QLabel* SettingLine(const QRect& place, const QColor& back, const QColor& text);
  // A channel option that may be cleared with the others (so not auto-exclusive).
  QRadioButton* ChannelOption(QWidget* parent, int index, const QString& text, const QRect& place);

 private:
  RefreshKind kind_;
  bool stopShown_ = false;
  QSize designSize_;
};

// The picture of a Measure list row (1..18).
QIcon MeasureIcon(int index);

}  // namespace tv
