#pragma once
// The user guide's window: the guide of the language in force (HTML shipped inside the program)
// in a browser window of its own. One window serves every Help > Contents and F1; each brings it
// to the front with the guide of the language then in force.

#include <QPointer>
#include <QString>
#include <QTextBrowser>

namespace tv {

class HelpWindow final : public QTextBrowser {
  Q_OBJECT
 public:
  // `home` owns the window (the main window): it lives as long as `home` does.
  explicit HelpWindow(QWidget* home);

  // Shows the guide `file` (":/..." for the guide shipped inside the program, or a file path).
  // While `over` (a modal dialog) is open the window belongs to it, so the dialog's modality does
  // not lock the guide; it goes back to `home` when that dialog closes.
  void ShowGuide(const QString& file, QWidget* over = nullptr);

  // The guide's location as a URL ("qrc:/..." or "file:...").
  static QUrl GuideUrl(const QString& file);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void Reparent(QWidget* owner);

  QPointer<QWidget> home_;
};

// Makes sure the guides compiled into the program are registered (the program's library is
// static, so their resource needs a reference to be linked in).
void RegisterHelpGuides();

}  // namespace tv
