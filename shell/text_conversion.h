#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "store/windows1252.h"

namespace vellumkit {

// Database text (Windows-1252) as the screen shows it, and back.
inline QString FromDatabaseText(std::string_view text) {
  return QString::fromStdString(Windows1252ToUtf8(text));
}
inline std::string ToDatabaseText(const QString& text) {
  return Utf8ToWindows1252(text.toStdString());
}

}  // namespace vellumkit
