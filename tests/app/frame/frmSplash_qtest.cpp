// The splash is drawn once when shown, and is on the screen before the main window is built.
#include <QtTest>

#include "frame/frmSplash.h"

using namespace tv;

namespace {

class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

}  // namespace

class frmSplashTest : public QObject {
  Q_OBJECT

 private slots:
  void shownAndDrawnOnce() {
    frmSplash splash;
    PaintCounter counter;
    splash.installEventFilter(&counter);
    splash.ShowNow();
    QVERIFY(splash.isVisible());
    QCOMPARE(counter.paints, 1);
    QCOMPARE(splash.objectName(), QStringLiteral("frmSplash"));
    // A splash without title-bar buttons, out of the task bar, and not kept above the message
    // boxes that the automatic connection may show while it is up.
    QCOMPARE(splash.windowType(), Qt::SplashScreen);
    QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }
};

QTEST_MAIN(frmSplashTest)
#include "frmSplash_qtest.moc"
