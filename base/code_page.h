#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumkit {

// The code page a database keeps its text in, by the number that Windows gives it and that a
// strong file's header stores. Every conversion between a database's bytes and the UTF-8 of
// the world outside it (the terminal, exported and imported files) goes through this unit,
// given the database's code page. Every database is Windows-1252 so far: UTF-8 is named so
// that a file that names it is read for what it is, and the conversions do not know it yet.
enum class CodePage : std::uint16_t { Windows1252 = 1252, Utf8 = 65001 };

// "Windows-1252": the code page's name as messages give it.
std::string_view CodePageName(CodePage code_page);

// Database text as UTF-8. Every byte has a character of its own, so the way back gives the
// same bytes.
std::string DatabaseTextToUtf8(std::string_view bytes, CodePage code_page);

// UTF-8 text in the database's code page. `unstorable` lists the characters the code page
// cannot hold, each once, in their order (a byte that is no well-formed UTF-8 counts as
// U+FFFD); `bytes` holds the text only when that list is empty.
struct DatabaseText {
  std::string bytes;
  std::u32string unstorable;
};
DatabaseText Utf8ToDatabaseText(std::string_view utf8, CodePage code_page);

// The longest start of `bytes` that is at most `width` bytes long and ends between two
// characters, where a field of that width cuts the text.
std::size_t CutPoint(std::string_view bytes, std::size_t width, CodePage code_page);

// Whether the bytes of a text that says nothing of its code page are UTF-8: well-formed UTF-8
// with at least one character beyond ASCII. Anything else is taken for Windows-1252 (pure
// ASCII reads the same either way), where a byte of 0x80 or above in French or German text
// is almost never followed by the bytes that would make it UTF-8.
bool LooksLikeUtf8(std::string_view bytes);

// The text of an outside file in UTF-8: as it is when LooksLikeUtf8, without the byte-order
// mark some editors put first; otherwise read as Windows-1252.
std::string TextFileToUtf8(std::string_view bytes);

}  // namespace vellumkit
