// The Virtual Keyboard and the Virtual Panel against the simulated instrument on the USB driver
// in-process: every key's command in the instrument's log, the repeat of a held key, the mirror's
// frames, zoom, stop, export, print and preview, the faults of the image read, keys pressed
// during a frame, closing during a frame, and both windows in both languages.
// ctest-leak-check: on
#include <QAbstractButton>
#include <QGroupBox>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTransform>
#include <QtEndian>
#include <cmath>
#include <functional>
#include <utility>
#include <QtTest>

#include "Instrument.h"
#include "core/DialogRunner.h"
#include "core/ProgramClock.h"
#include "core/UiService.h"
#include "link/VQ4400Cmd.h"
#include "panel/VirtualPanel.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "support/PdfPage.h"
#include "wave/PictureOutput.h"
#include "support/EmulatorLink.h"
#include "support/UsbStandIn.h"
#include "text/LoadLanguage.h"
#include "text/StringRES.h"
#include "transfer/TransferRun.h"

using namespace tv;

namespace {

// The simulated instrument, noting whether ReadTolerance was set when each command arrived, and
// able to answer ":LCD:DATA?" with an image of another length.
class Recording : public tvemu::Instrument {
 public:
  std::optional<tvemu::Reply> Execute(const std::string& command) override {
    tolerance.push_back({command, Link().ReadTolerance});
    // Runs while the image exchange is under way: between ":LCD:DATA?" and its reply.
    if (command == ":LCD:DATA?" && onImageQuery) std::exchange(onImageQuery, nullptr)();
    auto r = tvemu::Instrument::Execute(command);
    if (r && command == ":LCD:DATA?" && imageLength >= 0) r->bytes.resize(static_cast<size_t>(imageLength), '\x07');
    return r;
  }
  std::vector<std::pair<std::string, bool>> tolerance;
  long long imageLength = -1;
  std::function<void()> onImageQuery;  // once, at the next image query
};

// Message boxes that are real modal windows for a moment, as a user's box takes the mouse.
class ModalBoxUi : public ScriptedUi {
 public:
  MsgResult Message(const MessageRequest& r) override {
    QMessageBox box;
    box.setText(r.text);
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    (void)QTest::qWaitForWindowExposed(&box);
    box.close();
    return ScriptedUi::Message(r);
  }
};

struct KeyCase {
  const char* control;
  const char* sent;  // what one click (or one press and release) writes
};
// Written out from the instrument's command set, not from the program's table.
const KeyCase kKeyCases[] = {
    {"VK_Measure", ":KEY:MEASURE"}, {"VK_Acquire", ":KEY:ACQUIRE"}, {"VK_Storage", ":KEY:STORAGE"},
    {"VK_Cursor", ":KEY:CURSOR"}, {"VK_Display", ":KEY:DISPLAY"}, {"VK_Utility", ":KEY:UTILITY"},
    {"VK_Menu_Off", ":KEY:MNUOFF"}, {"VK_F1", ":KEY:F1"}, {"VK_F2", ":KEY:F2"}, {"VK_F3", ":KEY:F3"},
    {"VK_F4", ":KEY:F4"}, {"VK_F5", ":KEY:F5"}, {"VK_F_DEC", ":KEY:-FUNCTION 0"}, {"VK_F_F", ":KEY:FUNCTION"},
    {"VK_F_INC", ":KEY:+FUNCTION 0"}, {"VK_Auto", ":KEY:AUTO"}, {"VK_Run", ":KEY:RUN"},
    {"VK_CH1", ":KEY:CHANNEL1"}, {"VK_CH2", ":KEY:CHANNEL2"}, {"VK_Math", ":KEY:MATH"}, {"VK_Ref", ":KEY:REF"},
    {"VK_CH_Off", ":KEY:OFF"}, {"VK_V_Pos_Inc", ":KEY:V_POS_INC 0"}, {"VK_P_V_P", ":KEY:PROMPT_V_POS"},
    {"VK_V_Pos_Dec", ":KEY:V_POS_DEC 0"}, {"VK_V_Inc", ":KEY:V_SCALE_INC"}, {"VK_P_V", ":KEY:PROMPT_V"},
    {"VK_V_Dec", ":KEY:V_SCALE_DEC"},
    // The horizontal position arrows send the opposite keyword of their names.
    {"VK_H_Pos_Dec", ":KEY:H_POS_INC 0"}, {"VK_P_H_P", ":KEY:PROMPT_H_POS"}, {"VK_H_Pos_Inc", ":KEY:H_POS_DEC 0"},
    {"VK_TimeMenu", ":KEY:MNUTIME"}, {"VK_H_Dec", ":KEY:H_SCALE_DEC"}, {"VK_P_H", ":KEY:PROMPT_H"},
    {"VK_H_Inc", ":KEY:H_SCALE_INC"}, {"VK_Trig_Lvl_Inc", ":KEY:TRIG_LVL_INC 0"},
    {"VK_P_L", ":KEY:PROMPT_TRIG_LVL"}, {"VK_Trig_Lvl_Dec", ":KEY:TRIG_LVL_DEC 0"},
    {"VK_Trig_Menu", ":KEY:MNUTRIG"}, {"VK_Trig_50", ":KEY:TRIG%50"}, {"VK_Trig_Force", ":FORCETRIG"},
};

bool IsRepeat(const QString& sent) { return sent.endsWith(QStringLiteral(" 0")); }

void ComparePlace(const QRectF& got, double left) {
  const QRectF want(left, 2.0, 7.28, 5.2);
  const auto near = [](double a, double b) { return std::abs(a - b) < 0.01; };
  QVERIFY2(near(got.left(), want.left()) && near(got.top(), want.top()) && near(got.width(), want.width()) &&
               near(got.height(), want.height()),
           qPrintable(QStringLiteral("picture at %1, %2 in, %3 x %4 in")
                          .arg(got.left()).arg(got.top()).arg(got.width()).arg(got.height())));
}

}  // namespace

class VirtualPanelTest : public QObject {
  Q_OBJECT

  Recording instrument_;
  std::unique_ptr<tvtest::PluggedInstrument> plugged_;
  VirtualClock clock_{0};
  ScriptedUi ui_;
  std::unique_ptr<ScopedUi> uiScope_;

  QStringList Sent() const {
    QStringList out;
    for (const std::string& c : const_cast<Recording&>(instrument_).Commands()) out << QString::fromStdString(c);
    return out;
  }
  QStringList Boxes() const {
    QStringList out;
    for (const auto& m : ui_.messages) out << m.text;
    return out;
  }
  void Clear() {
    instrument_.ClearLog();
    instrument_.tolerance.clear();
    ui_.messages.clear();
  }
  void Connect(int type = 0) {
    tvtest::ResetLink();
    Link().ScopeIOType = type;
    ConnectScope();
    QVERIFY(Link().Connected);
    Clear();
  }
  // A Virtual Panel on the screen that has painted its first frame.
  std::unique_ptr<frmV_Panel> RunningPanel() {
    auto w = std::make_unique<frmV_Panel>();
    w->show();
    StartMirror();
    if (!QTest::qWaitFor([&] { return w->FramesPainted() >= 1; }, 10000)) return nullptr;
    return w;
  }
  // The mirror starts 10 ms (of the program's clock) after the window shows.
  static void StartMirror() {
    if (auto* v = dynamic_cast<VirtualClock*>(&Clock())) v->Advance(10);
  }
  // Stops the mirror between frames.
  static void StopBetweenFrames(frmV_Panel& w) {
    (void)QTest::qWaitFor([&] { return !w.FrameUnderWay(); }, 5000);
    w.cmdStop_Click();
  }
  static QString ScreenOf(tvemu::Instrument& inst) {
    return QString::fromLatin1(QByteArray::fromStdString(inst.Execute(":LCD:DATA?")->bytes).toHex());
  }

 private slots:
  void initTestCase() {
    tvtest::EnsureApplication();
    tvtest::UseOnlyTestInstruments();
    plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_);
    SetClock(&clock_);
  }
  void cleanupTestCase() {
    SetClock(nullptr);
    plugged_.reset();
  }
  void init() {
    LoadMessages(1);
    LoadStateLabels(1);
    Language() = 1;
    uiScope_.reset();
    ui_ = ScriptedUi{};
    uiScope_ = std::make_unique<ScopedUi>(ui_);
    instrument_.ClearFaults();
    instrument_.imageLength = -1;
    // A fresh instrument on the bus: a fault run may have unplugged the last one.
    plugged_.reset();
    plugged_ = std::make_unique<tvtest::PluggedInstrument>(instrument_);
    SetClock(&clock_);
    Connect();
  }
  void cleanup() {
    uiScope_.reset();
    Transfer().TransferRunning = false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  void everyKeySendsItsCommand_data() {
    QTest::addColumn<int>("window");
    QTest::newRow("Virtual Keyboard") << 0;
    QTest::newRow("Virtual Panel") << 1;
  }
  void everyKeySendsItsCommand() {
    QFETCH(int, window);
    std::unique_ptr<KeyPadWindow> w;
    if (window == 0) {
      Connect(1);  // any link type but 0 opens the keyboard; 1 still talks USB
      w = std::make_unique<frmV_Key>();
      w->show();
    } else {
      auto p = std::make_unique<frmV_Panel>();
      p->show();
      p->cmdStop_Click();  // before the mirror's first tick: only keys reach the instrument
      w = std::move(p);
    }
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    Clear();
    QCOMPARE(std::size(kKeyCases), kKeyCount - 1);  // and VK_La below
    for (const KeyCase& k : kKeyCases) {
      QAbstractButton* b = w->Key(k.control);
      QVERIFY2(b && b->isVisible() && b->isEnabled(), k.control);
      Clear();
      Link().ReadTolerance = false;
      const QString sent = QString::fromLatin1(k.sent);
      if (IsRepeat(sent)) {
        QTest::mousePress(b, Qt::LeftButton);
        QVERIFY2(w->ButtonPressTimer().isActive(), k.control);
        QTest::mouseRelease(b, Qt::LeftButton);
        QVERIFY(!w->ButtonPressTimer().isActive());
        clock_.Advance(1000);  // released before the first tick: nothing follows
      } else {
        QTest::mouseClick(b, Qt::LeftButton);
      }
      QCOMPARE(Sent(), QStringList{sent});
      // The panel tolerates a failed read after every key; the keyboard only after repeat ticks.
      QCOMPARE(instrument_.tolerance.at(0).second, window == 1);
    }
    // VK_La only while the instrument has logic channels.
    QAbstractButton* la = w->Key("VK_La");
    QVERIFY(la && !la->isVisible() && !la->isEnabled());
    SetLaPresent(true);
    QVERIFY(la->isVisible() && la->isEnabled());
    Clear();
    QTest::mouseClick(la, Qt::LeftButton);
    QCOMPARE(Sent(), QStringList{":KEY:LA"});
    SetLaPresent(false);
    QVERIFY(!la->isVisible());
    w->close();
  }

  void aHeldKeyAccelerates_data() { everyKeySendsItsCommand_data(); }
  void aHeldKeyAccelerates() {
    QFETCH(int, window);
    std::unique_ptr<KeyPadWindow> w;
    if (window == 0) {
      w = std::make_unique<frmV_Key>();
    } else {
      auto p = std::make_unique<frmV_Panel>();
      p->cmdStop_Click();
      w = std::move(p);
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QCOMPARE(w->ButtonPressTimer().interval(), 200);
    QAbstractButton* key = w->Key("VK_Trig_Lvl_Inc");
    Clear();
    // Every tick sets the tolerance, in both windows.
    QObject::connect(&w->ButtonPressTimer(), &ClockTimer::timeout, w.get(), [] { Link().ReadTolerance = false; },
                     Qt::DirectConnection);
    Link().ReadTolerance = false;
    QTest::mousePress(key, Qt::LeftButton);
    clock_.Advance(199);
    QCOMPARE(Sent().size(), 1);  // the first tick comes 200 ms after the press's command
    clock_.Advance(1 + 11 * 200);
    QTest::mouseRelease(key, Qt::LeftButton);
    clock_.Advance(10 * 200);  // nothing after the release
    QStringList want;
    for (const char* s : {"0", "0", "0", "0", "0", "0", "2", "2", "2", "2", "2", "5", "5"})
      want << QStringLiteral(":KEY:TRIG_LVL_INC ") + s;
    QCOMPARE(Sent(), want);
    QCOMPARE(instrument_.tolerance.at(0).second, window == 1);  // the keyboard's press does not set it
    for (std::size_t i = 1; i < instrument_.tolerance.size(); ++i) QVERIFY(instrument_.tolerance[i].second);

    Clear();
    QTest::mousePress(w->Key("VK_V_Pos_Dec"), Qt::LeftButton);
    clock_.Advance(51 * 200);
    QTest::mouseRelease(w->Key("VK_V_Pos_Dec"), Qt::LeftButton);
    const QStringList sent = Sent();
    QCOMPARE(sent.size(), 52);
    QCOMPARE(sent[50], QStringLiteral(":KEY:V_POS_DEC 20"));
    QCOMPARE(sent[51], QStringLiteral(":KEY:V_POS_DEC 50"));

    // Any mouse button holds a repeat key.
    Clear();
    QTest::mousePress(w->Key("VK_F_DEC"), Qt::RightButton);
    QVERIFY(w->ButtonPressTimer().isActive());
    clock_.Advance(200);
    QTest::mouseRelease(w->Key("VK_F_DEC"), Qt::RightButton);
    clock_.Advance(1000);
    QCOMPARE(Sent(), QStringList({":KEY:-FUNCTION 0", ":KEY:-FUNCTION 0"}));
    w->close();
  }

  void aMessageBoxMidHoldEndsTheRepeat_data() { everyKeySendsItsCommand_data(); }
  void aMessageBoxMidHoldEndsTheRepeat() {
    QFETCH(int, window);
    std::unique_ptr<KeyPadWindow> owned;
    if (window == 0) {
      Connect(1);
      owned = std::make_unique<frmV_Key>();
    } else {
      auto p = std::make_unique<frmV_Panel>();
      p->cmdStop_Click();
      owned = std::move(p);
    }
    KeyPadWindow& w = *owned;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.ButtonPressTimer().setInterval(3600 * 1000);
    Clear();
    QAbstractButton* key = w.Key("VK_F_INC");
    QTest::mousePress(key, Qt::LeftButton);
    w.KeyRepeatTick();
    QCOMPARE(Sent().size(), 2);
    {
      ModalBoxUi modal;
      ScopedUi scope(modal);
      ShowMessage("Something else went wrong", "Elsewhere");  // takes the mouse; the release never comes
    }
    w.KeyRepeatTick();
    QCOMPARE(Sent().size(), 2);
    QVERIFY(!w.ButtonPressTimer().isActive());
    QVERIFY(!w.Repeat().Held());

    // Closing the window ends a hold too.
    QTest::mousePress(w.Key("VK_F_DEC"), Qt::LeftButton);
    QVERIFY(w.ButtonPressTimer().isActive());
    w.close();
    QVERIFY(!w.ButtonPressTimer().isActive());
    w.KeyRepeatTick();
    QCOMPARE(Sent().size(), 3);
    QVERIFY(!Panels().VirtualKeyboardOpen && !Panels().VirtualPanelOpen);
  }

  void theMirrorShowsTheInstrumentsScreen() {
    frmV_Panel w;
    // Black until the first image has been read.
    QCOMPARE(w.Picture().size(), QSize(320, 234));
    QCOMPARE(w.Picture(), PaintLcdFrame(LcdFrame{}, false, 0));
    QCOMPARE(w.Picture().pixel(100, 100), qRgb(0, 0, 0));
    QVERIFY(Panels().MirrorOpen && Panels().MirrorRunning && Panels().VirtualPanelOpen);
    w.show();
    // The first frame is asked for 10 ms after the window shows.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    clock_.Advance(9);
    QCoreApplication::processEvents();
    QVERIFY(Sent().isEmpty());
    clock_.Advance(1);
    QVERIFY(QTest::qWaitFor([&] { return w.FramesPainted() >= 2; }, 10000));
    StopBetweenFrames(w);
    const QStringList sent = Sent();
    QCOMPARE(sent.mid(0, 3), QStringList({"*IDN?", ":HARDCOPY", ":LCD:DATA?"}));
    // The image read ran with the tolerance cleared, after the identity query had set it.
    for (const auto& [cmd, tolerant] : instrument_.tolerance)
      if (cmd == ":LCD:DATA?" || cmd == ":HARDCOPY") QVERIFY(!tolerant);
    const std::string screen = instrument_.Execute(":LCD:DATA?")->bytes;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.LcdBytes().data()), 74880), QByteArray::fromStdString(screen));
    QCOMPARE(w.Picture(), PaintLcdFrame(w.LcdBytes(), true, 0));
    QVERIFY(Boxes().isEmpty());
    w.close();
    QVERIFY(!Panels().MirrorOpen && !Panels().MirrorRunning && !Panels().VirtualPanelOpen);
  }

  void stopZoomExportAndPrintKeepTheLastFrame() {
    auto w = RunningPanel();
    QVERIFY(w);
    // The design size, wider where the key captions need more room.
    QCOMPARE(w->height(), 349);
    QVERIFY(w->width() >= 769);
    const QSize firstLayout = w->size();
    StopBetweenFrames(*w);
    QVERIFY(w->findChild<QAbstractButton*>("cmdRun")->isEnabled());
    QVERIFY(!w->findChild<QAbstractButton*>("cmdStop")->isEnabled());
    const int frames = w->FramesPainted();
    const QImage last = w->Picture();
    QVERIFY(last != PaintLcdFrame(LcdFrame{}, true, 0));

    // Stopped is idle: nothing is asked for a virtual minute.
    Clear();
    clock_.Advance(60 * 1000);
    QTest::qWait(300);
    QVERIFY(Sent().isEmpty());
    QCOMPARE(w->FramesPainted(), frames);

    // Zoom doubles the last frame and lays the window out anew; twice returns to the first layout.
    w->cmdZoom_Click();
    QCOMPARE(w->ZoomOn(), 1);
    QCOMPARE(w->Picture(), PaintLcdFrame(w->LcdBytes(), true, 1));
    QCOMPARE(w->height(), 583);
    QVERIFY(w->width() >= 945);
    w->cmdZoom_Click();
    QCOMPARE(w->ZoomOn(), 0);
    QCOMPARE(w->Picture(), last);
    QCOMPARE(w->size(), firstLayout);

    // Export: a cancelled dialog writes nothing; a saved bitmap reads back equal.
    QTemporaryDir dir;
    ui_.fileNames = {QString()};
    w->cmdExport_Click();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 0);
    QVERIFY(Boxes().isEmpty());
    QCOMPARE(ui_.fileDialogs.at(0).title, QStringLiteral("Export File"));
    QVERIFY(ui_.fileDialogs.at(0).save);
    QVERIFY(ui_.fileDialogs.at(0).filter.contains("*.bmp"));
    QCOMPARE(ui_.fileDialogs.at(0).defaultSuffix, QStringLiteral("bmp"));
    const QString path = dir.filePath("mirror.bmp");
    ui_.fileNames = {dir.filePath("mirror")};  // typed without the ending
    w->cmdExport_Click();
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), last);
    // An unwritable path: the failure is shown, the old file stays.
    ui_.fileNames = {dir.filePath("missing/mirror.bmp")};
    w->cmdExport_Click();
    QCOMPARE(Boxes().size(), 1);
    QCOMPARE(ui_.messages.at(0).icon, MsgIcon::Critical);
    QVERIFY(ui_.messages.at(0).text.endsWith('\n' + dir.filePath("missing/mirror.bmp")));
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), last);
    ui_.messages.clear();

    // Print to a file: one letter page, the picture at 1.1 in from the left and 2.0 in from the
    // top, 7.28 x 5.2 in; no message, no "$Print.bmp" anywhere.
    const QString pdf = dir.filePath("mirror.pdf");
    PrintSetup().PrepareJob = [&](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName(pdf);
    };
    w->cmdPrint_Click();
    QVERIFY(Boxes().isEmpty());
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.startsWith("%PDF"));
    QVERIFY2(bytes.contains("/MediaBox [0 0 612.000000 792.000000]"), bytes.mid(bytes.indexOf("MediaBox") - 10, 60).constData());
    ComparePlace(PlacedImagesInches(bytes).value(0), 1.1);
    if (QTest::currentTestFailed()) return;
    QVERIFY(!QFile::exists(QCoreApplication::applicationDirPath() + "/$Print.bmp"));

    // Preview paints through the same page routine, half an inch further left.
    const QString previewPdf = dir.filePath("preview.pdf");
    w->cmdPreview_Click();
    QPointer<QPrintPreviewDialog> preview = w->OpenPreview();
    QVERIFY(preview);
    {
      QPrinter page(QPrinter::HighResolution);
      page.setOutputFormat(QPrinter::PdfFormat);
      page.setOutputFileName(previewPdf);
      emit preview->paintRequested(&page);
    }
    preview->close();
    QFile g(previewPdf);
    QVERIFY(g.open(QIODevice::ReadOnly));
    ComparePlace(PlacedImagesInches(g.readAll()).value(0), 0.6);
    if (QTest::currentTestFailed()) return;
    QCOMPARE(w->Picture(), last);
    QCOMPARE(w->FramesPainted(), frames);

    // Run again, doubled: the frames come at the new size.
    w->cmdZoom_Click();
    w->cmdRun_Click();
    QVERIFY(QTest::qWaitFor([&] { return w->FramesPainted() > frames; }, 10000));
    StopBetweenFrames(*w);
    QCOMPARE(w->Picture(), PaintLcdFrame(w->LcdBytes(), true, 1));
    w->close();
  }

  void aFailingPrinterIsReported() {
    frmV_Panel w;
    w.cmdStop_Click();
    PrintSetup().PrepareJob = [](QPrinter& p) {
      p.setOutputFormat(QPrinter::PdfFormat);
      p.setOutputFileName("/nonexistent-folder/x/mirror.pdf");
    };
    w.cmdPrint_Click();
    QCOMPARE(Boxes().size(), 1);
    QCOMPARE(ui_.messages.at(0).icon, MsgIcon::None);
  }

  void faultsOfTheImageRead_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("firstBox");
    QTest::newRow("cut short") << 0 << true << "Can't Read data from USB Device";
    QTest::newRow("garbage") << 1 << true
                             << "Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request!";
    QTest::newRow("unplugged mid-read") << 2 << true << "Can't Read data from USB Device";
    QTest::newRow("short image") << 3 << false
                                 << "The instrument's screen image came incomplete (1000 bytes instead of 74880); "
                                    "the last picture is kept.";
    QTest::newRow("one byte too many") << 4 << false
                                       << "The instrument's screen image came incomplete (74881 bytes instead of "
                                          "74880); the last picture is kept.";
    QTest::newRow("far too long") << 5 << true << "Can't Read data from USB Device";
    QTest::newRow("no reply") << 6 << false << "Read USB time out!";
    QTest::newRow("later than the wait") << 7 << false << "Read USB time out!";
  }
  void faultsOfTheImageRead() {
    QFETCH(int, kind);
    QFETCH(bool, closes);
    QFETCH(QString, firstBox);
    auto w = RunningPanel();
    QVERIFY(w);
    w->ButtonPressTimer().setInterval(3600 * 1000);
    const QImage last = w->Picture();
    const int frames = w->FramesPainted();
    tvemu::Fault f;
    f.match = ":LCD:DATA?";
    f.count = -1;
    switch (kind) {
      case 0: f.kind = tvemu::Fault::CutShort, f.value = 5000; break;
      case 1: f.kind = tvemu::Fault::Garbage, f.value = 300; break;
      case 3: instrument_.imageLength = 1000; break;
      case 4: instrument_.imageLength = 74881; break;
      case 5: instrument_.imageLength = 100000; break;
      case 6: f.kind = tvemu::Fault::NoReply; break;
      case 7: f.kind = tvemu::Fault::LateReply, f.value = 60000; break;  // after the wait has given up
    }
    const auto faulty = [&] {
      if (kind == 0 || kind == 1 || kind >= 6) instrument_.AddFault(f);
      else if (kind != 2) instrument_.imageLength = kind == 3 ? 1000 : kind == 4 ? 74881 : 100000;
    };
    faulty();
    Clear();
    // Keys pressed while the failing frame waits for its reply.
    instrument_.onImageQuery = [&] {
      if (kind == 2) plugged_->usb.SetFault(tvemu::UsbFault::UnplugMidTransfer);  // the image read loses it
      QTest::mouseClick(w->Key("VK_Measure"), Qt::LeftButton);
      QTest::mousePress(w->Key("VK_F_INC"), Qt::LeftButton);
      w->KeyRepeatTick();
      QTest::mouseRelease(w->Key("VK_F_INC"), Qt::LeftButton);
      QTest::mouseClick(w->Key("VK_Auto"), Qt::LeftButton);
    };
    if (closes) {
      QVERIFY(QTest::qWaitFor([&] { return !w->isVisible(); }, 20000));
      QVERIFY(!Link().Connected);
      QVERIFY(!Panels().VirtualPanelOpen);
      // The link went down with the frame: nothing more is written.
      QCOMPARE(Sent().last(), QStringLiteral(":LCD:DATA?"));
    } else {
      // Several failed frames in a row are reported once.
      QVERIFY(QTest::qWaitFor([&] { return Sent().count(":LCD:DATA?") >= 3; }, 20000));
      QVERIFY(w->isVisible());
      QCOMPARE(Boxes().size(), 1);
      // The keys follow the image exchange, in the order pressed.
      const QStringList sent = Sent();
      const qsizetype image = sent.indexOf(":LCD:DATA?");
      QCOMPARE(sent.mid(image + 1, 4),
               QStringList({":KEY:MEASURE", ":KEY:+FUNCTION 0", ":KEY:+FUNCTION 0", ":KEY:AUTO"}));
    }
    QCOMPARE(Boxes().value(0), firstBox);
    QCOMPARE(w->Picture(), last);
    QCOMPARE(w->FramesPainted(), frames);
    if (!closes) {
      // A whole frame ends the run of failures; the next failure is reported again.
      instrument_.ClearFaults();
      instrument_.imageLength = -1;
      QVERIFY(QTest::qWaitFor([&] { return w->FramesPainted() > frames; }, 10000));
      QCOMPARE(w->Picture(), PaintLcdFrame(w->LcdBytes(), true, 0));
      faulty();
      QVERIFY(QTest::qWaitFor([&] { return Boxes().size() == 2; }, 20000));
      instrument_.ClearFaults();
      instrument_.imageLength = -1;
    }
    w->close();
    // The link still answers, or says it is down; nothing waits for ever.
    Clear();
    if (!closes) QVERIFY(QueryCommand("*IDN?").startsWith("VEXAL TECHNOLOGIES,"));
  }

  void theLinkLostWhileStoppedClosesTheWindow() {
    auto w = RunningPanel();
    QVERIFY(w);
    StopBetweenFrames(*w);
    const int frames = w->FramesPainted();
    MarkDisconnected();
    QVERIFY(!w->isVisible());
    QCOMPARE(w->FramesPainted(), frames);
    QVERIFY(!Panels().VirtualPanelOpen);
  }

  void keysPressedDuringAFrameFollowItInOrder() {
    VirtualClock slow(100);  // a poll gives the instrument real time, so a late reply is waited for
    SetClock(&slow);
    auto w = RunningPanel();
    QVERIFY(w);
    StopBetweenFrames(*w);
    w->ButtonPressTimer().setInterval(3600 * 1000);
    tvemu::Fault late;
    late.kind = tvemu::Fault::LateReply;
    late.value = 300;
    late.match = ":LCD:DATA?";
    late.count = 1;
    instrument_.AddFault(late);
    Clear();
    bool duringFrame = false;
    QTimer::singleShot(100, w.get(), [&] {
      duringFrame = w->FrameUnderWay();
      QTest::mouseClick(w->Key("VK_Measure"), Qt::LeftButton);
      QTest::mouseClick(w->Key("VK_Auto"), Qt::LeftButton);
      QTest::mousePress(w->Key("VK_F_INC"), Qt::LeftButton);
      w->KeyRepeatTick();
      w->KeyRepeatTick();  // its last tick still waits: this one adds nothing
      QTest::mouseRelease(w->Key("VK_F_INC"), Qt::LeftButton);
    });
    const int frames = w->FramesPainted();
    w->cmdRun_Click();
    QVERIFY(QTest::qWaitFor([&] { return w->FramesPainted() > frames; }, 10000));
    StopBetweenFrames(*w);
    QVERIFY(duringFrame);
    const QStringList want{"*IDN?", ":HARDCOPY", ":LCD:DATA?", ":KEY:MEASURE", ":KEY:AUTO", ":KEY:+FUNCTION 0",
                           ":KEY:+FUNCTION 0"};
    QCOMPARE(Sent().mid(0, want.size()), want);
    for (const auto& [cmd, tolerant] : instrument_.tolerance)
      if (cmd.rfind(":KEY:", 0) == 0) QVERIFY(tolerant);
    QVERIFY(Boxes().isEmpty());
    w->close();
    SetClock(&clock_);
  }

  void closingDuringAFramePaintsNothing() {
    VirtualClock slow(100);
    SetClock(&slow);
    bool duringFrame = false;
    int paintedAtClose = -1, paintedAtEnd = -2;
    QPointer<QDialog> seen;
    {
      ScopedDialogRunner runner([&](QDialog& d) {
        auto* w = qobject_cast<frmV_Panel*>(&d);
        if (!w) return 0;
        seen = w;
        w->show();
        StartMirror();
        if (!QTest::qWaitFor([&] { return w->FramesPainted() >= 1; }, 10000)) return 0;
        tvemu::Fault late;
        late.kind = tvemu::Fault::LateReply;
        late.value = 300;
        late.match = ":LCD:DATA?";
        late.count = 1;
        instrument_.AddFault(late);
        QTimer::singleShot(150, w, [&, w] {
          duringFrame = w->FrameUnderWay();
          paintedAtClose = w->FramesPainted();
          w->reject();
        });
        (void)QTest::qWaitFor([&] { return !w->isVisible() && !w->FrameUnderWay(); }, 10000);
        paintedAtEnd = w->FramesPainted();
        return 0;
      });
      QVERIFY(OpenVirtualPanel());
    }
    QVERIFY(duringFrame);
    QCOMPARE(paintedAtEnd, paintedAtClose);
    QVERIFY(!Panels().MirrorOpen && !Panels().VirtualPanelOpen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(seen.isNull());
    // The link took the late reply: the next query gets its own.
    Clear();
    QVERIFY(QueryCommand("*IDN?").startsWith("VEXAL TECHNOLOGIES,"));
    QVERIFY(Link().Connected);
    SetClock(&clock_);
  }

  void theEntryPicksTheWindowByLinkType() {
    QStringList opened;
    ScopedDialogRunner runner([&](QDialog& d) {
      opened << d.objectName();
      return 0;
    });
    for (int type : {0, 2, 1}) {
      Link().ScopeIOType = type;
      QVERIFY(OpenVirtualPanel());
    }
    // The link type can also be named by the caller.
    QVERIFY(OpenVirtualPanel(0));
    QVERIFY(OpenVirtualPanel(2));
    QCOMPARE(opened, QStringList({"frmV_Panel", "frmV_Key", "frmV_Panel", "frmV_Panel", "frmV_Key"}));
    Transfer().TransferRunning = true;
    QVERIFY(!OpenVirtualPanel());
    QVERIFY(!OpenVirtualPanel(0));
    QCOMPARE(opened.size(), 5);
    Link().ScopeIOType = 0;
  }

  void bothWindowsInBothLanguages_data() {
    QTest::addColumn<int>("language");
    QTest::newRow("Chinese") << 0;
    QTest::newRow("English") << 1;
  }
  void bothWindowsInBothLanguages() {
    QFETCH(int, language);
    LoadMessages(language);
    Language() = language;
    frmV_Key key;
    key.show();
    QVERIFY(QTest::qWaitForWindowExposed(&key));
    QCOMPARE(key.windowTitle(), language ? QStringLiteral("Virtual Keyboard") : QStringLiteral("虚拟键盘"));
    QCOMPARE(key.height(), 298);
    QVERIFY(key.width() >= 442);
    LaidOutWithinTheWindow(key);
    // Esc closes the keyboard whichever key has the focus.
    key.Key("VK_CH1")->setFocus();
    QTest::keyClick(key.Key("VK_CH1"), Qt::Key_Escape);
    QVERIFY(!key.isVisible());

    frmV_Panel panel;
    panel.cmdStop_Click();
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QCOMPARE(panel.windowTitle(), language ? QStringLiteral("Virtual Panel") : QStringLiteral("虚拟面板"));
    const auto text = [&](const char* name) { return panel.findChild<QAbstractButton*>(name)->text(); };
    QCOMPARE(text("cmdRun"), language ? QStringLiteral("Run") : QStringLiteral("运行  "));
    QCOMPARE(text("cmdPreview"), language ? QStringLiteral("      Preview") : QStringLiteral("      预览  "));
    QCOMPARE(text("cmdZoom"), language ? QStringLiteral("Zoom") : QStringLiteral(" 缩放  "));
    QCOMPARE(panel.findChild<QAbstractButton*>("cmdPreview")->toolTip(),
             language ? QStringLiteral("Print Preview") : QStringLiteral("预览"));
    QCOMPARE(panel.findChild<QGroupBox*>("Frame2")->title(), language ? QStringLiteral("Output") : QStringLiteral("输出"));
    LaidOutWithinTheWindow(panel);
    panel.cmdZoom_Click();
    LaidOutWithinTheWindow(panel);
    panel.cmdZoom_Click();
    // Esc closes the panel only while the window itself has the focus.
    panel.Key("VK_CH1")->setFocus();
    QTest::keyClick(panel.Key("VK_CH1"), Qt::Key_Escape);
    QVERIFY(panel.isVisible());
    panel.setFocus();
    QTest::keyClick(&panel, Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
    LoadMessages(1);
    Language() = 1;
  }

 private:
  // What a new user sees: every key and frame inside the window, no two frames over each other
  // or over the picture, each key at least a few pixels in both directions.
  static void LaidOutWithinTheWindow(QWidget& w) {
    QList<QRect> blocks;
    for (QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!child->isVisible()) continue;
      QVERIFY2(w.rect().contains(child->geometry()), qPrintable(child->objectName()));
      for (const QRect& other : blocks) QVERIFY2(!other.intersects(child->geometry()), qPrintable(child->objectName()));
      blocks << child->geometry();
    }
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
      if (!b->objectName().startsWith("VK_") || b->objectName() == "VK_La") continue;
      QVERIFY2(b->isVisible() && b->width() >= 8 && b->height() >= 8, qPrintable(b->objectName()));
      QVERIFY2(w.rect().contains(QRect(b->mapTo(&w, QPoint(0, 0)), b->size())), qPrintable(b->objectName()));
    }
  }
};

QTEST_MAIN(VirtualPanelTest)
#include "VirtualPanel_qtest.moc"
