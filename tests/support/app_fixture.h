#pragma once

#include <QApplication>
#include <QStringList>
#include <QTableView>
#include <memory>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "shell/startup.h"
#include "shell/window_layout.h"
#include "support/scripted_desktop.h"
#include "support/temp_folder.h"

namespace vellumkit::testing {

// A fresh program for one test, started as the main procedure starts it but with its own
// program folder and a scripted desktop. With no settings file the window comes up at
// (300, 300), 860 x 400, over an empty database.
class AppFixture {
 public:
  enum Start { kStarted, kWindowOnly };

  explicit AppFixture(Start start = kStarted) {
    App() = AppState();
    App().ProgramFolder = folder.Path();
    App().desktop = &desktop;
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<MainWindow>();
    App().mainWindow = window.get();
    CreateMainWindow(*window);
    if (start == kStarted) Start();
  }
  ~AppFixture() {
    App().mainWindow = nullptr;
    App().desktop = nullptr;
  }

  // The rest of the start-up, for a test that first prepares the settings or the database.
  void Start() {
    InitialiseMainWindow();
    ResizeWindow();
    window->show();
    QCoreApplication::processEvents();  // the posted completion of the start-up
  }

  // The names in the note list's rows, top to bottom.
  QStringList ListedNames() const {
    const QAbstractItemModel* rows = window->controls.list->model();
    QStringList names;
    for (int r = 0; r < rows->rowCount(); ++r) names << rows->index(r, 0).data().toString();
    return names;
  }

  TempFolder folder;
  ScriptedDesktop desktop;
  std::unique_ptr<MainWindow> window;
};

}  // namespace vellumkit::testing
