// Every fault of the simulated instrument during every kind of exchange the windows start (the
// setup upload and download, a refresh, a controller row, the mirror and a held key), on both
// links, in English and in Chinese: the window thread keeps handling events all along (never more
// than 150 ms of the program's clock without one), the exchange comes to its end, nothing is left
// waiting in the link's queue, and the link is up or down as the fault leaves it. A job the fault
// makes fail tells the user with exactly one box (the access library adds its own for a reply
// header that is none), in the language in force, and leaves the settings, the controller's rows
// and the transfer's results as they were; a job that survives the fault (a late reply within the
// wait) shows none. The instrument's failing replies come once more late in the job, once it has
// taken most of its answers. Once the fault is lifted, the same job works. A USB transfer that
// never completes takes the bus's time-out in real time, so a window thread blocked on it shows.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <algorithm>

#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "controller/CtrlTree.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "model/ControllerSettings.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "support/JobsOnEitherLine.h"
#include "transfer/TransferRun.h"

using namespace tv;

namespace {

// The real time the window thread may go without an event: slack for a loaded machine, and more in
// a build checked for races, which runs several times slower; a transfer that blocks the window
// thread for the bus's time-out (2 s here) is past either.
#if defined(__SANITIZE_THREAD__)
constexpr qint64 kRealGapMs = 1500;
#else
constexpr qint64 kRealGapMs = 1000;
#endif

enum class Activity { Upload, Download, Refresh, Row, Mirror, KeyRepeat };
enum class Trouble {
  NoReply, Late, Garbage, Short, NeverReady, SilentBulkIn, Unplug,
  WrongId, ZeroSize, StatusStall, BulkOutFails,  // the USB header's and pipes' own
};

// What a job may change on the program's side: the settings, the controller's rows and the
// transfer's results.
QStringList Kept() {
  QStringList kept;
  for (const QString* text : ControllerFiledTexts(ControllerSettings())) kept << *text;
  if (QTreeWidget* tree = CtrlTree().CtrlTreeView) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it) kept << (*it)->text(0) + u'|' + (*it)->text(1);
  }
  const TransferResultsRecord& r = TransferResults();
  for (const MeasureValue& v : r.MeasureResults) kept << v.Value;
  kept << r.TransferHeader << r.VoltageColumn << r.TimeColumn;
  return kept;
}

// The access library's own box for a reply whose header is not one: it stands beside the link's.
const QString kProtocolBox =
    QStringLiteral("Transfer protocols erros ouccrs,please send Initiate_abort_bulk_in request!");

// A box in `language` (0 Chinese, 1 English): a Chinese box says something in Chinese, an English
// one nothing (a query or a system text it quotes is English in both). The access library's box
// and the screen reader's own USB texts are English in both languages.
bool SaysIn(const QString& text, int language) {
  static const QStringList kEnglishInBoth = {kProtocolBox, QStringLiteral("Can't Read data from USB Device"),
                                             QStringLiteral("Can't Connect to USB Device")};
  if (kEnglishInBoth.contains(text)) return true;
  const bool chinese =
      std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
  return chinese == (language == 0);
}

// The longest stretch in which the window thread handled no event, on the program's clock and in
// real time: a wait that stops the virtual clock (a USB transfer blocking the window thread moves
// no program time) still shows in real time.
class Heartbeat {
 public:
  Heartbeat() {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Beat(); });
  }
  void Start() {
    last_ = Clock().NowMs();
    real_.start();
    lastReal_ = 0;
    timer_.start();
  }
  // The longest stretches: {program clock, real}, in ms.
  std::pair<qint64, qint64> Stop() {
    Beat();  // the stretch up to the end counts too
    timer_.stop();
    return {longest_, longestReal_};
  }

 private:
  void Beat() {
    const qint64 now = Clock().NowMs();
    longest_ = std::max(longest_, now - last_);
    last_ = now;
    const qint64 real = real_.elapsed();
    longestReal_ = std::max(longestReal_, real - lastReal_);
    lastReal_ = real;
  }
  QTimer timer_;
  QElapsedTimer real_;
  qint64 last_ = 0;
  qint64 longest_ = 0;
  qint64 lastReal_ = 0;
  qint64 longestReal_ = 0;
};

}  // namespace

Q_DECLARE_METATYPE(Activity)
Q_DECLARE_METATYPE(Trouble)

class InstrumentFaultsTest : public QObject, tvtest::JobsOnEitherLine {
  Q_OBJECT

  std::unique_ptr<VirtualClock> clock_;

  // What the instrument does wrong from now on. Its own faults hit every query from the first, or
  // (`at`) only those that begin so.
  void Inflict(Trouble t, bool serial, const std::string& at = {}) {
    switch (t) {
      case Trouble::NoReply: instrument_.AddFault({tvemu::Fault::NoReply, 0, at, -1}); break;
      // Within the waits' limits: over USB the reply is not ready at the first polls.
      case Trouble::Late: instrument_.AddFault({tvemu::Fault::LateReply, serial ? 30 : 1, at, -1}); break;
      case Trouble::Garbage: instrument_.AddFault({tvemu::Fault::Garbage, 20, at, -1}); break;
      case Trouble::Short: instrument_.AddFault({tvemu::Fault::CutShort, 3, at, -1}); break;
      case Trouble::NeverReady: plugged_->usb.SetFault(tvemu::UsbFault::StatusNeverReady); break;
      case Trouble::SilentBulkIn: plugged_->usb.SetFault(tvemu::UsbFault::SilentBulkIn); break;
      case Trouble::WrongId: plugged_->usb.SetFault(tvemu::UsbFault::WrongMessageId); break;
      case Trouble::ZeroSize: plugged_->usb.SetFault(tvemu::UsbFault::ZeroTransferSize); break;
      case Trouble::StatusStall: plugged_->usb.SetFault(tvemu::UsbFault::StatusStall); break;
      case Trouble::BulkOutFails: plugged_->usb.SetFault(tvemu::UsbFault::BulkOutFails); break;
      case Trouble::Unplug:
        if (!serial) {
          plugged_->usb.SetFault(tvemu::UsbFault::UnplugMidTransfer);
        } else {
          // The far end goes away at the first event handled inside the exchange.
          QTimer::singleShot(0, [this] { server_.reset(); });
        }
        break;
    }
  }

  // A query late in the job, once it has taken most of its answers: the setup download's last, the
  // refresh's last measurement, the row's read-back after its command, the mirror's screen after
  // the colour question. None for the jobs without such a query.
  static std::string LateQuery(Activity a) {
    switch (a) {
      case Activity::Download: return ":DISPLAY:GRID?";
      case Activity::Refresh: return ":MEASURE:NDUTYCYCLE?";
      case Activity::Row: return ":TIMEBASE:SCALE?";
      case Activity::Mirror: return ":LCD:DATA?";
      default: return {};
    }
  }

  // Lets the events of the window thread run while the program's clock moves on by `ms`, as a
  // user holding a key would see it.
  void Pass(int ms) {
    for (int t = 0; t < ms; t += 20) {
      clock_->Advance(20);
      QCoreApplication::processEvents();
    }
  }

  void Run(Activity a) {
    switch (a) {
      case Activity::Upload: RunTransfer(TransferKind::SetupUpload); break;
      case Activity::Download: RunTransfer(TransferKind::SetupDownload); break;
      case Activity::Refresh: RunTransfer(TransferKind::MeasureCh1); break;
      case Activity::Row: {
        // The Time Base / Time/Div row, by its captions in the language in force.
        const auto& captions = Strings().TreeLabels;
        Ctrl().EditKey = captions[18] + captions[19];
        CtrlDialog d;
        d.ListFace(captions[19]);
        d.AddEntries({QStringLiteral("20.00us")});  // not the default setup's
        d.SelectValue(QStringLiteral("20.00us"));
        d.Apply();
        break;
      }
      case Activity::Mirror: {
        frmV_Panel w;
        w.show();
        clock_->Advance(10);  // the mirror starts once the window is up
        QDeadlineTimer bound(60000);
        const auto images = [&] {
          const std::vector<std::string> c = instrument_.Commands();
          return std::count(c.begin(), c.end(), ":LCD:DATA?");
        };
        while (w.isVisible() && images() < 3 && !bound.hasExpired()) QCoreApplication::processEvents();
        QTRY_VERIFY(!w.FrameUnderWay());
        w.cmdStop_Click();
        w.close();
        break;
      }
      case Activity::KeyRepeat: {
        std::unique_ptr<KeyPadWindow> w;
        if (Link().ScopeIOType == 2) {
          w = std::make_unique<frmV_Key>();
        } else {
          auto panel = std::make_unique<frmV_Panel>();
          panel->cmdStop_Click();  // keys only
          w = std::move(panel);
        }
        w->show();
        QAbstractButton* key = w->Key(QStringLiteral("VK_Trig_Lvl_Inc"));
        QTest::mousePress(key, Qt::LeftButton);
        Pass(1000);
        if (w->isVisible()) QTest::mouseRelease(key, Qt::LeftButton);
        Pass(200);
        w->close();
        break;
      }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

 private slots:
  void initTestCase() { StartCases(); }
  void cleanupTestCase() {
    SetClock(nullptr);
    EndCases();
  }
  void init() { StartCase(); }
  void cleanup() {
    EndCase();
    SetClock(nullptr);
    clock_.reset();
  }

  void theWindowKeepsAnswering_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("connectedAfter");
    QTest::addColumn<bool>("fails");     // the fault ends the job
    QTest::addColumn<bool>("protocol");  // with the access library's box beside the program's
    QTest::addColumn<bool>("midway");    // the instrument's fault waits for a query late in the job
    struct Named {
      const char* name;
      Activity a;
    };
    const Named activities[] = {{"upload", Activity::Upload},   {"download", Activity::Download},
                                {"refresh", Activity::Refresh}, {"controller row", Activity::Row},
                                {"mirror", Activity::Mirror},   {"key repeat", Activity::KeyRepeat}};
    struct Fault {
      const char* name;
      Trouble t;
      bool serial, usb;
    };
    const Fault faults[] = {{"no reply", Trouble::NoReply, true, true},       {"late", Trouble::Late, true, true},
                            {"garbage", Trouble::Garbage, true, true},        {"short", Trouble::Short, true, true},
                            {"never ready", Trouble::NeverReady, false, true},
                            {"silent bulk-in", Trouble::SilentBulkIn, false, true},
                            {"unplug", Trouble::Unplug, true, true},
                            {"wrong message id", Trouble::WrongId, false, true},
                            {"TransferSize 0", Trouble::ZeroSize, false, true},
                            {"status stall", Trouble::StatusStall, false, true},
                            {"bulk out fails", Trouble::BulkOutFails, false, true}};
    for (const int language : {1, 0}) {
      for (const bool serial : {true, false}) {
        for (const Named& a : activities) {
          if (serial && a.a == Activity::Mirror) continue;  // the serial link mirrors no screen
          for (const Fault& f : faults) {
            if (!(serial ? f.serial : f.usb)) continue;
            // Every reply read, status poll or write the USB link fails takes it down; the serial
            // link's failed replies leave it up, as do replies that do not come or are not ready.
            bool down = f.t == Trouble::Unplug || f.t == Trouble::BulkOutFails;
            if (!serial && f.t != Trouble::NoReply && f.t != Trouble::Late && f.t != Trouble::NeverReady) down = true;
            bool fails = f.t != Trouble::Late;
            // A held key reads no reply: only losing the line or a write that fails ends it.
            if (a.a == Activity::KeyRepeat) {
              fails = (serial && f.t == Trouble::Unplug) || f.t == Trouble::BulkOutFails;
              down = fails;
            }
            // A reply whose header is no header: the access library says so too.
            const bool protocol = fails && !serial && (f.t == Trouble::Garbage || f.t == Trouble::WrongId);
            QTest::addRow("%s, %s, %s, %s", language == 0 ? "Chinese" : "English", serial ? "RS-232" : "USB", a.name,
                          f.name)
                << language << serial << a.a << f.t << !down << fails << protocol << false;
            // In English, the instrument's failing replies once more, late in the job.
            const bool own = f.t == Trouble::NoReply || f.t == Trouble::Garbage || f.t == Trouble::Short;
            if (language == 1 && own && !LateQuery(a.a).empty())
              QTest::addRow("English, %s, %s, %s midway", serial ? "RS-232" : "USB", a.name, f.name)
                  << language << serial << a.a << f.t << !down << fails << protocol << true;
          }
        }
      }
    }
  }
  void theWindowKeepsAnswering() {
    QFETCH(int, language);
    QFETCH(bool, serial);
    QFETCH(Activity, activity);
    QFETCH(Trouble, trouble);
    QFETCH(bool, connectedAfter);
    QFETCH(bool, fails);
    QFETCH(bool, protocol);
    QFETCH(bool, midway);
    InLanguage(language);
    clock_ = std::make_unique<VirtualClock>(serial ? 20 : 0);
    SetClock(clock_.get());
    QVERIFY(Connect(serial));
    const QStringList before = Kept();
    Heartbeat heart;
    heart.Start();
    Inflict(trouble, serial, midway ? LateQuery(activity) : std::string());
    Run(activity);
    const auto [longest, longestReal] = heart.Stop();
    QVERIFY2(longest <= 150, qPrintable(QStringLiteral("%1 ms without an event").arg(longest)));
    QVERIFY2(longestReal <= kRealGapMs, qPrintable(QStringLiteral("%1 real ms without an event").arg(longestReal)));
    QTRY_VERIFY(!JobsPending());
    QVERIFY(!Transfer().TransferRunning);
    QCOMPARE(Link().Connected, connectedAfter);
    // One box for the job that failed. The mirror reads each frame in a job of its own, which begins
    // with the colour question (the first may not have reached the instrument), and goes on while
    // the link is up: it tells once for a run of failed frames, and a colour question that went
    // unanswered has told of its own frame; never two boxes for one frame.
    const std::vector<std::string> asked = instrument_.Commands();
    const int frames = int(std::count(asked.begin(), asked.end(), "*IDN?"));
    const int jobs = activity == Activity::Mirror ? std::max(1, frames) : 1;
    QStringList shown;
    int protocolBoxes = 0;
    for (const MessageRequest& box : std::as_const(ui_.messages)) {
      if (box.text == kProtocolBox) ++protocolBoxes;
      else shown << box.text;
    }
    const QString all = shown.join(u'\n');
    if (activity == Activity::Mirror && fails) {
      QVERIFY2(!shown.isEmpty() && shown.size() <= jobs,
               qPrintable(QStringLiteral("%1 frames: %2").arg(jobs).arg(all)));
    } else {
      QVERIFY2(shown.size() == (fails ? 1 : 0), qPrintable(all));
    }
    QCOMPARE(protocolBoxes, protocol ? jobs : 0);
    for (const MessageRequest& box : std::as_const(ui_.messages))
      QVERIFY2(SaysIn(box.text, language), qPrintable(box.text));
    // A failed job changed nothing (a job that survived may have).
    if (fails) QCOMPARE(Kept(), before);

    // The fault lifted, the same job works.
    clock_->Advance(1000);
    instrument_.ClearFaults();
    if (plugged_) plugged_->usb.SetFault(tvemu::UsbFault::None);
    if (!Link().Connected || trouble == Trouble::Unplug) QVERIFY(Connect(serial));
    ui_.messages.clear();
    instrument_.ClearLog();
    Run(activity);
    QTRY_VERIFY(!JobsPending());
    QVERIFY2(ui_.messages.isEmpty(), qPrintable(ui_.messages.value(0).text));
    QVERIFY(Link().Connected);
    QVERIFY(!instrument_.Commands().empty());
  }
};

QTEST_MAIN(InstrumentFaultsTest)
#include "InstrumentFaults_qtest.moc"
