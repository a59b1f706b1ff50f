#include "controller/CtrlDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>

#include "controller/ApplyControllerItem.h"
#include "controller/CtrlState.h"
#include "core/FrameState.h"
#include "core/Twips.h"
#include "core/UiService.h"
#include "text/LoadLanguage.h"
#include "text/NormValue.h"
#include "text/StringRES.h"

namespace tv {
namespace {

struct UnitButton {
  const char* caption;
  int left;
  int width;
  double factor;
};
constexpr UnitButton kUnits[5] = {{"m", 270, 255, 1e-3},
                                  {"u", 630, 255, 1e-6},
                                  {"n", 990, 255, 1e-9},
                                  {"p", 1350, 255, 1e-12},
                                  {"mV", 270, 345, 1e-3}};

// Tops of the list, the field and the unit buttons, by layout.
constexpr int kComboTop = 510, kInputTop = 390, kUnitTop = 750;
constexpr int kThresholdComboTop = 235, kThresholdInputTop = 595, kThresholdUnitTop = 925;

// The LA threshold presets: the entry and the volts it stands for.
struct ThresholdPreset {
  const char* entry;
  const char* volts;
};
constexpr ThresholdPreset kThresholdPresets[] = {{"TTL", "1.4"}, {"ECL", "-1.3"}, {"CMOS", "2.5"}};

}  // namespace

std::optional<QString> ThresholdPresetVolts(const QString& entry) {
  for (const ThresholdPreset& p : kThresholdPresets)
    if (entry == QLatin1String(p.entry)) return QString::fromLatin1(p.volts);
  return std::nullopt;
}

double CtrlUnitFactor(int index) { return index >= 0 && index < 5 ? kUnits[index].factor : 1.0; }

bool IsNumberText(const QString& text) {
  static const QRegularExpression kNumber(
      QStringLiteral(R"(^\s*[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\s*$)"));
  return kNumber.match(text).hasMatch();
}

QString GeneralNumber(double value) {
  QString t = GeneralNumberText(value, false);
  if (t.startsWith(u'.')) t.prepend(u'0');
  else if (t.startsWith(QLatin1String("-."))) t.insert(1, u'0');
  return t;
}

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
  connect(Combo, &QComboBox::activated, this, [this](int index) { ComboClick(index); });
  Combo->installEventFilter(this);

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

void CtrlDialog::PressUnit(int index) {
  if (applying_) return;
  const QString text = inputTxt->text();
  if (!IsNumberText(text)) {
    ShowMessage(Strings().MessageTexts[MsgNumberOnly], QStringLiteral("Tellovance"), MsgButtons::Ok,
                MsgIcon::Exclamation);
    return;
  }
  inputTxt->setText(GeneralNumber(LeadingNumber(text) * CtrlUnitFactor(index)));
  Apply();
}

void CtrlDialog::Apply() {
  if (applying_) return;
  applying_ = true;
  QPointer<CtrlDialog> self(this);
  ApplyControllerItem(*this);
  if (self) applying_ = false;
}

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

void CtrlDialog::ComboClick(int index) {
  const auto& t = Strings().TreeLabels;
  if (Ctrl().EditKey != t[14] + t[17] || index < 0) return;
  const std::optional<QString> preset = ThresholdPresetVolts(Combo->itemText(index));
  ThresholdField(preset.value_or(QStringLiteral("1.0")), !preset);
}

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
