#pragma once

#include <string>

namespace vellumkit {

class Database;
class WindowPlacement;
struct AppState;

// The settings file beside the program: "vellumkit.ini" in the program's folder.
std::string SettingsFilePath(const AppState& app);

// "get" reads every setting into `app` and `database` and places the main window through
// `placement`; "save" writes them all back, with the window's place and size while it is
// neither maximised nor minimised. Without a placement (a test of the settings alone) no
// window is placed.
void Settings(const std::string& action, AppState& app, Database& database,
              WindowPlacement* placement);

}  // namespace vellumkit
