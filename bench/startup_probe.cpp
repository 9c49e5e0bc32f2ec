// Started by startup_bench: runs the program, or shows an empty Qt window, and ends the
// moment the window is shown.
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstring>

#include "shell/startup.h"

namespace {

// Queued behind everything the start-up has queued, so it runs once the window is up.
void EndWhenShown(QObject* context) {
  QMetaObject::invokeMethod(
      context, [] { ::_exit(0); }, Qt::QueuedConnection);
}

int ShowEmptyWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(860, 400);
  window.show();
  EndWhenShown(&window);
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "empty") == 0) return ShowEmptyWindow(argc, argv);
  return vellumkit::RunMainProcedure(argc, argv, [] { ::_exit(0); });
}
