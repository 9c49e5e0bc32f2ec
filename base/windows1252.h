#pragma once

#include <string>
#include <string_view>

namespace vellumkit {

// Database text is Windows-1252; the screen, the terminal and the settings file speak UTF-8.
std::string Windows1252ToUtf8(std::string_view text);
// Characters that Windows-1252 cannot hold become "?".
std::string Utf8ToWindows1252(std::string_view text);
// Whether the code point has a byte of its own in Windows-1252.
bool Windows1252CanHold(char32_t c);

// The lower-case letter of a Windows-1252 byte, as the system maps 8-bit text: A-Z, the
// accented capitals from 0xC0 to 0xDE (not 0xD7), and Š, Œ, Ž, Ÿ.
char LowerCase1252(char c);
std::string LowerCase1252(std::string_view text);

}  // namespace vellumkit
