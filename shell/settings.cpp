#include "shell/settings.h"

#include <cstdio>

#include "shell/app_state.h"
#include "shell/window_placement.h"

namespace vellumkit {

std::string SettingsFilePath() { return App().ProgramFolder + "vellumkit.ini"; }

void Settings(const std::string& action, WindowPlacement* placement) {
  AppState& app = App();
  if (action == "get") {
    SettingsFileRead read = ReadSettingsFile(SettingsFilePath(), app.ProgramFolder);
    if (read.problem) std::fprintf(stderr, "vellumkit: %s\n", read.problem->message.c_str());
    app.Settings = std::move(read.settings);
    app.Store.CurrentFilePath = app.Settings.FileName;
    app.Store.SaveEncrypted = app.Settings.SaveEncrypted != 0;
    if (placement) {
      placement->Apply(
          {app.Settings.Left, app.Settings.Top, app.Settings.Width, app.Settings.Height});
    }
  } else if (action == "save") {
    app.Settings.FileName = app.Store.CurrentFilePath;
    app.Settings.SaveEncrypted = app.Store.SaveEncrypted ? 1 : 0;
    const bool normal = placement && placement->IsNormal();
    if (normal) {
      const Rect outer = placement->Outer();
      app.Settings.Left = outer.left;
      app.Settings.Top = outer.top;
      app.Settings.Width = outer.width;
      app.Settings.Height = outer.height;
    }
    // A settings file that cannot be written is not reported: the run's settings are lost.
    (void)SaveSettingsFile(SettingsFilePath(), app.Settings, normal);
  }
}

}  // namespace vellumkit
