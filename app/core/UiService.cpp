#include "core/UiService.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace tv {
namespace {

class RealUi final : public UiService {
 public:
  MsgResult Message(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    box.setText(r.text);
    box.setWindowTitle(r.title.isEmpty() ? QStringLiteral("Tellovance") : r.title);
    switch (r.icon) {
      case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
      case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
      case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
      case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
      case MsgIcon::None: break;
    }
    switch (r.buttons) {
      case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
      case QMessageBox::Yes: return MsgResult::Yes;
      case QMessageBox::No: return MsgResult::No;
      case QMessageBox::Ok: return MsgResult::Ok;
      default: return MsgResult::Cancel;
    }
  }

  QString FileName(const FileDialogRequest& r) override {
    QWidget* parent = QApplication::activeWindow();
    return r.save ? QFileDialog::getSaveFileName(parent, r.title, r.initialDir, r.filter)
                  : QFileDialog::getOpenFileName(parent, r.title, r.initialDir, r.filter);
  }
};

UiService* g_override = nullptr;

}  // namespace

UiService& Ui() {
  static RealUi real;
  return g_override ? *g_override : real;
}

void SetUi(UiService* service) { g_override = service; }

MsgResult ShowMessage(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) {
  ++MessagesShown();
  return Ui().Message({text, title, buttons, icon});
}

int& MessagesShown() {
  static int count = 0;
  return count;
}

MsgResult ScriptedUi::Message(const MessageRequest& request) {
  messages.push_back(request);
  if (!answers.isEmpty()) return answers.takeFirst();
  return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

QString ScriptedUi::FileName(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  return fileNames.isEmpty() ? QString() : fileNames.takeFirst();
}

}  // namespace tv
