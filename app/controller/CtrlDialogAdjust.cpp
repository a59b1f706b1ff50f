/*
 * Steps one channel's volts per division and writes the result to the settings, the tree and the
 * instrument. Prepare picks the channel and turns the shown value into microvolts_, which is from
 * then on the value being edited; the text field is only its display, multiplied by the probe
 * factor. The arrow buttons set direction_ and let Timer1 repeat Step until they are released.
 * Channel and coarse or fine choice live in Ctrl().AdjustState, so Prepare must run before any
 * step or Apply.
 */
#include "controller/CtrlDialogAdjust.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "model/ControllerSettings.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "controller/SettingReplies.h"
#include "controller/TriggerReadBack.h"
#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/Twips.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringFunc.h"
#include "text/StringRES.h"

namespace tv {
namespace {

constexpr std::int64_t kCeiling = 10'000'000;  // 10 V at factor 1
constexpr int kCh1Caption = 6;
constexpr int kVoltDivCaption = 8;
constexpr int kOffsetCaption = 9;

// Ties a channel to its record fields, tree rows and command prefix, so Apply and Prepare need no
// branch for each channel. The member pointers are applied to the record from
// ControllerSettings().
struct ChannelFields {
  QString ControllerSettingsRecord::*probe;
  QString ControllerSettingsRecord::*voltDiv;
  QString ControllerSettingsRecord::*offset;
  int voltDivRow;
  int offsetRow;
  const char* prefix;
};

// Any mode other than 1 means CH1. The table is static, so a returned reference stays valid for as
// long as a caller keeps it.
const ChannelFields& Fields(int mode) {
  static const ChannelFields ch[2] = {
      {&ControllerSettingsRecord::Ch1Probe, &ControllerSettingsRecord::Ch1VoltDiv,
       &ControllerSettingsRecord::Ch1Offset, 98, 130, ":CHANNEL1"},
      {&ControllerSettingsRecord::Ch2Probe, &ControllerSettingsRecord::Ch2VoltDiv,
       &ControllerSettingsRecord::Ch2Offset, 99, 131, ":CHANNEL2"}};
  return ch[mode == 1 ? 1 : 0];
}

}  // namespace

// The match is exact, including the capital X. The 0 for an unknown word lets callers tell it from
// a real 1X: Factor steps it as 1, while Apply leaves the probe command out.
std::int16_t GetCHProbeNum(const QString& strProbe) {
  static const std::pair<const char*, std::int16_t> table[] = {{"1X", 1},     {"2X", 2},     {"5X", 5},
                                                              {"10X", 10},   {"50X", 50},   {"100X", 100},
                                                              {"500X", 500}, {"1000X", 1000}};
  for (const auto& [word, factor] : table)
    if (strProbe == QLatin1String(word)) return factor;
  return 0;
}

// The step functions work in volts as float, and rounding back to whole microvolts removes the
// float's error: a result of 0.01 is held as about 0.0099999998, which gives 9999.9998 and rounds
// to 10000. When they return no value, the old one is kept, so a further press changes nothing.
std::int64_t StepAdjustMicrovolts(std::int64_t microvolts, bool fine, int direction) {
  if (direction == 0) return microvolts;
  const float v = static_cast<float>(static_cast<double>(microvolts) / 1e6);
  const auto r = fine ? StepOffset(v, static_cast<std::int16_t>(direction))
                      : StepVoltsPerDiv(v, static_cast<std::int16_t>(direction));
  if (!r) return microvolts;
  return std::llround(static_cast<double>(*r) * 1e6);
}

// Nine decimals are written first and then trimmed: 0.005 becomes "0.005000000" and then "0.005",
// while 5 passes through "5." to "5". Trimming only after a point is found protects the zeros of
// whole numbers. A tiny negative value such as -1e-10 trims to "-0", which is turned into "0".
QString PlainDecimalText(double value) {
  QString t = QString::number(value, 'f', 9);
  if (t.contains(u'.')) {
    while (t.endsWith(u'0')) t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
  }
  if (t == u"-0") t = QStringLiteral("0");
  return t;
}

CtrlDialogAdjust::CtrlDialogAdjust(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CtrlDialogAdjust"));
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(TwipsToPx(3180), TwipsToPx(1350));
  setModal(true);
  FrameAdjust = new QGroupBox(this);
  FrameAdjust->setObjectName(QStringLiteral("FrameAdjust"));
  FrameAdjust->setGeometry(TwipsToPx(60), TwipsToPx(30), TwipsToPx(3075), TwipsToPx(1245));
  OptVoltDiv0 = new QRadioButton(QStringLiteral("Coarse"), FrameAdjust);
  OptVoltDiv0->setObjectName(QStringLiteral("OptVoltDiv_0"));
  OptVoltDiv0->setGeometry(TwipsToPx(180), TwipsToPx(300), TwipsToPx(915), TwipsToPx(225));
  OptVoltDiv1 = new QRadioButton(QStringLiteral("Fine"), FrameAdjust);
  OptVoltDiv1->setObjectName(QStringLiteral("OptVoltDiv_1"));
  OptVoltDiv1->setGeometry(TwipsToPx(1140), TwipsToPx(300), TwipsToPx(855), TwipsToPx(225));
  txtDispValue = new QLineEdit(FrameAdjust);
  txtDispValue->setObjectName(QStringLiteral("txtDispValue"));
  txtDispValue->setReadOnly(true);
  txtDispValue->setGeometry(TwipsToPx(210), TwipsToPx(690), TwipsToPx(1245), TwipsToPx(315));
  DotAddRainBtn = new QToolButton(FrameAdjust);
  DotAddRainBtn->setObjectName(QStringLiteral("DotAddRainBtn"));
  DotAddRainBtn->setArrowType(Qt::UpArrow);
  DotAddRainBtn->setGeometry(TwipsToPx(1500), TwipsToPx(690), TwipsToPx(285), TwipsToPx(165));
  DotSubRainBtn = new QToolButton(FrameAdjust);
  DotSubRainBtn->setObjectName(QStringLiteral("DotSubRainBtn"));
  DotSubRainBtn->setArrowType(Qt::DownArrow);
  DotSubRainBtn->setGeometry(TwipsToPx(1500), TwipsToPx(870), TwipsToPx(285), TwipsToPx(165));
  cmdAdjustOK = new QPushButton(QStringLiteral("OK"), FrameAdjust);
  cmdAdjustOK->setObjectName(QStringLiteral("cmdAdjustOK"));
  cmdAdjustOK->setGeometry(TwipsToPx(2070), TwipsToPx(330), TwipsToPx(825), TwipsToPx(315));
  cmdCancelAdjust = new QPushButton(QStringLiteral("Cancel"), FrameAdjust);
  cmdCancelAdjust->setObjectName(QStringLiteral("cmdCancelAdjust"));
  cmdCancelAdjust->setGeometry(TwipsToPx(2070), TwipsToPx(780), TwipsToPx(825), TwipsToPx(315));
  cmdAdjustOK->setAutoDefault(false);
  cmdCancelAdjust->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Milliseconds between repeats, so a held arrow makes about five steps a second after the
  // immediate first one.
  Timer1->setInterval(200);

  connect(OptVoltDiv0, &QRadioButton::clicked, this, [this] { Choose(0); });
  connect(OptVoltDiv1, &QRadioButton::clicked, this, [this] { Choose(1); });
  // Pressed and released are used instead of clicked so that holding an arrow down keeps stepping.
  connect(DotAddRainBtn, &QToolButton::pressed, this, [this] { PressUp(); });
  connect(DotSubRainBtn, &QToolButton::pressed, this, [this] { PressDown(); });
  connect(DotAddRainBtn, &QToolButton::released, this, [this] { Release(); });
  connect(DotSubRainBtn, &QToolButton::released, this, [this] { Release(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Step(); });
  connect(cmdAdjustOK, &QPushButton::clicked, this, [this] { Apply(); });
  connect(cmdCancelAdjust, &QPushButton::clicked, this, &QDialog::reject);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  LoadAdjustTexts(this, Language());
}

// AdjustMode is set first because Fine and Factor both read it; otherwise the other channel's
// choice and probe would be used. The text shown is the caller's value unchanged until the first
// step or Apply. A value parsed as 0.5 V with a 10X probe gives 0.05 V, so microvolts_ becomes
// 50000.
void CtrlDialogAdjust::Prepare(int channel, const QString& caption, const QString& value) {
  AdjustStateRecord& a = Ctrl().AdjustState;
  a.AdjustMode = channel == 1 ? 1 : 0;
  FrameAdjust->setTitle(caption);
  preparing_ = true;
  (Fine() ? OptVoltDiv1 : OptVoltDiv0)->setChecked(true);
  preparing_ = false;
  txtDispValue->setText(value);
  // The value at factor 1 in whole microvolts; anything past the ceiling counts as the ceiling.
  const double v = ParseVoltageReply(value) / Factor();
  // A value that is not finite, zero or negative starts at 0. The ceiling is tested in double
  // before rounding, so a huge value cannot overflow the integer conversion.
  if (!std::isfinite(v) || v <= 0)
    microvolts_ = 0;
  else
    microvolts_ = v * 1e6 >= static_cast<double>(kCeiling) ? kCeiling : std::llround(v * 1e6);
}

// The choice goes straight into the shared state, so it holds for the next step and the next
// opening, and Cancel does not undo it.
void CtrlDialogAdjust::Choose(int index) {
  if (preparing_) return;
  AdjustStateRecord& a = Ctrl().AdjustState;
  if (a.AdjustMode == 0)
    a.Ch1Choice = static_cast<std::int16_t>(index);
  else
    a.Ch2Choice = static_cast<std::uint8_t>(index);
}

// CH1's choice may be unset, which counts as coarse.
bool CtrlDialogAdjust::Fine() const {
  const AdjustStateRecord& a = Ctrl().AdjustState;
  if (a.AdjustMode == 0) return a.Ch1Choice.value_or(0) != 0;
  return a.Ch2Choice != 0;
}

// Read from the settings at each use and not stored, so display and command follow the probe word
// the record holds at that moment.
int CtrlDialogAdjust::Factor() const {
  const int f = GetCHProbeNum(ControllerSettings().*Fields(Ctrl().AdjustState.AdjustMode).probe);
  return f == 0 ? 1 : f;
}

// With 50000 microvolts and a 10X probe this shows 0.5 V in NormVolt's form. Nothing reads the
// rounded text back into microvolts_.
void CtrlDialogAdjust::Show() {
  const double shown = static_cast<double>(Factor()) * static_cast<double>(microvolts_) / 1e6;
  txtDispValue->setText(NormVolt(PlainDecimalText(shown)));
}

// The direction is set before Step, which does nothing while it is 0. The direct call makes a
// short press count as one step without waiting for the timer.
void CtrlDialogAdjust::PressUp() {
  direction_ = 1;
  Step();
  Timer1->start();
}

void CtrlDialogAdjust::PressDown() {
  direction_ = -1;
  Step();
  Timer1->start();
}

// Clearing the direction as well as stopping the timer makes a late call of Step harmless.
void CtrlDialogAdjust::Release() {
  direction_ = 0;
  Timer1->stop();
}

void CtrlDialogAdjust::Step() {
  if (direction_ == 0) return;
  microvolts_ = StepAdjustMicrovolts(microvolts_, Fine(), direction_);
  Show();
}

// Release comes first so that a running repeat cannot change the value during the pause and the
// query. The probe word and the volts are also taken before anything is sent.
void CtrlDialogAdjust::Apply() {
  if (applying_) return;
  applying_ = true;
  Release();
  const int mode = Ctrl().AdjustState.AdjustMode;
  const ChannelFields& f = Fields(mode);
  ControllerSettingsRecord& s = ControllerSettings();
  const QString probe = s.*f.probe;
  const double volts = static_cast<double>(Factor()) * static_cast<double>(microvolts_) / 1e6;
  // What goes out is what is kept: a value past the ceiling goes out, and is shown, as the ceiling.
  Show();
  // The record keeps the display text, so Show must have refreshed the field before this line.
  s.*f.voltDiv = txtDispValue->text();
  RewriteCtrlNode(f.voltDivRow, Strings().TreeLabels[kVoltDivCaption], s.*f.voltDiv);
  const QString channel = QString::fromLatin1(f.prefix);
  // A probe word the instrument does not know (a damaged control file) is not sent.
  if (GetCHProbeNum(probe) != 0) SendCommand(channel + QStringLiteral(":PROBE ") + probe.left(probe.size() - 1));
  // The number includes the probe factor, so 50000 microvolts at 10X goes out as "0.5". It is
  // built from the value itself and not from the shorter display text.
  SendCommand(channel + QStringLiteral(":SCALE ") + PlainDecimalText(volts));
  LinkPause(200);
  // An offset reply that is no setting keeps the offset the setup had.
  InstrumentReadBack read;
  // The offset is asked for only after probe and scale have gone out and the pause is over. The
  // caption index is 6 for CH1 and 7 for CH2, so a message can name the right channel. The row is
  // rewritten after Commit, from whatever offset the record then holds.
  read.Read(channel + QStringLiteral(":OFFSET?"), NumberRule(NormVolt), f.offset,
            ReadBackSetting({kCh1Caption + (mode == 1 ? 1 : 0), kOffsetCaption}));
  read.Commit();
  RewriteCtrlNode(f.offsetRow, Strings().TreeLabels[kOffsetCaption], s.*f.offset);
  Ctrl().ControlFileModified = true;
  applying_ = false;
  accept();
}

// The dialog is a local object that lives until RunDialog returns, so each opening starts with
// fresh widgets and takes its value from the record. Without an owner the controller pane becomes
// the parent.
int OpenVoltDivAdjust(int channel, QWidget* owner) {
  CtrlDialogAdjust dialog(owner ? owner : PaneWindow(QStringLiteral("Controller")));
  const ChannelFields& f = Fields(channel);
  dialog.Prepare(channel, Strings().TreeLabels[kVoltDivCaption], ControllerSettings().*f.voltDiv);
  return RunDialog(dialog);
}

}  // namespace tv
