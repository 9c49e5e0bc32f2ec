#include "shell/settings.h"

#include <QWindow>

#include "shell/app_state.h"
#include "shell/main_window.h"

namespace vellumkit {

std::string SettingsFilePath() { return App().ProgramFolder + "vellumkit.ini"; }

void Settings(const std::string& action) {
  AppState& app = App();
  MainWindow* window = app.mainWindow;
  if (action == "get") {
    app.Settings = LoadSettingsFile(SettingsFilePath(), app.ProgramFolder);
    app.Store.CurrentFilePath = app.Settings.FileName;
    app.Store.SaveEncrypted = app.Settings.SaveEncrypted != 0;
    if (window) {
      // The stored size is the outer one, frame included; Qt sizes the inside.
      const QMargins frame =
          window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
      window->move(app.Settings.Left, app.Settings.Top);
      window->resize(app.Settings.Width - frame.left() - frame.right(),
                     app.Settings.Height - frame.top() - frame.bottom());
    }
  } else if (action == "save") {
    app.Settings.FileName = app.Store.CurrentFilePath;
    app.Settings.SaveEncrypted = app.Store.SaveEncrypted ? 1 : 0;
    const bool normal = window && !window->isMaximized() && !window->isMinimized();
    if (normal) {
      const QRect frame = window->frameGeometry();
      app.Settings.Left = frame.left();
      app.Settings.Top = frame.top();
      app.Settings.Width = frame.width();
      app.Settings.Height = frame.height();
    }
    // A settings file that cannot be written is not reported: the run's settings are lost.
    (void)SaveSettingsFile(SettingsFilePath(), app.Settings, normal);
  }
}

}  // namespace vellumkit
