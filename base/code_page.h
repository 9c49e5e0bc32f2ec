#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellumkit {

// The code page a database keeps its text in, by the number that Windows gives it and that a
// strong file's header stores. Every conversion between a database's bytes and the UTF-8 of
// the world outside it (the screen, the terminal, exported and imported files) goes through
// this unit, given the database's code page. Every database was Windows-1252 at first; one
// becomes UTF-8 when it is given a character that Windows-1252 cannot hold, and stays so.
enum class CodePage : std::uint16_t { Windows1252 = 1252, Utf8 = 65001 };

// "Windows-1252" or "UTF-8": the code page's name as messages give it.
std::string_view CodePageName(CodePage code_page);
// The code page a command line names: "windows-1252" or "utf-8", in any letter case.
std::optional<CodePage> CodePageNamed(std::string_view name);

// Database text as UTF-8. Every byte of Windows-1252 has a character of its own, so the way
// back gives the same bytes; in UTF-8 a byte that starts no well-formed character shows as
// U+FFFD.
std::string DatabaseTextToUtf8(std::string_view bytes, CodePage code_page);

// UTF-8 text in the database's code page. `unstorable` lists the characters the code page
// cannot hold, each once, in their order (a byte that is no well-formed UTF-8 counts as
// U+FFFD); `bytes` holds the text only when that list is empty.
struct DatabaseText {
  std::string bytes;
  std::u32string unstorable;
};
DatabaseText Utf8ToDatabaseText(std::string_view utf8, CodePage code_page);
// The same with each character the code page cannot hold as "?": for text whose characters
// were checked already, and for passwords, whose bytes never depend on the notes.
std::string Utf8ToDatabaseBytes(std::string_view utf8, CodePage code_page);

// Whether the code page holds the character, and in how many bytes.
bool CodePageCanHold(CodePage code_page, char32_t c);
std::size_t CharacterSize(CodePage code_page, char32_t c);

// The longest start of `bytes` that is at most `width` bytes long and ends between two
// characters, where a field of that width cuts the text. In UTF-8 a cut never falls inside a
// character's sequence.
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
