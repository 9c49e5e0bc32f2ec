// Started by startup_bench: shows either the program's main window, through the very steps
// of the main procedure, or an empty Qt window, and ends the moment it is shown.
#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/program_folder.h"
#include "shell/qt_desktop.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/window_layout.h"

namespace {

// Queued behind everything the start-up has queued, so it runs once the window is up.
void EndWhenShown(QObject* context) {
  QMetaObject::invokeMethod(context, [] { ::_exit(0); }, Qt::QueuedConnection);
}

int ShowEmptyWindow(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(860, 400);
  window.show();
  EndWhenShown(&window);
  return application.exec();
}

int ShowMainWindow(int argc, char** argv) {
  using namespace vellumkit;
  QApplication application(argc, argv);
  QtDesktop desktop;
  AppState& app = App();
  app.desktop = &desktop;
  if (!IsFirstInstance()) return 1;
  app.ProgramFolder =
      ResolveProgramFolder(ProgramFilePath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  MainWindow window;
  app.mainWindow = &window;
  CreateMainWindow(window);
  InitialiseMainWindow();
  ResizeWindow();
  window.show();
  EndWhenShown(&window);
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "empty") == 0) return ShowEmptyWindow(argc, argv);
  return ShowMainWindow(argc, argv);
}
