/*
 * Builds the limits dialog and passes the user's edits to a PassFailLogic, which holds the state.
 * Control runs in a circle: a signal calls the logic, then ShowState copies the logic's view back
 * onto the controls, so the controls never decide anything themselves. The constructor copies the
 * slot's table into the logic, and OKButton_Click stores the working table once Accept agrees. The
 * result travels through Frame().DialogOK, which the constructor clears and ShowPassFailDialog
 * reads after the dialog has closed.
 */
#include "measure/frmPassFailed.h"

#include "core/CaptionFit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>

#include "core/DialogRunner.h"
#include "core/FrameHooks.h"
#include "core/FrameState.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "sheet/SheetState.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"

namespace tv {
namespace {

// A small under or over sign beside the limit boxes.
QPixmap LimitSign(bool over) {
  // The over sign has its bar at the top (y 4) with the stem hanging down to 16; the under sign
  // has its bar at the bottom (y 16) with the stem rising to 4.
  QPixmap pix(20, 20);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setPen(QPen(over ? QColor(128, 64, 64) : QColor(128, 64, 0), 2));
  const int y = over ? 4 : 16;
  p.drawLine(2, y, 18, y);
  p.drawLine(10, over ? 16 : 4, 10, y);
  // Painting is ended before the pixmap is handed out, so no painter is still active on it.
  p.end();
  return pix;
}

// Starts from the widget's own palette so that its other roles stay. setColor without a group sets
// the active, inactive and disabled colours alike, so a disabled limit box keeps its tint.
void Colour(QWidget* w, QPalette::ColorRole role, const QColor& c) {
  QPalette pal = w->palette();
  pal.setColor(role, c);
  w->setPalette(pal);
}

}  // namespace

frmPassFailed::frmPassFailed(int slot, const QString& caption, QWidget* parent)
    : QDialog(parent), slot_(slot) {
  setObjectName(QStringLiteral("frmPassFailed"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(TwipsSize(5235, 4140));
  Frame1 = new QGroupBox(QStringLiteral("Pass | Fail Settings"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  Frame1->setGeometry(TwipsRect(180, 60, 4845, 3525));
  QFont bold = Frame1->font();
  bold.setBold(true);
  // Set before the inner frames are made; children without a font of their own inherit the bold.
  Frame1->setFont(bold);
  Frame2 = new QGroupBox(QStringLiteral("Select Measure Type"), Frame1);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  Frame2->setGeometry(TwipsRect(720, 300, 3435, 1155));
  MTypeCombo = new QComboBox(Frame2);
  MTypeCombo->setObjectName(QStringLiteral("MTypeCombo"));
  MTypeCombo->setGeometry(TwipsRect(300, 480, 1625, 315));
  Colour(MTypeCombo, QPalette::Base, QColor(255, 255, 192));
  EnabledChk = new QCheckBox(QStringLiteral("Enabled"), Frame2);
  EnabledChk->setObjectName(QStringLiteral("EnabledChk"));
  EnabledChk->setGeometry(TwipsRect(2010, 480, 1385, 315));
  Colour(EnabledChk, QPalette::WindowText, QColor(0, 128, 0));
  Frame3 = new QGroupBox(QStringLiteral("Pass Range Settings"), Frame1);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  Frame3->setGeometry(TwipsRect(720, 1500, 3435, 1845));
  // Builds one limit frame and stores its widgets through references to the member pointers. The
  // two frames share Frame3: at a height of 705, the first runs from 240 to 945 and the second
  // starts at 960.
  auto limitFrame = [&](QGroupBox*& frame, const char* name, const QString& text, int top, QLabel*& pic,
                        QLineEdit*& num, QComboBox*& unit, bool over) {
    frame = new QGroupBox(text, Frame3);
    frame->setObjectName(QLatin1String(name));
    frame->setGeometry(TwipsRect(240, top, 2985, 705));
    Colour(frame, QPalette::WindowText, over ? QColor(128, 64, 64) : QColor(128, 64, 0));
    pic = new QLabel(frame);
    pic->setObjectName(over ? QStringLiteral("OverPic") : QStringLiteral("UnderPic"));
    pic->setPixmap(LimitSign(over));
    pic->setGeometry(TwipsRect(270, 300, 300, 300));
    num = new QLineEdit(QStringLiteral("Text1"), frame);
    num->setObjectName(over ? QStringLiteral("OverNum") : QStringLiteral("UnderNum"));
    num->setGeometry(TwipsRect(720, 270, 1095, 315));
    Colour(num, QPalette::Base, QColor(192, 192, 255));
    unit = new QComboBox(frame);
    unit->setObjectName(over ? QStringLiteral("OverUnit") : QStringLiteral("UnderUnit"));
    unit->setGeometry(TwipsRect(1860, 270, 955, 315));
    Colour(unit, QPalette::Base, QColor(192, 192, 255));
  };
  limitFrame(Frame4, "Frame4", QStringLiteral("Under Limit Setting"), 240, UnderPic, UnderNum, UnderUnit, false);
  limitFrame(Frame5, "Frame5", QStringLiteral("Over Limit Setting"), 960, OverPic, OverNum, OverUnit, true);
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setGeometry(TwipsRect(540, 3690, 1215, 375));
  CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
  CancelButton->setObjectName(QStringLiteral("CancelButton"));
  CancelButton->setGeometry(TwipsRect(3420, 3690, 1215, 375));
  // Neither button answers Enter.
  for (QPushButton* b : {OKButton, CancelButton}) {
    // Qt makes push buttons in a dialog auto-default, so with this left on, Enter in a limit box
    // could press one of them.
    b->setAutoDefault(false);
    b->setDefault(false);
  }

  // Cleared first, so that Cancel or the close box leaves false for the caller.
  Frame().DialogOK = false;
  LoadPassFailTexts(this, Language());
  // Set after the texts are loaded, so that the opener's caption is the one that stays.
  setWindowTitle(caption);

  // A slot outside the table gets an empty table to edit; OKButton_Click makes the same test and
  // then stores nothing.
  const MeasureTable table = slot >= 0 && slot < kMeasureSlots ? Sheet().MeasureItems[slot].Values : MeasureTable{};
  logic_ = std::make_unique<PassFailLogic>(table);
  // Names are added in table order, so the combo index can be passed to SelectType as the type.
  for (int i = 0; i < kMeasureValueCount; ++i) MTypeCombo->addItem(Strings().MeasureNames[i]);
  FitCaptions(this);
  ShowState();

  // The signals used here (activated, clicked, textEdited) come from the user's actions, not from
  // setCurrentIndex, setChecked or setText, so ShowState cannot set off another edit.
  connect(MTypeCombo, &QComboBox::activated, this, [this](int type) {
    logic_->SelectType(type);
    ShowState();
  });
  connect(EnabledChk, &QCheckBox::clicked, this, [this](bool on) {
    logic_->SetLimitTest(on);
    ShowState();
  });
  connect(UnderNum, &QLineEdit::textEdited, this, [this](const QString& t) { Answer(logic_->UnderTextEdited(t)); });
  connect(OverNum, &QLineEdit::textEdited, this, [this](const QString& t) { Answer(logic_->OverTextEdited(t)); });
  connect(UnderUnit, &QComboBox::activated, this, [this](int u) { Answer(logic_->UnderUnitChosen(u)); });
  connect(OverUnit, &QComboBox::activated, this, [this](int u) { Answer(logic_->OverUnitChosen(u)); });
  connect(OKButton, &QPushButton::clicked, this, &frmPassFailed::OKButton_Click);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

frmPassFailed::~frmPassFailed() = default;

// Puts the logic's state on the controls; these writes raise no edits.
void frmPassFailed::ShowState() {
  const PassFailLogic::Shown& v = logic_->View();
  const QSignalBlocker b1(MTypeCombo), b2(EnabledChk), b3(UnderUnit), b4(OverUnit), b5(UnderNum), b6(OverNum);
  MTypeCombo->setCurrentIndex(logic_->SelectedType());
  EnabledChk->setChecked(v.enabled);
  for (QComboBox* units : {UnderUnit, OverUnit}) {
    QStringList held;
    for (int i = 0; i < units->count(); ++i) held << units->itemText(i);
    // The unit lists are refilled only when they differ, as clear would otherwise drop and rebuild
    // the same entries after each keystroke.
    if (held != v.units) {
      units->clear();
      units->addItems(v.units);
    }
  }
  // The indexes follow the refill, because clear resets the current index.
  UnderUnit->setCurrentIndex(v.underUnit);
  OverUnit->setCurrentIndex(v.overUnit);
  // setText moves the cursor to the end. Typing 5 between the digits of 12 gives 152 with the
  // cursor after the 5; writing the same text again would throw it behind the 2.
  if (UnderNum->text() != v.underText) UnderNum->setText(v.underText);
  if (OverNum->text() != v.overText) OverNum->setText(v.overText);
  for (QWidget* w : std::initializer_list<QWidget*>{UnderNum, UnderUnit, UnderPic, OverNum, OverUnit, OverPic})
    w->setEnabled(v.enabled);
}

// The message appears while the box still holds what was typed; ShowState then puts the logic's
// text there, whatever the outcome.
void frmPassFailed::Answer(TypedLimit::Outcome outcome) {
  if (outcome == TypedLimit::Invalid)
    ShowMessage(Strings().MessageTexts[MsgInvalidNumeric], QStringLiteral("Tellovance"), MsgButtons::Ok,
                MsgIcon::Critical);
  ShowState();
}

void frmPassFailed::OKButton_Click() {
  // When the logic refuses, the dialog stays open and shows the state Accept left behind.
  if (!logic_->Accept()) {
    ShowState();
    return;
  }
  // The whole table is replaced, so limits edited for several types in one session are stored
  // together.
  if (slot_ >= 0 && slot_ < kMeasureSlots) Sheet().MeasureItems[slot_].Values = logic_->WorkingTable();
  Sheet().DataSheetModified = true;
  // Must be set before the dialog closes, since the opener reads it as soon as RunDialog returns.
  Frame().DialogOK = true;
  accept();
}

void frmPassFailed::keyPressEvent(QKeyEvent* event) {
  // Escape does not close this dialog; only Cancel and the close box do.
  if (event->key() == Qt::Key_Escape) return;
  // Other keys go on to QDialog; Escape is held back above because QDialog would turn it into a
  // reject.
  QDialog::keyPressEvent(event);
}

bool ShowPassFailDialog(int slot, const QString& caption) {
  frmPassFailed dialog(slot, caption, MainWindowWidget());
  RunDialog(dialog);
  return Frame().DialogOK;
}

}  // namespace tv
