#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellumkit {

// Database text is Windows-1252; the screen, the terminal and the settings file speak UTF-8.
std::string Windows1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToWindows1252(std::string_view text);
// The byte of a code point in Windows-1252; nothing when it has none. The five bytes that
// Windows-1252 leaves unassigned stand for the C1 controls of the same value, so every byte
// is the byte of exactly one code point.
std::optional<char> Windows1252Byte(char32_t c);
bool Windows1252CanHold(char32_t c);

// The lower-case letter of a Windows-1252 byte, as the system maps 8-bit text: A-Z, the
// accented capitals from 0xC0 to 0xDE (not 0xD7), and Š, Œ, Ž, Ÿ.
char LowerCase1252(char c);
std::string LowerCase1252(std::string_view text);

}  // namespace vellumkit
