/*
 * Shows message boxes and file dialogs through one replaceable service, which Ui() looks up anew
 * at each call. ShowMessage first checks its thread: off the window thread it passes the request
 * on and returns, otherwise it counts the box and waits for the answer. The real service and the
 * scripted one complete save names with the same function, so tests see the names a user would
 * get.
 */
#include "core/UiService.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

namespace tv {
namespace {

void SetUpBox(QMessageBox& box, const MessageRequest& r) {
  box.setText(r.text);
  box.setWindowTitle(r.title.isEmpty() ? QStringLiteral("Tellovance") : r.title);
  switch (r.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::None: break;
  }
}
// The file list of Qt's file dialog writes its dates in the system's region; they follow the
// program's language (Qt's default locale) instead, as the rest of the dialog does.
class DatesInTheLanguage final : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;
  // Only the text shown in the date column changes; other roles and columns pass through
  // untouched. The index belongs to this proxy, so it is mapped to the source before the file
  // model is asked for the time. With any other kind of source model the text passes through as
  // well.
  QVariant data(const QModelIndex& index, int role) const override {
    constexpr int kDateColumn = 3;
    if (role == Qt::DisplayRole && index.column() == kDateColumn) {
      if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel()))
        return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
    return QIdentityProxyModel::data(index, role);
  }
};

class RealUi final : public UiService {
 public:
  MsgResult Message(const MessageRequest& r) override {
    QMessageBox box(QApplication::activeWindow());
    SetUpBox(box, r);
    switch (r.buttons) {
      case MsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
      case MsgButtons::OkCancel: box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel); break;
      case MsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
      case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // Whatever is not Yes, No or Ok counts as Cancel, so callers have a single value for a box
    // dismissed without a choice.
    switch (box.exec()) {
      case QMessageBox::Yes: return MsgResult::Yes;
      case QMessageBox::No: return MsgResult::No;
      case QMessageBox::Ok: return MsgResult::Ok;
      default: return MsgResult::Cancel;
    }
  }

  void Notice(const MessageRequest& r) override {
    // The box must outlive this call, since show() returns at once; it lives on the heap and
    // WA_DeleteOnClose frees it when it closes.
    auto* box = new QMessageBox(QApplication::activeWindow());
    SetUpBox(*box, r);
    box->setStandardButtons(QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
  }

  QString FileName(const FileDialogRequest& r) override {
    QFileDialog dialog(QApplication::activeWindow(), r.title, r.initialDir, r.filter);
    // The dialog is the proxy's parent and deletes it along with itself.
    dialog.setProxyModel(new DatesInTheLanguage(&dialog));
    if (!r.save) {
      dialog.setFileMode(QFileDialog::ExistingFile);
      return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog itself completes a name without any ending, and asks about that file.
    dialog.setDefaultSuffix(r.defaultSuffix);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QString chosen = dialog.selectedFiles().value(0);
    // Differs from the chosen name only when an ending was added here, in which case the dialog's
    // own question was about another file.
    const QString path = WithDefaultSuffix(chosen, r.defaultSuffix, r.filter);
    // A name with another ending ("sheet.v2") is completed only here: ask before replacing.
    if (path != chosen && QFileInfo::exists(path)) {
      const QString question =
          QCoreApplication::translate("QFileDialog", "%1 already exists.\nDo you want to replace it?")
              .arg(QFileInfo(path).fileName());
      // Any answer but Yes gives an empty path, which the caller sees as a cancelled dialog.
      // Message is called directly, so this question is not counted in MessagesShown().
      if (Message({question, r.title, MsgButtons::YesNo, MsgIcon::Exclamation}) != MsgResult::Yes) return {};
    }
    return path;
  }
};

UiService* g_override = nullptr;

}  // namespace

UiService& Ui() {
  // Built at the first call and kept until the program ends, so removing an override brings back
  // the same object.
  static RealUi real;
  return g_override ? *g_override : real;
}

void SetUi(UiService* service) { g_override = service; }

namespace {
std::function<void(const MessageRequest&)> g_offThreadSink;

// Without an application object there is no window thread to compare with, and the answer is
// false.
bool OffWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() != app->thread();
}
}  // namespace

// An empty function brings back the posting to the window thread.
void SetOffThreadMessages(std::function<void(const MessageRequest&)> sink) { g_offThreadSink = std::move(sink); }

MsgResult ShowMessage(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) {
  if (OffWindowThread()) {
    // The texts are copied into the request because the posted call runs after this function has
    // returned.
    const MessageRequest request{text, title, buttons, icon};
    if (g_offThreadSink) {
      g_offThreadSink(request);
    } else {
      // The posted call enters ShowMessage again, this time on the window thread, so the box is
      // counted and shown there.
      QMetaObject::invokeMethod(
          QCoreApplication::instance(), [request] { ShowMessage(request.text, request.title, request.buttons, request.icon); },
          Qt::QueuedConnection);
    }
    // This Ok means that the request was handed on, not that the user pressed a button.
    return MsgResult::Ok;
  }
  ++MessagesShown();
  return Ui().Message({text, title, buttons, icon});
}

// Goes straight to the service with no hand-over between threads, so it belongs on the window
// thread.
void ShowNotice(const QString& text, const QString& title, MsgIcon icon) {
  Ui().Notice({text, title, MsgButtons::Ok, icon});
}

QString WithDefaultSuffix(const QString& path, const QString& defaultSuffix, const QString& filter) {
  if (path.isEmpty() || defaultSuffix.isEmpty()) return path;
  QStringList endings{QLatin1Char('.') + defaultSuffix};
  // Captures the ending with its point: "Data Sheet (*.tvs);;Text (*.txt)" yields ".tvs" and
  // ".txt", while "(*)" has no point and yields nothing.
  static const QRegularExpression offered(QStringLiteral("\\*(\\.[^\\s;()*]+)"));
  for (const QRegularExpressionMatch& m : offered.globalMatch(filter)) endings << m.captured(1);
  for (const QString& ending : endings)
    if (path.endsWith(ending, Qt::CaseInsensitive)) return path;
  // With the suffix "tvs", both "sheet" and "sheet." become "sheet.tvs", and "sheet.v2" becomes
  // "sheet.v2.tvs".
  return path.endsWith(QLatin1Char('.')) ? path + defaultSuffix : path + QLatin1Char('.') + defaultSuffix;
}

// The count only grows here, so a caller compares its value before and after an operation.
int& MessagesShown() {
  static int count = 0;
  return count;
}

MsgResult ScriptedUi::Message(const MessageRequest& request) {
  messages.push_back(request);
  // A queued answer is returned as it is, even when the box offers no such button.
  if (!answers.isEmpty()) return answers.takeFirst();
  return request.buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

void ScriptedUi::Notice(const MessageRequest& request) { messages.push_back(request); }

QString ScriptedUi::FileName(const FileDialogRequest& request) {
  fileDialogs.push_back(request);
  const QString name = fileNames.isEmpty() ? QString() : fileNames.takeFirst();
  // An empty name stays empty and still reads as a cancel. No question about replacing an existing
  // file is asked here.
  return request.save ? WithDefaultSuffix(name, request.defaultSuffix, request.filter) : name;
}

}  // namespace tv
