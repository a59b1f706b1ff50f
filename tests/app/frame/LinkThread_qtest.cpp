// The program as it runs: the link thread started, the real clock, the instrument taking real time
// on either line (over USB its transfers run on the driver's worker, as a bus instrument's do).
// While each kind of job runs, the window thread handles its events as it does when idle: its
// longest gap stays within 1.5 times the idle loop's own, or the time a window takes to paint in
// this checked build, far below the pause of one command. Keys clicked during a job all reach the instrument, in
// order; a fault of the instrument ends its job with one box, and the next job works.
#include <QAbstractButton>
#include <QtTest>
#include <algorithm>
#include <limits>
#include <string>

#include "controller/CtrlDialog.h"
#include "controller/CtrlState.h"
#include "core/FrameState.h"
#include "link/LinkJobs.h"
#include "link/LinkThread.h"
#include "link/VQ4400Cmd.h"
#include "panel/frmV_Key.h"
#include "panel/frmV_Panel.h"
#include "support/WindowGap.h"
#include "support/JobsOnEitherLine.h"
#include "transfer/TransferRun.h"

using namespace tv;

namespace {

enum class Job { Key, Row, Refresh, Upload, Download, Mirror, Reconnect };

// What painting a window may take in this build: a build checked for races runs several times
// slower still, and checks the hand-over here, not the gaps.
#if defined(__SANITIZE_THREAD__)
constexpr qint64 kPaintFloorUs = 400000;
#else
constexpr qint64 kPaintFloorUs = 80000;
#endif

// The longest stretch of real time in which the window thread handled no event, less the time it
// waited for a core meanwhile.
struct Heartbeat : tvtest::WindowGapMeter {
  Heartbeat() : WindowGapMeter(0) {}
};

}  // namespace

Q_DECLARE_METATYPE(Job)

class LinkThreadTest : public QObject, tvtest::JobsOnEitherLine {
  Q_OBJECT

  qint64 idleGap_ = 0;

  // The window a job needs, shown before the job (a key pad, the mirror stopped).
  std::unique_ptr<KeyPadWindow> WindowFor(Job job, bool serial) {
    if (job != Job::Key && job != Job::Mirror) return nullptr;
    std::unique_ptr<KeyPadWindow> w;
    if (serial) {
      w = std::make_unique<frmV_Key>();
    } else {
      auto panel = std::make_unique<frmV_Panel>();
      panel->cmdStop_Click();
      w = std::move(panel);
    }
    w->show();
    QTest::qWaitFor([] { return !JobsPending(); }, 10000);
    return w;
  }

  // Queues `job` as the windows do and waits, with the event loop running, for the queue to run off.
  bool RunJob(Job job, KeyPadWindow* window) {
    switch (job) {
      case Job::Key: QTest::mouseClick(window->Key(QStringLiteral("VK_Measure")), Qt::LeftButton); break;
      case Job::Row:
        QueueJob(nullptr, [] {
          Ctrl().EditKey = QStringLiteral("Time BaseTime/Div");
          CtrlDialog d;
          d.ListFace(QStringLiteral("Time/Div"));
          d.AddEntries({QStringLiteral("10.00us")});
          d.SelectValue(QStringLiteral("10.00us"));
          d.Apply();
        });
        break;
      case Job::Refresh: QueueJob(nullptr, [] { RunTransfer(TransferKind::MeasureCh1); }); break;
      case Job::Upload: QueueJob(nullptr, [] { RunTransfer(TransferKind::SetupUpload); }); break;
      case Job::Download: QueueJob(nullptr, [] { RunTransfer(TransferKind::SetupDownload); }); break;
      case Job::Mirror: {
        auto* panel = static_cast<frmV_Panel*>(window);
        const int before = panel->FramesPainted();
        panel->cmdRun_Click();
        const bool framed = QTest::qWaitFor([&] { return panel->FramesPainted() >= before + 3; }, 30000);
        panel->cmdStop_Click();
        if (!framed) return false;
        break;
      }
      case Job::Reconnect:
        QueueJob(nullptr, &DisconnectScope);
        QueueJob(nullptr, &ConnectScope);
        break;
    }
    return QTest::qWaitFor([] { return !JobsPending(); }, 60000);
  }

  // The longest gap the window thread may show while a job runs: 1.5 times the idle loop's, or
  // what painting a window takes in a checked build (the windows a job shows paint as any
  // window does), well under one command's pause, which a window thread waiting for the instrument
  // would show at least.
  qint64 Allowed() const { return std::max<qint64>(idleGap_ * 3 / 2, kPaintFloorUs); }

  std::vector<std::string> Logged(size_t n) {
    QTest::qWaitFor([&] { return instrument_.Commands().size() >= n; }, 5000);
    return instrument_.Commands();
  }

 private slots:
  void initTestCase() {
    StartCases();
    StartLinkThread();
    QVERIFY(LinkOnThread());
    // The idle loop's own longest gap, with the link thread up and no job, once the first window
    // has been made and painted (fonts, styles).
    frmV_Key warm;
    warm.show();
    QTest::qWait(200);
    warm.close();
    for (int i = 0; i < 3; ++i) {
      Heartbeat idle;
      idle.Start();
      QTest::qWait(300);
      idleGap_ = std::max(idleGap_, idle.Stop());
    }
  }
  void cleanupTestCase() {
    if (Link().Connected) {
      QueueJob(nullptr, &DisconnectScope);
      QTest::qWaitFor([] { return !JobsPending(); }, 10000);
    }
    StopLinkThread();
    EndCases();
  }
  void init() { StartCase(); }
  void cleanup() { EndCase(); }

  void theWindowThreadNeverWaits_data() {
    QTest::addColumn<bool>("serial");
    QTest::addColumn<Job>("job");
    const std::pair<const char*, Job> jobs[] = {{"key", Job::Key},           {"controller row", Job::Row},
                                                {"refresh", Job::Refresh},   {"upload", Job::Upload},
                                                {"download", Job::Download}, {"mirror", Job::Mirror},
                                                {"disconnect and connect", Job::Reconnect}};
    for (bool serial : {true, false})
      for (const auto& [name, job] : jobs) {
        if (serial && job == Job::Mirror) continue;  // the serial link mirrors no screen
        QTest::addRow("%s, %s", serial ? "RS-232" : "USB", name) << serial << job;
      }
  }
  void theWindowThreadNeverWaits() {
    QFETCH(bool, serial);
    QFETCH(Job, job);
    QVERIFY(Connect(serial));
    const std::unique_ptr<KeyPadWindow> window = WindowFor(job, serial);
    // A wait for the instrument shows in every run of the job; a stall of a loaded machine that the
    // scheduler's count of waits for a core misses (page faults, the sanitizer's own work) rarely
    // does twice. So the job runs again, up to three times, while its longest gap is past the
    // allowance, and the least of them is judged.
    qint64 longest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3 && longest > Allowed(); ++run) {
      instrument_.ClearLog();
      Heartbeat heart;
      heart.Start();
      QVERIFY(RunJob(job, window.get()));
      longest = std::min(longest, heart.Stop());
    }
    qInfo("longest gap %lld us (idle %lld us)", static_cast<long long>(longest), static_cast<long long>(idleGap_));
    QVERIFY2(longest <= Allowed(), qPrintable(QStringLiteral("longest gap %1 us, idle %2 us").arg(longest).arg(idleGap_)));
    QVERIFY(!instrument_.Commands().empty());
    QVERIFY2(ui_.messages.isEmpty(), qPrintable(ui_.messages.value(0).text));
    QVERIFY(Link().Connected);
    if (window) window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Three keys clicked 60 ms apart while a job holds the link: every one reaches the instrument,
  // whole and in order, after that job.
  void quickKeysDuringAJobAllArrive_data() {
    QTest::addColumn<bool>("serial");
    QTest::newRow("RS-232") << true;
    QTest::newRow("USB") << false;
  }
  void quickKeysDuringAJobAllArrive() {
    QFETCH(bool, serial);
    QVERIFY(Connect(serial));
    instrument_.AddFault({tvemu::Fault::LateReply, 300, ":MEASURE:VPP?", 1});
    std::unique_ptr<KeyPadWindow> keys;
    if (serial) keys = std::make_unique<frmV_Key>();
    else {
      auto panel = std::make_unique<frmV_Panel>();
      panel->cmdStop_Click();
      keys = std::move(panel);
    }
    keys->show();
    QueueJob(nullptr, [] { QueryCommand(QStringLiteral(":MEASURE:VPP? CHANNEL1")); });
    for (const char* k : {"VK_F1", "VK_F2", "VK_F3"}) {
      QTest::mouseClick(keys->Key(QString::fromLatin1(k)), Qt::LeftButton);
      QTest::qWait(60);
    }
    QVERIFY(QTest::qWaitFor([] { return !JobsPending(); }, 20000));
    QCOMPARE(Logged(4), (std::vector<std::string>{":MEASURE:VPP? CHANNEL1", ":KEY:F1", ":KEY:F2", ":KEY:F3"}));
    keys->close();
  }

  // A fault of the instrument during a job ends it with one box; the window went on meanwhile,
  // and the next job works.
  void aFaultEndsItsJobWithOneBox_data() {
    QTest::addColumn<bool>("serial");
    QTest::newRow("RS-232, no reply") << true;
    QTest::newRow("USB, silent bulk-in") << false;
  }
  void aFaultEndsItsJobWithOneBox() {
    QFETCH(bool, serial);
    // As above, a loaded machine's stall rarely shows twice: the failing job runs again, on a fresh
    // connection with its fault, up to three times while its longest gap is past the allowance.
    qint64 longest = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 3 && longest > Allowed(); ++run) {
      QVERIFY(Connect(serial));
      if (serial) instrument_.AddFault({tvemu::Fault::NoReply, 0, ":MEASURE:", 1});
      else plugged_->usb.SetFault(tvemu::UsbFault::SilentBulkIn);
      Heartbeat heart;
      heart.Start();
      QVERIFY(RunJob(Job::Refresh, nullptr));
      longest = std::min(longest, heart.Stop());
      QCOMPARE(ui_.messages.size(), 1);
      if (!serial) plugged_->usb.SetFault(tvemu::UsbFault::None);
    }
    QVERIFY2(longest <= Allowed(), qPrintable(QStringLiteral("longest gap %1 us, idle %2 us").arg(longest).arg(idleGap_)));
    // A failed USB read takes the link down: on a new connection, a load that works.
    if (!serial) QVERIFY(Connect(serial));
    ui_.messages.clear();
    QVERIFY(RunJob(Job::Refresh, nullptr));
    QVERIFY(ui_.messages.isEmpty());
  }
};

QTEST_MAIN(LinkThreadTest)
#include "LinkThread_qtest.moc"
