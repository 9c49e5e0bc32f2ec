#pragma once

#include <string>

namespace vellumkit {

// The settings file beside the program: "vellumkit.ini" in the program's folder.
std::string SettingsFilePath();

// "get" reads every setting (and places the main window); "save" writes them all back.
void Settings(const std::string& action);

}  // namespace vellumkit
