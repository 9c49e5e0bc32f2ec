#include "shell/start_watch.h"

#include <unistd.h>

#include <QString>
#include <QThreadPool>
#include <QtGlobal>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <latch>
#include <memory>
#include <new>

namespace vellumkit {

namespace {

constexpr int kDrawingThreads = 4;
// The drawing helpers need little of a stack; the system's 8 MiB each would spend the address
// space a tight limit leaves.
constexpr uint kDrawingStackSize = 1u << 20;

std::atomic<bool> g_starting{false};
QtMessageHandler g_pass_on = nullptr;
std::terminate_handler g_terminate = nullptr;

[[noreturn]] void CannotStart(const QString& why) {
  std::fprintf(stderr, "vellumkit: Vellumkit cannot start: %s. Nothing was written.\n",
               qPrintable(why));
  std::fflush(stderr);
  ::_exit(1);
}

// Qt says so when the system refuses it a thread, and goes on to wait for that thread.
void WatchMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (g_starting && (type == QtFatalMsg || message.startsWith("QThread::start:"))) {
    CannotStart(message);
  }
  if (g_pass_on) g_pass_on(type, context, message);
}

void WatchTermination() {
  if (g_starting) {
    try {
      if (std::current_exception()) std::rethrow_exception(std::current_exception());
    } catch (const std::bad_alloc&) {
      CannotStart("there is not enough memory");
    } catch (...) {
    }
  }
  if (g_terminate) g_terminate();
  std::abort();
}

}  // namespace

void WatchTheStart() {
  g_starting = true;
  g_pass_on = qInstallMessageHandler(WatchMessages);
  g_terminate = std::set_terminate(WatchTermination);
}

void StartIsComplete() { g_starting = false; }

void MakeDrawingThreads() {
  QThreadPool* pool = QThreadPool::globalInstance();
  pool->setMaxThreadCount(kDrawingThreads);
  pool->setStackSize(kDrawingStackSize);
  pool->setExpiryTimeout(-1);
  // Each of these tasks holds its thread until all of them run, so that each has a thread of
  // its own; the start goes on meanwhile. A thread the system refuses is told by Qt as it is
  // asked for, which ends the start (WatchMessages).
  const auto all_running = std::make_shared<std::latch>(kDrawingThreads);
  for (int i = 0; i < kDrawingThreads; ++i) {
    pool->start([all_running] { all_running->arrive_and_wait(); });
  }
}

}  // namespace vellumkit
