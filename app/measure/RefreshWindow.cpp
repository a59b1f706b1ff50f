#include "measure/RefreshWindow.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "core/FrameState.h"
#include "core/MouseControl.h"
#include "sheet/FileFunc.h"
#include "transfer/TransferRun.h"

namespace tv {
namespace {

// The Refresh button's pictures: a green turning arrow, or a red stop square during an
// automatic refresh.
QIcon RefreshPicture(bool stop) {
  QPixmap pix(24, 24);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  if (stop) {
    p.setPen(QPen(QColor(128, 0, 0), 1));
    p.setBrush(QColor(220, 40, 40));
    p.drawRect(5, 5, 13, 13);
  } else {
    p.setPen(QPen(QColor(0, 140, 0), 3));
    p.drawArc(4, 4, 16, 16, 60 * 16, 280 * 16);
    p.setBrush(QColor(0, 140, 0));
    p.setPen(Qt::NoPen);
    p.drawPolygon(QPolygon({QPoint(14, 1), QPoint(21, 5), QPoint(14, 9)}));
  }
  p.end();
  return QIcon(pix);
}

}  // namespace

QIcon MeasureIcon(int index) {
  // Drawn once: every load shows the same 18 icons, so the icon cache keeps one picture of each.
  static QIcon icons[kMeasureValueCount + 1];
  if (index < 1 || index > kMeasureValueCount) return {};
  if (!icons[index].isNull()) return icons[index];
  // A small badge per measurement: its family's colour and its row number.
  static const QColor kColours[4] = {{40, 110, 200}, {200, 120, 30}, {40, 150, 70}, {150, 60, 170}};
  QPixmap pix(16, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  const int family = index <= 8 ? 0 : (index == 11 ? 1 : (index >= 12 && index <= 16 ? 2 : 3));
  p.setPen(kColours[family].darker(150));
  p.setBrush(kColours[family]);
  p.drawRoundedRect(0, 0, 15, 15, 3, 3);
  QFont f = p.font();
  f.setPixelSize(9);
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString::number(index));
  p.end();
  icons[index] = QIcon(pix);
  return icons[index];
}

RefreshWindow::RefreshWindow(RefreshKind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  cmdRefresh = new QToolButton(this);
  cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
  cmdRefresh->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  cmdRefresh->setAutoRaise(true);
  cmdRefresh->setIcon(RefreshPicture(false));
  FollowScreenPointer(cmdRefresh);
  connect(cmdRefresh, &QToolButton::clicked, this, &RefreshWindow::RefreshPress);
  connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
  setFocusPolicy(Qt::StrongFocus);
}

int RefreshWindow::Slot() const {
  const int slot = ItemTag(const_cast<RefreshWindow*>(this));
  return slot >= 0 && slot < SlotCount(itemKind()) ? slot : -1;
}

void RefreshWindow::ShowStopPictures(bool stop) {
  stopShown_ = stop;
  cmdRefresh->setIcon(RefreshPicture(stop));
}

void RefreshWindow::SetRefreshEnabled(bool enabled) { cmdRefresh->setEnabled(enabled); }

void RefreshWindow::RefreshPress() {
  if (Slot() < 0) return;
  Refreshes().Of(kind_).Press(this);
}

void RefreshWindow::StartTimer1() {
  FirstTick = true;
  Timer1.start(1);
}

void RefreshWindow::keyPressEvent(QKeyEvent* event) {
  if (IsRefreshKey(*event)) {
    RefreshPress();
    return;
  }
  QWidget::keyPressEvent(event);
}

void RefreshWindow::closeEvent(QCloseEvent* event) {
  if (Transfer().TransferRunning || Refreshes().Flags.Loading(kind_)) {
    event->ignore();
    return;
  }
  Timer1.stop();
  if (const int slot = Slot(); slot >= 0) ItemWindowOpen(itemKind(), slot) = false;
  Refreshes().Of(kind_).WindowUnloaded(this);
  event->accept();
}

void RefreshWindow::PlaceList(QWidget* list) {
  constexpr int kTw = kTwipsPerPixel;
  const int w = width() - 200 / kTw, h = height() - 1000 / kTw;
  if (w > 0 && h > 0) list->setGeometry(100 / kTw, 900 / kTw, w, h);
}

void RefreshWindow::SetDesignSize(int widthTwips, int heightTwips) {
  designSize_ = QSize(widthTwips / kTwipsPerPixel, heightTwips / kTwipsPerPixel);
  resize(designSize_);
}

QRect RefreshWindow::Twips(int left, int top, int width, int height) {
  constexpr int kTw = kTwipsPerPixel;
  return {left / kTw, top / kTw, width / kTw, height / kTw};
}

QToolButton* RefreshWindow::FlatButton(QWidget* parent, const char* name, const QString& text, const QRect& place) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QLatin1String(name));
  b->setText(text);
  b->setGeometry(place);
  b->setAutoRaise(true);
  return b;
}

QLabel* RefreshWindow::SettingLine(const QRect& place, const QColor& back, const QColor& text) {
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("SettingLabel"));
  label->setGeometry(place);
  label->setFrameShape(QFrame::Box);
  label->setAutoFillBackground(true);
  QPalette pal = label->palette();
  pal.setColor(QPalette::Window, back);
  pal.setColor(QPalette::WindowText, text);
  label->setPalette(pal);
  return label;
}

QRadioButton* RefreshWindow::ChannelOption(QWidget* parent, int index, const QString& text, const QRect& place) {
  auto* option = new QRadioButton(text, parent);
  option->setObjectName(QStringLiteral("OptionCH(%1)").arg(index));
  option->setAutoExclusive(false);
  option->setGeometry(place);
  return option;
}

void RefreshWindow::SelectOption(QAbstractButton* option, std::initializer_list<QAbstractButton*> all) {
  for (QAbstractButton* b : all) b->setChecked(b == option);
}

}  // namespace tv
