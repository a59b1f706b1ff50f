// Placeholder start-up until the main window is built.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow w;
  w.setWindowTitle(QStringLiteral("Tellovance"));
  w.show();
  return app.exec();
}
