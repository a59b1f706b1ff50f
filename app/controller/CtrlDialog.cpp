/*
 * Builds the item editor and carries values between its widgets and the apply. ShowFace resets the
 * widgets through Neutral and then lays out one of four faces. OK, Enter in the list and a unit
 * button whose number could be scaled all end in Apply, which pairs Input with the key in
 * Ctrl().EditKey, so that key must still name the edited item when the user confirms. The end
 * returned by the apply decides whether the dialog closes or stays open for another try.
 */
#include "controller/CtrlDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlState.h"
#include "core/FrameState.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// Positions are in twips inside the frame. "m" and "mV" share the left edge 270, so they must not
// be visible together: the time and threshold faces show entries 0 to 3, the millivolt face entry
// 4 alone.
struct UnitButton {
  const char* caption;
  int left;
  int width;
};
// In the order of CtrlUnit.
constexpr UnitButton kUnits[5] = {{"m", 270, 255}, {"u", 630, 255}, {"n", 990, 255}, {"p", 1350, 255}, {"mV", 270, 345}};

// Tops of the list, the field and the unit buttons, by layout.
constexpr int kComboTop = 510, kInputTop = 390, kUnitTop = 750;
// The threshold face needs list and field at once, so they are stacked: the list spans 235 to 550,
// the field 595 to 880, and the buttons start at 925. The normal tops would overlap, as the field
// at 390 to 675 runs into the list at 510.
constexpr int kThresholdComboTop = 235, kThresholdInputTop = 595, kThresholdUnitTop = 925;

}  // namespace

CtrlDialog::CtrlDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CtrlDialog"));
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::MSWindowsFixedSizeDialogHint);
  setWindowTitle(QString());
  setFixedSize(TwipsToPx(3180), TwipsToPx(1320));
  setModal(true);
  Frame = new QGroupBox(this);
  Frame->setObjectName(QStringLiteral("Frame"));
  Frame->setGeometry(TwipsToPx(60), 0, TwipsToPx(3075), TwipsToPx(1275));
  Combo = new QComboBox(Frame);
  Combo->setObjectName(QStringLiteral("Combo"));
  Combo->setEditable(false);
  Combo->setGeometry(TwipsToPx(300), TwipsToPx(kComboTop), TwipsToPx(1335), TwipsToPx(315));
  inputTxt = new QLineEdit(QStringLiteral("Text1"), Frame);
  inputTxt->setObjectName(QStringLiteral("inputTxt"));
  inputTxt->setGeometry(TwipsToPx(300), TwipsToPx(kInputTop), TwipsToPx(1335), TwipsToPx(285));
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromLatin1(kUnits[i].caption), Frame);
    b->setObjectName(QStringLiteral("cmdEnter_%1").arg(i));
    b->setGeometry(TwipsToPx(kUnits[i].left), TwipsToPx(kUnitTop), TwipsToPx(kUnits[i].width), TwipsToPx(255));
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { PressUnit(i); });
    cmdEnter[static_cast<size_t>(i)] = b;
  }
  cmdOK = new QPushButton(QStringLiteral("OK"), Frame);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  cmdOK->setGeometry(TwipsToPx(1890), TwipsToPx(270), TwipsToPx(825), TwipsToPx(315));
  cmdCancel = new QPushButton(QStringLiteral("Cancel"), Frame);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setGeometry(TwipsToPx(1890), TwipsToPx(690), TwipsToPx(825), TwipsToPx(315));
  // No default button: Enter in the number field does nothing, only OK or a unit applies it.
  cmdOK->setAutoDefault(false);
  cmdCancel->setAutoDefault(false);
  connect(cmdOK, &QPushButton::clicked, this, [this] { Apply(); });
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so SelectValue
  // can preselect an entry without ComboClick replacing the number in the field.
  connect(Combo, &QComboBox::activated, this, [this](int index) { ComboClick(index); });
  // The list has the keyboard focus when it is used, so its keys are caught here before the combo
  // box handles them itself.
  Combo->installEventFilter(this);

  // Any other language number keeps the English captions given at construction.
  if (Language() == 0) {
    cmdOK->setText(QStringLiteral("确定"));
    cmdCancel->setText(QStringLiteral("取消"));
  } else if (Language() == 1) {
    cmdOK->setText(QStringLiteral("OK"));
    cmdCancel->setText(QStringLiteral("Cancel"));
  }
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
  Neutral();
}

// Undoes ThresholdLayout as well as hiding the number widgets. The loop moves just four buttons
// because the mV button is not moved by any face.
void CtrlDialog::Neutral() {
  Combo->move(Combo->x(), TwipsToPx(kComboTop));
  inputTxt->move(inputTxt->x(), TwipsToPx(kInputTop));
  for (int i = 0; i < 4; ++i) cmdEnter[static_cast<size_t>(i)]->move(TwipsToPx(kUnits[i].left), TwipsToPx(kUnitTop));
  Combo->setVisible(true);
  inputTxt->setVisible(false);
  for (QPushButton* b : cmdEnter) b->setVisible(false);
}

void CtrlDialog::ListFace(const QString& caption) {
  Frame->setTitle(caption);
  Combo->clear();
}

void CtrlDialog::AddEntries(const QStringList& entries) { Combo->addItems(entries); }

// Adding entries to an empty combo box selects the first one by itself, so this call is needed
// even when nothing matches: findText then gives -1, which clears the selection and makes Input
// report no chosen entry.
void CtrlDialog::SelectValue(const QString& value) { Combo->setCurrentIndex(Combo->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive)); }

void CtrlDialog::TimeFace(const QString& caption, const QString& number) {
  Frame->setTitle(caption);
  Combo->setVisible(false);
  inputTxt->setVisible(true);
  for (int i = 0; i < 4; ++i) cmdEnter[static_cast<size_t>(i)]->setVisible(true);
  inputTxt->setText(number);
}

void CtrlDialog::MillivoltFace(const QString& caption, const QString& number) {
  Frame->setTitle(caption);
  Combo->setVisible(false);
  inputTxt->setVisible(true);
  cmdEnter[UnitMillivolt]->setVisible(true);
  inputTxt->setText(number);
}

void CtrlDialog::ThresholdLayout() {
  Combo->move(Combo->x(), TwipsToPx(kThresholdComboTop));
  inputTxt->move(inputTxt->x(), TwipsToPx(kThresholdInputTop));
  for (int i = 0; i < 4; ++i)
    cmdEnter[static_cast<size_t>(i)]->move(TwipsToPx(kUnits[i].left), TwipsToPx(kThresholdUnitTop));
}

// The order matters: Neutral would hide what a face has shown, ListFace empties the list before
// AddEntries fills it, and SelectValue can find only entries that are already there. The
// threshold's field comes last, with the number and editability the face supplies.
void CtrlDialog::ShowFace(const CtrlEditorFace& face) {
  Neutral();
  threshold_ = face.kind == CtrlEditorFace::Kind::Threshold;
  switch (face.kind) {
    case CtrlEditorFace::Kind::List:
    case CtrlEditorFace::Kind::Threshold:
      if (threshold_) ThresholdLayout();
      ListFace(face.caption);
      AddEntries(face.entries);
      SelectValue(face.value);
      if (threshold_) ThresholdField(face.number, face.numberEditable);
      break;
    case CtrlEditorFace::Kind::Time: TimeFace(face.caption, face.number); break;
    case CtrlEditorFace::Kind::Millivolt: MillivoltFace(face.caption, face.number); break;
  }
}

// Both parts are filled whichever face is shown. On a number face the list was never filled, so
// entryChosen is false; on a plain list face the typed text is just what the hidden field holds.
CtrlEditorInput CtrlDialog::Input() const {
  CtrlEditorInput in;
  in.entryChosen = Combo->currentIndex() >= 0;
  if (in.entryChosen) in.entry = Combo->currentText();
  in.typed = inputTxt->text();
  return in;
}

void CtrlDialog::ShowNumberOnly() {
  ShowMessage(Strings().MessageTexts[MsgNumberOnly], QStringLiteral("Tellovance"), MsgButtons::Ok,
              MsgIcon::Exclamation);
}

// The scaled number goes back into the field because Apply reads it from there through Input. Text
// that cannot be scaled is left as typed and nothing is applied. The index is a position in
// kUnits, which follows CtrlUnit.
void CtrlDialog::PressUnit(int index) {
  if (applying_) return;
  const std::optional<QString> scaled = ScaledByUnit(inputTxt->text(), index);
  if (!scaled) {
    ShowNumberOnly();
    return;
  }
  inputTxt->setText(*scaled);
  Apply();
}

// The guard pointer is checked before any member is touched again, since applying_ would lie in
// freed memory if the dialog was destroyed during the wait. NotANumber keeps the dialog open, and
// as applying_ is already cleared, the user can correct the number and confirm again.
void CtrlDialog::Apply() {
  if (applying_) return;
  applying_ = true;
  QPointer<CtrlDialog> self(this);
  const CtrlApplyEnd end = ApplyControllerItem(Ctrl().EditKey, Input());
  // The apply waited for the instrument: the dialog may have gone meanwhile.
  if (!self) return;
  applying_ = false;
  switch (end) {
    case CtrlApplyEnd::Cancel: reject(); break;
    case CtrlApplyEnd::NotANumber: ShowNumberOnly(); break;
    case CtrlApplyEnd::Applied: accept(); break;
  }
}

// Returning true keeps the handled key from the combo box and from the dialog's own key handling,
// so one press applies or rejects once. Both the main Enter key and the keypad's are accepted.
bool CtrlDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Combo && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Apply();
      return true;
    }
    if (key == Qt::Key_Escape) {
      reject();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Plain list faces have no field to fill, so they stop at the first test. On the threshold face
// the chosen entry's text decides the volts shown and whether they can be edited.
void CtrlDialog::ComboClick(int index) {
  if (!threshold_ || index < 0) return;
  const ThresholdFieldValue field = ThresholdFieldFor(Combo->itemText(index));
  ThresholdField(field.volts, field.editable);
}

// A fixed threshold still shows its volts and buttons, but disabled, so the number can be read and
// not changed or scaled.
void CtrlDialog::ThresholdField(const QString& volts, bool editable) {
  inputTxt->setVisible(true);
  inputTxt->setText(volts);
  inputTxt->setEnabled(editable);
  for (int i = 0; i < 4; ++i) {
    cmdEnter[static_cast<size_t>(i)]->setEnabled(editable);
    cmdEnter[static_cast<size_t>(i)]->setVisible(true);
  }
}

}  // namespace tv
