// Tellovance: the PC companion of the VQ4400E oscilloscopes.
#include "frame/Main.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace {

// With TELLOVANCE_REPORT_SHOWN set the program prints "shown" once the main window has painted
// and ends at once (start-up timing); users never set it.
class ShownReporter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (!done_ && e->type() == QEvent::Paint && watched->isWidgetType()) {
      QWidget* w = static_cast<QWidget*>(watched)->window();
      if (w && w->objectName() == QLatin1String("frmMain")) {
        done_ = true;
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
      }
    }
    return false;
  }

 private:
  bool done_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tellovance"));
  QApplication::setOrganizationName(QStringLiteral("Tellovance"));
  ShownReporter reporter;
  if (qEnvironmentVariableIsSet("TELLOVANCE_REPORT_SHOWN")) app.installEventFilter(&reporter);
  return tv::Main(app);
}
