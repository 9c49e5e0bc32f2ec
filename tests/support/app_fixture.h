#pragma once

#include <memory>

#include "shell/app_state.h"
#include "shell/main_window.h"
#include "support/scripted_desktop.h"
#include "support/temp_folder.h"

namespace vellumkit::testing {

// A fresh program state for one test: its own program folder, a scripted desktop and a
// main window at (300, 300), 860 x 400.
class AppFixture {
 public:
  AppFixture() {
    App() = AppState();
    App().ProgramFolder = folder.Path();
    App().desktop = &desktop;
    window = std::make_unique<MainWindow>();
    window->move(300, 300);
    window->resize(860, 400);
    App().mainWindow = window.get();
  }
  ~AppFixture() {
    App().mainWindow = nullptr;
    App().desktop = nullptr;
  }

  TempFolder folder;
  ScriptedDesktop desktop;
  std::unique_ptr<MainWindow> window;
};

}  // namespace vellumkit::testing
