#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "base/code_page.h"

namespace vellumkit {

// Where the program's text meets the screen: database text in its code page as Qt shows it,
// and back. Nothing else turns a database's bytes into the screen's characters.
inline QString FromDatabaseText(std::string_view text, CodePage code_page) {
  const std::string utf8 = DatabaseTextToUtf8(text, code_page);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
// Each character the code page cannot hold becomes "?": for text checked with
// UnstorableCharacters first, and for passwords.
inline std::string ToDatabaseText(const QString& text, CodePage code_page) {
  return Utf8ToDatabaseBytes(text.toStdString(), code_page);
}

// The characters of `text` that the code page cannot hold, each once, in their order.
inline QString UnstorableCharacters(const QString& text, CodePage code_page) {
  const std::u32string found = Utf8ToDatabaseText(text.toStdString(), code_page).unstorable;
  return QString::fromStdU32String(found);
}

}  // namespace vellumkit
