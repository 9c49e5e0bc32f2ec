#include "shell/settings.h"

#include <cstdio>

#include "base/app_state.h"
#include "shell/window_placement.h"
#include "store/database_operations.h"

namespace vellumkit {

std::string SettingsFilePath(const AppState& app) { return app.ProgramFolder + "vellumkit.ini"; }

void Settings(const std::string& action, AppState& app, Database& database,
              WindowPlacement* placement) {
  if (action == "get") {
    SettingsFileRead read = ReadSettingsFile(SettingsFilePath(app), app.ProgramFolder);
    if (read.problem) std::fprintf(stderr, "vellumkit: %s\n", read.problem->message.c_str());
    app.Settings = std::move(read.settings);
    database.Store.CurrentFilePath = app.Settings.FileName;
    database.Store.SaveEncrypted = app.Settings.SaveEncrypted != 0;
    if (placement) {
      placement->Apply(
          {app.Settings.Left, app.Settings.Top, app.Settings.Width, app.Settings.Height});
      if (app.Settings.Maximized == 1) placement->Maximize();
    }
  } else if (action == "save") {
    app.Settings.FileName = database.Store.CurrentFilePath;
    app.Settings.SaveEncrypted = database.Store.SaveEncrypted ? 1 : 0;
    const bool normal = placement && placement->IsNormal();
    // A maximised window keeps the place it had before it was maximised, for when it is
    // restored after the restart.
    if (placement) app.Settings.Maximized = placement->IsMaximized() ? 1 : 0;
    if (normal) {
      const Rect outer = placement->Outer();
      app.Settings.Left = outer.left;
      app.Settings.Top = outer.top;
      app.Settings.Width = outer.width;
      app.Settings.Height = outer.height;
    }
    // A settings file that cannot be written is not reported: the run's settings are lost.
    (void)SaveSettingsFile(SettingsFilePath(app), app.Settings, normal, app.FileCalls);
  }
}

}  // namespace vellumkit
