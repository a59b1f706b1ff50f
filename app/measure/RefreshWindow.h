#pragma once
// What the Measure and Wave Data windows share beyond every item window's frame: the Refresh
// button with its Refresh and Stop pictures (also on F5), the upkeep every 500 ms after the first
// tick, the refusal to close during a load or a transfer, and the unload that ends the kind's
// automatic refresh.

#include "measure/RefreshCycle.h"
#include "sheet/SheetItemWindow.h"

class QAbstractButton;
class QLabel;
class QRadioButton;
class QToolButton;

namespace tv {

class RefreshWindow : public SheetItemWindow, public RefreshTarget {
  Q_OBJECT
 public:
  // `designTwips`: the window's inner size by its design.
  RefreshWindow(RefreshKind kind, QSize designTwips, QWidget* parent);

  int RefreshSlotOf() const override { return Slot(); }
  void ShowStopPictures(bool stop) override;
  void SetRefreshEnabled(bool enabled) override;
  bool StopPicturesShown() const { return stopShown_; }

  QToolButton* cmdRefresh;

 public slots:
  // A Refresh press: the button's click and F5.
  void RefreshPress() override;

 protected:
  // The upkeep keeps the channel options in step with the controller settings.
  int UpkeepInterval() const override { return 500; }
  bool CloseRefused() const override { return RefreshCloseRefused(kind_); }
  void Unload() override;

  // Selects one option of a set whose options may all be cleared (so they are not
  // auto-exclusive); a click on an option goes through here too.
  static void SelectOption(QAbstractButton* option, std::initializer_list<QAbstractButton*> all);

  // The list fills the window below the setting line (skipped while the window is too small).
  void PlaceList(QWidget* list);
  // A flat button and a bordered setting label of the window's design.
  QToolButton* FlatButton(QWidget* parent, const char* name, const QString& text, const QRect& place);
  QLabel* SettingLine(const QRect& place, const QColor& back, const QColor& text);
  // A channel option that may be cleared with the others (so not auto-exclusive).
  QRadioButton* ChannelOption(QWidget* parent, int index, const QString& text, const QRect& place);

 private:
  RefreshKind kind_;
  bool stopShown_ = false;
};

// The picture of a Measure list row (1..18).
QIcon MeasureIcon(int index);

}  // namespace tv
