#include "link/LinkThread.h"

#include <QCoreApplication>
#include <QThread>
#include <deque>
#include <mutex>

#include "core/UiService.h"

namespace tv {
namespace {

QThread* g_thread = nullptr;
QObject* g_worker = nullptr;  // lives on the link thread: what is posted to it runs there
thread_local WindowActions* t_collect = nullptr;

// What one thread hands the other: kept under a lock of the standard library (what is handed over
// is then seen whole on the other side, and a race checker sees it so too); the Qt event that
// follows only wakes the taker.
class Mailbox {
 public:
  void Post(QObject* taker, std::function<void()> work) {
    {
      std::lock_guard lock(mutex_);
      items_.push_back(std::move(work));
    }
    QMetaObject::invokeMethod(taker, [this] { TakeOne(); }, Qt::QueuedConnection);
  }

 private:
  void TakeOne() {
    std::function<void()> work;
    {
      std::lock_guard lock(mutex_);
      if (items_.empty()) return;
      work = std::move(items_.front());
      items_.pop_front();
    }
    work();
  }
  std::mutex mutex_;
  std::deque<std::function<void()>> items_;
};

Mailbox& ToLink() {
  static Mailbox box;
  return box;
}
Mailbox& ToWindow() {
  static Mailbox box;
  return box;
}

}  // namespace

void StartLinkThread() {
  if (g_thread || !QCoreApplication::instance()) return;
  g_thread = new QThread;
  g_thread->setObjectName(QStringLiteral("link"));
  g_worker = new QObject;
  g_worker->moveToThread(g_thread);
  QObject::connect(g_thread, &QThread::finished, g_worker, &QObject::deleteLater);
  // A box raised on the link thread (a failed read, the access library's own) is shown by the
  // window thread, after the exchange that raised it.
  SetOffThreadMessages([](const MessageRequest& request) {
    WhenExchangeEnds([request] { ShowMessage(request.text, request.title, request.buttons, request.icon); });
  });
  g_thread->start();
}

void StopLinkThread() {
  if (!g_thread) return;
  g_thread->quit();
  g_thread->wait();
  delete g_thread;
  g_thread = nullptr;
  g_worker = nullptr;
  SetOffThreadMessages({});
}

bool LinkThreadStarted() { return g_thread != nullptr; }

bool OnLinkThread() { return g_thread && QThread::currentThread() == g_thread; }

void PostToLinkThread(std::function<void()> work) { ToLink().Post(g_worker, std::move(work)); }

void PostToWindow(std::function<void()> action) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    action();
    return;
  }
  ToWindow().Post(app, std::move(action));
}

void WhenExchangeEnds(std::function<void()> action) {
  if (t_collect) {
    t_collect->push_back(std::move(action));
    return;
  }
  PostToWindow(std::move(action));
}

void CollectWindowActions(WindowActions* into) { t_collect = into; }

}  // namespace tv
