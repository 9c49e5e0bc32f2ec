#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/windows1252.h"

namespace vellumkit {

// Database text (Windows-1252) as the screen shows it, and back.
inline QString FromDatabaseText(std::string_view text) {
  return QString::fromStdString(Windows1252ToUtf8(text));
}
inline std::string ToDatabaseText(const QString& text) {
  return Utf8ToWindows1252(text.toStdString());
}

// The characters of `text` that Windows-1252 cannot hold, each once, in their order.
inline QString UnstorableCharacters(const QString& text) {
  QString found;
  for (const char32_t c : text.toUcs4()) {
    if (Windows1252CanHold(c)) continue;
    const QString character = QString::fromUcs4(&c, 1);
    if (!found.contains(character)) found += character;
  }
  return found;
}

}  // namespace vellumkit
