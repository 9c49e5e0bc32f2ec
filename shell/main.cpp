#include <QApplication>
#include <QTimer>
#include <cstdlib>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/program_folder.h"
#include "shell/qt_desktop.h"
#include "shell/settings.h"
#include "store/database_operations.h"

int main(int argc, char** argv) {
  using namespace vellumkit;
  QApplication application(argc, argv);
  QtDesktop desktop;
  MainWindow window;
  AppState& app = App();
  app.desktop = &desktop;
  app.mainWindow = &window;
  app.ProgramFolder =
      ResolveProgramFolder(ProgramFilePath(), std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));

  Settings("get");
  window.show();
  LoadData();
  SetDirty();
  const int status = application.exec();
  app.mainWindow = nullptr;
  return status;
}
