#pragma once

#include <string>
#include <string_view>

namespace vellumkit {

// Database text is Windows-1252; the screen, the terminal and the settings file speak UTF-8.
std::string Windows1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToWindows1252(std::string_view text);

}  // namespace vellumkit
