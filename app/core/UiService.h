#pragma once
// Every message box and file dialog of the program goes through this one service, so that tests
// can answer them; a modal box must never hang a test.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace tv {

enum class MsgIcon { None, Information, Exclamation, Question, Critical };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgResult { Ok, Cancel, Yes, No };

struct MessageRequest {
  QString text;
  QString title;
  MsgButtons buttons = MsgButtons::Ok;
  MsgIcon icon = MsgIcon::None;
};

struct FileDialogRequest {
  bool save = false;           // save dialog (asks before overwriting an existing file)
  QString title;
  QString filter;              // Qt form: "Data Sheet (*.tvs);;All Files (*)"
  QString initialDir;
  // A save dialog's fixed extension without its point ("tvs"): a chosen name that does not end
  // in it gets it, so the file shows under the Open dialog's filter. Empty: names stay as typed.
  QString defaultSuffix;
};

// `path` as a save dialog hands it back: with ".<defaultSuffix>" appended when there is one and
// the name ends neither in it nor in another ending that `filter` offers ("*.txt"), letter case
// aside. "All Files (*)" offers no ending, so a bare name still gets the default.
QString WithDefaultSuffix(const QString& path, const QString& defaultSuffix, const QString& filter = QString());

class UiService {
 public:
  virtual ~UiService() = default;
  virtual MsgResult Message(const MessageRequest& request) = 0;
  // An OK box that does not wait for its answer: the caller goes on at once (a transfer under way
  // keeps its pace) and the box closes on OK. A service without one shows the box as Message does.
  virtual void Notice(const MessageRequest& request) { Message(request); }
  // Returns the chosen full path, or an empty text when the user cancelled.
  virtual QString FileName(const FileDialogRequest& request) = 0;
};

// The service in force: real dialogs over the active window unless a test installed another.
UiService& Ui();
void SetUi(UiService* service);  // not owned; nullptr restores the real dialogs

// Shorthand for the common case.
MsgResult ShowMessage(const QString& text, const QString& title = QString(),
                      MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::Exclamation);
// The same as a notice that leaves the caller going on (see UiService::Notice); not counted below.
void ShowNotice(const QString& text, const QString& title, MsgIcon icon = MsgIcon::Exclamation);
// A box asked for off the window thread (the link thread) is handed to `sink`, which has the window
// thread show it; the caller gets Ok at once. Without a sink it is posted to the window thread.
void SetOffThreadMessages(std::function<void(const MessageRequest&)> sink);
// How many boxes ShowMessage has shown since start: a long operation tells whether a lower layer
// has already told the user about a failure, so that it does not say so a second time.
int& MessagesShown();

// A scripted service for tests: records every request and answers from queues (Ok / Cancel /
// empty name when a queue runs dry). A save name gets the request's default suffix as the real
// dialog gives it.
class ScriptedUi : public UiService {
 public:
  MsgResult Message(const MessageRequest& request) override;
  // Recorded among the messages; it takes no answer.
  void Notice(const MessageRequest& request) override;
  QString FileName(const FileDialogRequest& request) override;

  QList<MessageRequest> messages;
  QList<FileDialogRequest> fileDialogs;
  QList<MsgResult> answers;   // taken from the front
  QStringList fileNames;      // taken from the front
};

class ScopedUi {
 public:
  explicit ScopedUi(UiService& s) { SetUi(&s); }
  ~ScopedUi() { SetUi(nullptr); }
  ScopedUi(const ScopedUi&) = delete;
  ScopedUi& operator=(const ScopedUi&) = delete;
};

}  // namespace tv
