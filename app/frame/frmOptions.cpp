/*
 * Builds a three-tab dialog in code, fills it from the program settings and the link state, and
 * writes the choices back on OK. The constructor creates and wires the controls, then calls Load,
 * which needs them all to exist. Combo boxes stand in for numbers, so the two directions must
 * agree on how an index maps to a value: port minus one, or the value itself. Where nothing is
 * selected, OK leaves the held value alone. When the instrument is connected, OK also queues a job
 * that ends the connection.
 */
#include "frame/frmOptions.h"

#include "frame/FrameWidgets.h"
#include "frame/ProgramSettings.h"
#include "link/RS232Func.h"
#include "link/USB_FUNC.h"
#include "link/VQ4400Cmd.h"
#include "text/LoadLanguage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

namespace tv {
namespace {

// Returns the same pointer with its own type, so a control can be created, named and stored in a
// single expression.
template <typename W>
W* Named(W* w, const QString& name) {
  w->setObjectName(name);
  return w;
}

QComboBox* DropDown(QWidget* parent, const QString& name, const QStringList& entries) {
  auto* c = Named(new QComboBox(parent), name);
  c->addItems(entries);
  return c;
}

// Both ends are included: Numbers(0, 30) gives 31 entries. Starting at 0 makes an entry's index
// equal to its number, which Load and cmdOK_Click rely on for the GPIB address and the USB device.
QStringList Numbers(int first, int last) {
  QStringList l;
  for (int i = first; i <= last; ++i) l << QString::number(i);
  return l;
}

}  // namespace

frmOptions::frmOptions(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Options"));
  // No close box: the dialog closes by OK or Cancel (or Esc).
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  auto* layout = new QVBoxLayout(this);
  tbsOptions = Named(new QTabWidget(this), QStringLiteral("tbsOptions"));
  tbsOptions->setUsesScrollButtons(false);  // every tab caption shows whole, in both languages
  layout->addWidget(tbsOptions);
  // The order here is the tab order: SelectTab matches picOptions positions against tab indexes,
  // so the addTab calls below must keep the same sequence.
  for (int i = 0; i < 3; ++i) picOptions << Named(new QWidget(tbsOptions), QStringLiteral("picOptions(%1)").arg(i));

  // General.
  {
    auto* page = new QVBoxLayout(picOptions[0]);
    fraSample2 = Named(new QGroupBox(QStringLiteral("IO Selection"), picOptions[0]), QStringLiteral("fraSample2"));
    auto* io = new QHBoxLayout(fraSample2);
    // Radio buttons with the same parent exclude each other, so the pair needs no button group.
    // The numbers in the object names match the ScopeIOType values that OK stores, 0 and 2.
    PortSelectOption0 = Named(new QRadioButton(QStringLiteral("USB"), fraSample2), QStringLiteral("PortSelectOption(0)"));
    PortSelectOption2 = Named(new QRadioButton(QStringLiteral("RS232"), fraSample2), QStringLiteral("PortSelectOption(2)"));
    io->addWidget(PortSelectOption0);
    io->addWidget(PortSelectOption2);
    fraSample1 = Named(new QGroupBox(QStringLiteral("Startup Option"), picOptions[0]), QStringLiteral("fraSample1"));
    auto* start = new QVBoxLayout(fraSample1);
    HardwareCheck = Named(new QCheckBox(QStringLiteral("Startup Hardware Check"), fraSample1), QStringLiteral("HardwareCheck"));
    SheetStartLoadChk = Named(new QCheckBox(QStringLiteral("Recent Data Sheet File Load"), fraSample1), QStringLiteral("SheetStartLoadChk"));
    CtrlStartLoadChk = Named(new QCheckBox(QStringLiteral("Recent Control File Load"), fraSample1), QStringLiteral("CtrlStartLoadChk"));
    start->addWidget(HardwareCheck);
    start->addWidget(SheetStartLoadChk);
    start->addWidget(CtrlStartLoadChk);
    page->addWidget(fraSample2);
    page->addWidget(fraSample1);
    page->addStretch();
  }
  // Refresh.
  {
    auto* page = new QVBoxLayout(picOptions[1]);
    Frame3 = Named(new QGroupBox(QStringLiteral("Refresh"), picOptions[1]), QStringLiteral("Frame3"));
    auto* type = new QHBoxLayout(Frame3);
    OptRefreshType0 = Named(new QRadioButton(QStringLiteral("Single"), Frame3), QStringLiteral("OptRefreshType(0)"));
    OptRefreshType1 = Named(new QRadioButton(QStringLiteral("Auto"), Frame3), QStringLiteral("OptRefreshType(1)"));
    type->addWidget(OptRefreshType0);
    type->addWidget(OptRefreshType1);
    Frame4 = Named(new QGroupBox(QStringLiteral("Time Setting"), picOptions[1]), QStringLiteral("Frame4"));
    auto* time = new QHBoxLayout(Frame4);
    Label4 = Named(new QLabel(QStringLiteral("Interval"), Frame4), QStringLiteral("Label4"));
    IntervalCombo = DropDown(Frame4, QStringLiteral("IntervalCombo"), {"1", "2", "5", "10", "20"});
    Label5 = Named(new QLabel(QStringLiteral("s"), Frame4), QStringLiteral("Label5"));
    time->addWidget(Label4);
    time->addWidget(IntervalCombo, 1);
    time->addWidget(Label5);
    page->addWidget(Frame3);
    page->addWidget(Frame4);
    page->addStretch();
    // One connection covers both directions, because choosing Single switches Auto off and so also
    // fires its toggled signal.
    connect(OptRefreshType1, &QRadioButton::toggled, IntervalCombo, &QComboBox::setEnabled);
  }
  // Communication Setting.
  {
    auto* page = new QVBoxLayout(picOptions[2]);
    Frame5 = Named(new QGroupBox(QStringLiteral("USB"), picOptions[2]), QStringLiteral("Frame5"));
    auto* usb = new QHBoxLayout(Frame5);
    Label6 = Named(new QLabel(QStringLiteral("Device"), Frame5), QStringLiteral("Label6"));
    DeviceCombo = Named(new QComboBox(Frame5), QStringLiteral("DeviceCombo"));
    usb->addWidget(Label6);
    usb->addWidget(DeviceCombo, 1);
    Frame2 = Named(new QGroupBox(QStringLiteral("RS232 Setting"), picOptions[2]), QStringLiteral("Frame2"));
    auto* rs = new QGridLayout(Frame2);
    Label2 = Named(new QLabel(QStringLiteral("RS232 Port"), Frame2), QStringLiteral("Label2"));
    QStringList ports;
    for (int n = 1; n <= 16; ++n) ports << QStringLiteral("COM%1").arg(n);
    PortCombo = DropDown(Frame2, QStringLiteral("PortCombo"), ports);
    // Entry n - 1 belongs to port n, so COM1 is index 0 and COM16 is index 15.
    for (int n = 1; n <= 16; ++n) PortCombo->setItemData(n - 1, SerialPortControl::DeviceFor(n), Qt::ToolTipRole);
    lblPortDevice = Named(new QLabel(Frame2), QStringLiteral("lblPortDevice"));
    Label3 = Named(new QLabel(QStringLiteral("Baud Rate"), Frame2), QStringLiteral("Label3"));
    BaudCombo = DropDown(Frame2, QStringLiteral("BaudCombo"), {"300", "2400", "4800", "9600", "19200", "38400"});
    rs->addWidget(Label2, 0, 0);
    rs->addWidget(PortCombo, 0, 1);
    rs->addWidget(lblPortDevice, 0, 2);
    rs->addWidget(Label3, 1, 0);
    rs->addWidget(BaudCombo, 1, 1);
    Frame1 = Named(new QGroupBox(QStringLiteral("GPIB Setting"), picOptions[2]), QStringLiteral("Frame1"));
    auto* gpib = new QHBoxLayout(Frame1);
    Label1 = Named(new QLabel(QStringLiteral("Address"), Frame1), QStringLiteral("Label1"));
    GPIB_AddrCombo = DropDown(Frame1, QStringLiteral("GPIB_AddrCombo"), Numbers(0, 30));
    gpib->addWidget(Label1);
    gpib->addWidget(GPIB_AddrCombo, 1);
    page->addWidget(Frame5);
    page->addWidget(Frame2);
    page->addWidget(Frame1);
    page->addStretch();
    connect(PortCombo, &QComboBox::currentIndexChanged, this, &frmOptions::ShowPortDevice);
  }
  tbsOptions->addTab(picOptions[0], QStringLiteral("General"));
  tbsOptions->addTab(picOptions[1], QStringLiteral("Refresh"));
  tbsOptions->addTab(picOptions[2], QStringLiteral("Communication Setting"));
  connect(tbsOptions, &QTabWidget::currentChanged, this, &frmOptions::SelectTab);

  // Must stay ahead of the two connects below, since cmdOK and cmdCancel are null until the row is
  // made.
  layout->addLayout(ButtonRow(this, cmdOK, QStringLiteral("cmdOK"), QStringLiteral("OK"), cmdCancel,
                              QStringLiteral("cmdCancel"), QStringLiteral("Cancel")));
  connect(cmdOK, &QPushButton::clicked, this, &frmOptions::cmdOK_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  // Ctrl+Tab and Ctrl+Shift+Tab step through the tabs, whichever control has the focus.
  auto step = [this](int by) {
    // Adding n keeps the left side of the remainder from going negative. With three tabs, a step
    // back from tab 0 gives (0 - 1 + 3) % 3 = 2, and a step forward from tab 2 gives (2 + 1 + 3) %
    // 3 = 0.
    const int n = tbsOptions->count();
    tbsOptions->setCurrentIndex((tbsOptions->currentIndex() + by + n) % n);
  };
  auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
  // Qt commonly reports Tab with Shift held as Key_Backtab, so the backward step is bound to both
  // forms.
  auto* previous = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this);
  auto* previous2 = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this);
  connect(next, &QShortcut::activated, this, [step] { step(1); });
  connect(previous, &QShortcut::activated, this, [step] { step(-1); });
  connect(previous2, &QShortcut::activated, this, [step] { step(-1); });

  Load();
}

// Meant to run once, from the constructor: the device entries are appended, so a second call would
// list them twice. The link state is held by reference, so a port or device index corrected here
// stays corrected even after Cancel.
void frmOptions::Load() {
  const ProgramSettings& s = Frame().Settings;
  LinkState& link = Link();
  HardwareCheck->setChecked(s.StartupCheckHardware);
  SheetStartLoadChk->setChecked(s.StartupLoadSheet);
  CtrlStartLoadChk->setChecked(s.StartupLoadCtrl);
  (link.ScopeIOType == 2 ? PortSelectOption2 : PortSelectOption0)->setChecked(true);
  if (link.ComPort < 1 || link.ComPort > 16) link.ComPort = 1;
  PortCombo->setCurrentIndex(link.ComPort - 1);
  // Called directly because the combo box already stands at index 0 after filling; for COM1 the
  // index does not change and no signal would set the label.
  ShowPortDevice();
  // A stored value that is not in a list selects no entry; OK then keeps the held value.
  BaudCombo->setCurrentIndex(BaudCombo->findText(link.BaudRate, Qt::MatchExactly));
  GPIB_AddrCombo->setCurrentIndex(GPIB_AddrCombo->findText(QString::number(link.GpibAddress), Qt::MatchExactly));
  const int n = UsbDeviceCount();
  if (n > 0) {
    DeviceCombo->addItems(Numbers(0, n - 1));
    if (link.UsbDeviceIndex > n - 1 || link.UsbDeviceIndex < 0) link.UsbDeviceIndex = 0;
    DeviceCombo->setCurrentIndex(link.UsbDeviceIndex);
  } else {
    // This text is not a number, and cmdOK_Click uses that to tell the placeholder from a real
    // device.
    DeviceCombo->addItem(ByLanguage("无设备", "No Device"));
    DeviceCombo->setCurrentIndex(0);
    link.UsbDeviceIndex = 0;
  }
  const bool autoRefresh = s.RefreshType == QLatin1String("Auto");
  (autoRefresh ? OptRefreshType1 : OptRefreshType0)->setChecked(true);
  // Set explicitly, since with Single chosen the Auto button never toggles and the list would stay
  // enabled.
  IntervalCombo->setEnabled(autoRefresh);
  // Milliseconds become the text of a list entry: 2000 gives "2" and 10000 gives "10", without
  // trailing zeros. An interval of 500 gives "0.5", which matches no entry.
  const QString seconds = QLocale::c().toString(s.RefreshInterval / 1000.0, 'g', 15);
  IntervalCombo->setCurrentIndex(IntervalCombo->findText(seconds, Qt::MatchExactly));
  LoadOptionsTexts(this, Language());
  // Tab 0 is already current, so no change signal comes; this call is what disables the other two
  // pages.
  SelectTab(0);
}

// With no entry selected the index is -1, port becomes 0 and the label is cleared.
void frmOptions::ShowPortDevice() {
  const int port = PortCombo->currentIndex() + 1;
  lblPortDevice->setText(port >= 1 ? SerialPortControl::DeviceFor(port) : QString());
}

// Serves both the tab signal and direct calls. Changing the tab emits the signal and enters this
// method again, where the comparison ends the recursion. Controls on disabled pages keep their
// values, so OK can still read them.
void frmOptions::SelectTab(int index) {
  if (tbsOptions->currentIndex() != index) tbsOptions->setCurrentIndex(index);
  for (int i = 0; i < picOptions.size(); ++i) picOptions[i]->setEnabled(i == index);
}

void frmOptions::cmdOK_Click() {
  // The link changes under no job: the dialog stays open until the instrument is idle.
  if (RefusedWhileJobsPending()) return;
  ProgramSettings& s = Frame().Settings;
  LinkState& link = Link();
  const QString baud = BaudCombo->currentText();
  // The rate text must be built before link.BaudRate is overwritten further down, or the
  // comparison would find no change. Going from 9600 to 19200 gives ":RS232:BAUD 19200"; an
  // unchanged or empty choice gives an empty text, and the job then only disconnects. The job
  // captures its own copy, so it does not depend on this method's locals.
  if (link.Connected) {
    // On the link as it is now: the instrument's new rate, then the unlock on the line that was locked.
    const QString rate = !baud.isEmpty() && link.BaudRate != baud ? QStringLiteral(":RS232:BAUD ") + baud.trimmed() : QString();
    QueueJob(nullptr, [rate] {
      if (!rate.isEmpty()) SendCommand(rate);
      DisconnectScope();
    });
  }
  s.StartupCheckHardware = HardwareCheck->isChecked();
  s.StartupLoadSheet = SheetStartLoadChk->isChecked();
  s.StartupLoadCtrl = CtrlStartLoadChk->isChecked();
  s.RefreshType = OptRefreshType1->isChecked() ? QStringLiteral("Auto") : QStringLiteral("Single");
  bool ok = false;
  // An empty selection fails to convert, and the held interval stays. Otherwise "5" is stored as
  // 5000 milliseconds.
  const double seconds = QLocale::c().toDouble(IntervalCombo->currentText(), &ok);
  if (ok) s.RefreshInterval = static_cast<int>(std::lround(seconds * 1000));
  link.ScopeIOType = PortSelectOption2->isChecked() ? 2 : 0;
  if (PortCombo->currentIndex() >= 0) link.ComPort = PortCombo->currentIndex() + 1;
  if (!baud.isEmpty()) link.BaudRate = baud;
  if (GPIB_AddrCombo->currentIndex() >= 0) link.GpibAddress = GPIB_AddrCombo->currentIndex();
  bool numeric = false;
  // Only the success flag matters here; the placeholder entry fails the conversion and index 0 is
  // stored.
  DeviceCombo->currentText().toInt(&numeric);
  link.UsbDeviceIndex = numeric ? DeviceCombo->currentIndex() : 0;
  // Set before accept, so the flag is already true when the dialog closes. Cancel goes to reject
  // and does not touch it.
  Frame().DialogOK = true;
  accept();
}

}  // namespace tv
