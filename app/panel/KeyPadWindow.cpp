/*
 * Builds a dialog of instrument keys from KeyTable and turns mouse actions into calls of SendKey,
 * which the derived window supplies and which may pass the command on to QueueKey. Push and Click
 * keys send once when clicked. A Repeat key goes through PressRepeat, which sends the first
 * command and starts the timer; KeyRepeatTick then sends the rest until EndRepeat. The derived
 * window must call PlaceKeyPad, since the constructor gives the frames and soft keys a size but no
 * position.
 */
#include "panel/KeyPadWindow.h"

#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "link/VQ4400Cmd.h"

namespace tv {
namespace {

struct FrameDef {
  KeyGroup group;
  const char* name;
  const char* title;
  int width, height;  // twips
};

// The frames' sizes fit both layouts of the Virtual Panel and the Virtual Keyboard.
const FrameDef kFrames[] = {
    {KeyGroup::Function, "FrameFunction", "", 840, 720},
    {KeyGroup::Menu, "MENU", "MENU", 3100, 960},
    {KeyGroup::Run, "RUN", "", 1600, 800},
    {KeyGroup::Vertical, "Vertical", "Vertical", 2400, 2700},
    {KeyGroup::Horizontal, "Horizontal", "Horizontal", 1560, 2700},
    {KeyGroup::Trigger, "Trigger", "Trigger", 1600, 2700},
    {KeyGroup::MenuOnOff, "ONOFF", "MENU", 720, 700},
};

// Grid cells of the keys inside their frames: row, column (labels take their own rows).
struct Cell {
  // Must equal the control name in KeyTable, which is how CellOf finds the entry.
  const char* control;
  int row, column, columnSpan;
};
// These cells must keep clear of the rows that kLabels uses. In the Vertical frame, for example,
// keys take rows 0, 1 and 3 to 5, and row 2 holds "Position" and "Scale". F1 to F5 have no entry
// because they sit outside the frames.
const Cell kCells[] = {
    {"VK_Measure", 0, 0, 1}, {"VK_Acquire", 0, 1, 1}, {"VK_Storage", 0, 2, 1},
    {"VK_Cursor", 1, 0, 1}, {"VK_Display", 1, 1, 1}, {"VK_Utility", 1, 2, 1},
    {"VK_Menu_Off", 0, 0, 1},
    {"VK_F_DEC", 0, 0, 1}, {"VK_F_F", 0, 1, 1}, {"VK_F_INC", 0, 2, 1},
    {"VK_Auto", 0, 0, 1}, {"VK_Run", 1, 0, 1},
    {"VK_CH1", 0, 0, 1}, {"VK_CH2", 0, 1, 1}, {"VK_Math", 0, 2, 1},
    {"VK_Ref", 1, 0, 1}, {"VK_La", 1, 1, 1}, {"VK_CH_Off", 1, 2, 1},
    {"VK_V_Pos_Inc", 3, 1, 1}, {"VK_P_V_P", 4, 0, 1}, {"VK_V_Pos_Dec", 5, 1, 1},
    {"VK_V_Inc", 3, 3, 1}, {"VK_P_V", 4, 2, 1}, {"VK_V_Dec", 5, 3, 1},
    {"VK_H_Pos_Dec", 1, 0, 1}, {"VK_P_H_P", 1, 1, 1}, {"VK_H_Pos_Inc", 1, 2, 1},
    {"VK_TimeMenu", 2, 0, 3},
    {"VK_H_Dec", 4, 0, 1}, {"VK_P_H", 4, 1, 1}, {"VK_H_Inc", 4, 2, 1},
    {"VK_P_L", 1, 0, 1}, {"VK_Trig_Lvl_Inc", 1, 1, 1}, {"VK_Trig_Lvl_Dec", 1, 2, 1},
    {"VK_Trig_Menu", 2, 0, 3}, {"VK_Trig_50", 3, 0, 3}, {"VK_Trig_Force", 4, 0, 3},
};
// The fixed labels inside the frames (never translated).
struct LabelCell {
  KeyGroup group;
  const char* text;
  int row, column, columnSpan;
};
const LabelCell kLabels[] = {
    {KeyGroup::Vertical, "Position", 2, 0, 2}, {KeyGroup::Vertical, "Scale", 2, 2, 2},
    {KeyGroup::Horizontal, "Position", 0, 0, 3}, {KeyGroup::Horizontal, "Scale", 3, 0, 3},
    {KeyGroup::Trigger, "Level", 0, 0, 3},
};

// Compares the text, not the pointers, because the two tables hold separate string literals.
const Cell* CellOf(const char* control) {
  for (const Cell& c : kCells)
    if (qstrcmp(c.control, control) == 0) return &c;
  return nullptr;
}

}  // namespace

// Works in a fixed order: frames first, then labels, then keys, since the later loops look up
// their frame and its grid in frames_.
KeyPadWindow::KeyPadWindow(const char* objectName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QString::fromLatin1(objectName));
  setModal(true);
  // The instrument's key captions in a small type, as on its front panel.
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.8);
  setFont(small);
  for (const FrameDef& f : kFrames) {
    auto* box = new QGroupBox(QString::fromLatin1(f.title), this);
    box->setObjectName(QString::fromLatin1(f.name));
    // A twip is 1/1440 inch, so 840 by 720 twips comes to 56 by 48 pixels at 96 dpi.
    box->setFixedSize(TwipsToPx(f.width), TwipsToPx(f.height));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    frames_[f.group] = box;
  }
  for (const LabelCell& l : kLabels) {
    auto* label = new QLabel(QString::fromLatin1(l.text), frames_[l.group]);
    label->setAlignment(Qt::AlignCenter);
    static_cast<QGridLayout*>(frames_[l.group]->layout())->addWidget(label, l.row, l.column, 1, l.columnSpan);
  }
  for (const KeyDef& k : KeyTable()) {
    QAbstractButton* b = nullptr;
    const QString caption = QString::fromUtf8(k.caption);
    if (k.kind == KeyKind::Push) {
      auto* p = new QPushButton(caption, this);
      p->setAutoDefault(false);  // Enter must not press a key of the instrument
      b = p;
    } else {
      auto* t = new QToolButton(this);
      t->setText(caption);
      b = t;
    }
    b->setObjectName(QString::fromLatin1(k.control));
    const QString command = QString::fromLatin1(k.command);
    if (k.kind == KeyKind::Repeat) {
      // The press sends and starts the repeat; the release ends it; the click sends nothing.
      connect(b, &QAbstractButton::pressed, this, [this, b, command] { PressRepeat(b, command); });
      connect(b, &QAbstractButton::released, this, [this] { EndRepeat(); });
      // Qt buttons answer only the left mouse button by themselves; the filter adds the others for
      // repeat keys.
      b->installEventFilter(this);
    } else {
      connect(b, &QAbstractButton::clicked, this, [this, command] { SendKey(command, false); });
    }
    // Soft keys have no frame, so they must leave the loop here; frames_[k.group] would insert a
    // null pointer for them. They stay children of the dialog, and their order in KeyTable decides
    // which entry of softKeyTops each one gets.
    if (k.group == KeyGroup::SoftKeys) {
      b->setFixedSize(TwipsToPx(540), TwipsToPx(375));
      softKeys_.append(b);
      continue;
    }
    QGroupBox* box = frames_[k.group];
    b->setParent(box);
    // Ignored makes the grid share out the fixed frame without regard to caption widths. Otherwise
    // a long caption such as "SET TO 50%" would claim more room than its cell.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // A framed key without an entry in kCells lands in cell 0,0, on top of whatever is there.
    const Cell* cell = CellOf(k.control);
    static_cast<QGridLayout*>(box->layout())->addWidget(b, cell ? cell->row : 0, cell ? cell->column : 0, 1,
                                                        cell ? cell->columnSpan : 1);
  }
  buttonPressTimer_.setInterval(kRepeatIntervalMs);
  connect(&buttonPressTimer_, &ClockTimer::timeout, this, &KeyPadWindow::KeyRepeatTick);
  // Until this signal comes or SetLaKey is called, VK_La stays as built, shown and enabled.
  connect(&LinkEvents::Instance(), &LinkEvents::laPresentChanged, this, [this](bool on) { SetLaKey(on); });
}

// Searches the frames as well as the dialog itself, and returns nullptr for an unknown name.
QAbstractButton* KeyPadWindow::Key(const QString& control) const {
  return findChild<QAbstractButton*>(control);
}

void KeyPadWindow::PlaceKeyPad(const KeyPadPlacement& p) {
  const std::pair<KeyGroup, QPoint> places[] = {
      {KeyGroup::Function, p.function}, {KeyGroup::Menu, p.menu}, {KeyGroup::Run, p.run},
      {KeyGroup::Vertical, p.vertical}, {KeyGroup::Horizontal, p.horizontal},
      {KeyGroup::Trigger, p.trigger}, {KeyGroup::MenuOnOff, p.onOff}};
  for (const auto& [group, at] : places) frames_[group]->move(TwipsToPx(at.x()), TwipsToPx(at.y()));
  // softKeyTops has five entries, so KeyTable may hold no more than five SoftKeys.
  for (int i = 0; i < softKeys_.size(); ++i) softKeys_[i]->move(TwipsToPx(p.softKeyLeft), TwipsToPx(p.softKeyTops[i]));
}

void KeyPadWindow::SetLaKey(bool present) {
  if (QAbstractButton* la = Key(QStringLiteral("VK_La"))) {
    la->setVisible(present);
    la->setEnabled(present);
  }
}

// Queues the command as a job instead of sending it at once. Presses and clicks are always queued;
// only repeat ticks can be dropped, so a slow link does not pile up steps that would go on running
// after the key is released.
void KeyPadWindow::QueueKey(const QString& command, bool repeat, bool tolerant) {
  if (repeat && repeatWaiting_) return;
  // A press or click leaves the flag as it is, because a tick queued earlier may still be waiting.
  repeatWaiting_ = repeatWaiting_ || repeat;
  QueueJob(this, [this, command, repeat, tolerant] {
    // Cleared before the send, so that a tick arriving while SendCommand is at work can queue the
    // next one.
    if (repeat) repeatWaiting_ = false;
    if (tolerant) Link().ReadTolerance = true;
    SendCommand(command);
  });
}

void KeyPadWindow::PressRepeat(QAbstractButton* key, const QString& command) {
  // Set before the send, because a release handled during the send calls EndRepeat. Set
  // afterwards, it would bring back a hold that has already ended.
  heldButton_ = key;
  const QString first = repeat_.Press(command);
  // Sent with repeat false, so QueueKey does not drop the press even while an old tick waits.
  SendKey(first, false);
  // The first tick comes 200 ms after the press's command and its pause; a key released in
  // between (events run while the command is sent) starts no repeat.
  if (!unloaded_ && repeat_.Held() && heldButton_ && heldButton_->isDown()) buttonPressTimer_.start();
}

// Can be called at any time, also with no key held; the release, the window events, the tick and
// Unload all end here.
void KeyPadWindow::EndRepeat() {
  buttonPressTimer_.stop();
  repeat_.Release();
  heldButton_ = nullptr;
}

void KeyPadWindow::KeyRepeatTick() {
  // A key the mouse no longer holds (a message box took the mouse, the window lost the focus or
  // closed) repeats no more, even though its release never came.
  if (unloaded_ || !repeat_.Held() || !heldButton_ || !heldButton_->isDown() || !isVisible()) {
    // This also stops the timer, so no further tick comes until the next press.
    EndRepeat();
    return;
  }
  // Tick advances the count before the send, so a tick that QueueKey drops still speeds up the
  // following ones.
  SendKey(repeat_.Tick(), true);
}

// Ends a hold as soon as the window is blocked, deactivated or hidden, without waiting for the
// next tick to notice. The event still goes on to QDialog.
bool KeyPadWindow::event(QEvent* e) {
  switch (e->type()) {
    case QEvent::WindowBlocked:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
      if (repeat_.Held()) EndRepeat();
      break;
    default:
      break;
  }
  return QDialog::event(e);
}

// Gives repeat keys the same press and release under the other mouse buttons. Events for other
// keys, disabled keys and the left button pass through untouched.
bool KeyPadWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
    return QDialog::eventFilter(watched, e);
  auto* b = qobject_cast<QAbstractButton*>(watched);
  const auto* mouse = static_cast<QMouseEvent*>(e);
  const KeyDef* key = b ? FindKey(b->objectName()) : nullptr;
  // The left button goes the button's own way (pressed, released).
  if (!key || key->kind != KeyKind::Repeat || mouse->button() == Qt::LeftButton || !b->isEnabled())
    return QDialog::eventFilter(watched, e);
  if (e->type() == QEvent::MouseButtonPress) {
    // Another mouse button went down on a key already held; starting again would reset the count
    // and send a second first command.
    if (b->isDown()) return true;
    // setDown shows the key pressed but does not emit pressed(), so PressRepeat has to be called
    // directly. It must come first, as PressRepeat starts the timer only if the button is down.
    b->setDown(true);
    PressRepeat(b, QString::fromLatin1(key->command));
  } else if (b->isDown() && heldButton_ == b) {
    b->setDown(false);
    EndRepeat();
  }
  // The event ends here, so the button does not handle it a second time.
  return true;
}

void KeyPadWindow::UnloadOnce() {
  if (unloaded_) return;
  // Set before the call, so that Unload cannot run again if it leads back here, and so that
  // PressRepeat and KeyRepeatTick see the window as closed.
  unloaded_ = true;
  Unload();
}

// The close button, Escape, accept and reject all pass through here in a QDialog, so Unload runs
// before the dialog is hidden.
void KeyPadWindow::done(int r) {
  UnloadOnce();
  QDialog::done(r);
}

// An override should call this one too, so that the timer stops at once. Without it the timer runs
// until the next KeyRepeatTick, which sees unloaded_ and ends the hold.
void KeyPadWindow::Unload() { EndRepeat(); }

}  // namespace tv
