// Every fault of the simulated instrument during every kind of exchange the windows start (the
// setup upload and download, a refresh, a controller row, the mirror and a held key), on both
// links: the window thread keeps handling events all along (never more than 150 ms of the
// program's clock without one), the exchange comes to its end, nothing is left waiting in the
// link's queue, and the link is up or down as the fault leaves it. A USB transfer that never
// completes takes the bus's time-out in real time, so a window thread blocked on it shows.
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>
#include <algorithm>

#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "core/FrameState.h"
#include "core/ProgramClock.h"
#include "link/VQ4400Cmd.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "support/JobsOnEitherLine.h"
#include "transfer/TransferRun.h"

using namespace tv;

namespace {

enum class Activity { Upload, Download, Refresh, Row, Mirror, KeyRepeat };
enum class Trouble { NoReply, Late, Garbage, Short, NeverReady, SilentBulkIn, Unplug };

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

  // What the instrument does wrong from now on.
  void Inflict(Trouble t, bool serial) {
    switch (t) {
      case Trouble::NoReply: instrument_.AddFault({tvemu::Fault::NoReply, 0, "", -1}); break;
      // Within the waits' limits: over USB the reply is not ready at the first polls.
      case Trouble::Late: instrument_.AddFault({tvemu::Fault::LateReply, serial ? 30 : 1, "", -1}); break;
      case Trouble::Garbage: instrument_.AddFault({tvemu::Fault::Garbage, 20, "", -1}); break;
      case Trouble::Short: instrument_.AddFault({tvemu::Fault::CutShort, 3, "", -1}); break;
      case Trouble::NeverReady: plugged_->usb.SetFault(tvemu::UsbFault::StatusNeverReady); break;
      case Trouble::SilentBulkIn: plugged_->usb.SetFault(tvemu::UsbFault::SilentBulkIn); break;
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
        Ctrl().EditKey = QStringLiteral("Time BaseTime/Div");
        CtrlDialog d;
        d.ListFace(QStringLiteral("Time/Div"));
        d.AddEntries({QStringLiteral("10.00us")});
        d.SelectValue(QStringLiteral("10.00us"));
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
    QTest::addColumn<bool>("serial");
    QTest::addColumn<Activity>("activity");
    QTest::addColumn<Trouble>("trouble");
    QTest::addColumn<bool>("connectedAfter");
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
                            {"unplug", Trouble::Unplug, true, true}};
    for (const bool serial : {true, false}) {
      for (const Named& a : activities) {
        if (serial && a.a == Activity::Mirror) continue;  // the serial link mirrors no screen
        for (const Fault& f : faults) {
          if (!(serial ? f.serial : f.usb)) continue;
          // A held key reads no reply: only losing the line takes the link down. Every reply read
          // the USB link fails takes it down; the serial link's failed replies leave it up.
          bool down = f.t == Trouble::Unplug;
          if (!serial && (f.t == Trouble::Garbage || f.t == Trouble::Short || f.t == Trouble::SilentBulkIn)) down = true;
          if (a.a == Activity::KeyRepeat) down = serial && f.t == Trouble::Unplug;
          QTest::addRow("%s, %s, %s", serial ? "RS-232" : "USB", a.name, f.name)
              << serial << a.a << f.t << !down;
        }
      }
    }
  }
  void theWindowKeepsAnswering() {
    QFETCH(bool, serial);
    QFETCH(Activity, activity);
    QFETCH(Trouble, trouble);
    QFETCH(bool, connectedAfter);
    clock_ = std::make_unique<VirtualClock>(serial ? 20 : 0);
    SetClock(clock_.get());
    QVERIFY(Connect(serial));
    Heartbeat heart;
    heart.Start();
    Inflict(trouble, serial);
    Run(activity);
    const auto [longest, longestReal] = heart.Stop();
    QVERIFY2(longest <= 150, qPrintable(QStringLiteral("%1 ms without an event").arg(longest)));
    // Real time has slack for a loaded machine; a transfer that blocks the window thread for the
    // bus's time-out (2 s here) is well past it.
    QVERIFY2(longestReal <= 1000, qPrintable(QStringLiteral("%1 real ms without an event").arg(longestReal)));
    QTRY_VERIFY(!JobsPending());
    QVERIFY(!Transfer().TransferRunning);
    QCOMPARE(Link().Connected, connectedAfter);
  }
};

QTEST_MAIN(InstrumentFaultsTest)
#include "InstrumentFaults_qtest.moc"
