#include "link/LinkThread.h"

#include <QCoreApplication>
#include <QThread>

#include "core/UiService.h"

namespace tv {
namespace {

QThread* g_thread = nullptr;
QObject* g_worker = nullptr;  // lives on the link thread: what is posted to it runs there
thread_local WindowActions* t_collect = nullptr;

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

void PostToLinkThread(std::function<void()> work) {
  QMetaObject::invokeMethod(g_worker, std::move(work), Qt::QueuedConnection);
}

void PostToWindow(std::function<void()> action) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app || QThread::currentThread() == app->thread()) {
    action();
    return;
  }
  QMetaObject::invokeMethod(app, std::move(action), Qt::QueuedConnection);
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
