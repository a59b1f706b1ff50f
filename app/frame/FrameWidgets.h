#pragma once
// Small pieces that the frame's windows share: the row of dialog buttons, the product title, and
// the first-paint report used to time the start-up.

#include <QObject>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace tv {

// A right-aligned row with two push buttons named `firstName` and `secondName`; the first is the
// default button.
QHBoxLayout* ButtonRow(QWidget* owner, QPushButton*& first, const QString& firstName, const QString& firstText,
                       QPushButton*& second, const QString& secondName, const QString& secondText);

// The product title "Tellovance for VQ 4400E Series" in bold type, `scale` times the usual size.
QLabel* ProductTitle(QWidget* parent, const QString& name, double scale);

// Prints "shown" on standard output once the first frame of the window named `windowName` (any
// window when it is empty) has been painted, and then ends the event loop.
class FirstPaintReport : public QObject {
 public:
  explicit FirstPaintReport(QString windowName) : windowName_(std::move(windowName)) {}
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QString windowName_;
  bool done_ = false;
};

}  // namespace tv
