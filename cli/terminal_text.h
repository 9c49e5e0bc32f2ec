#pragma once

#include <string>
#include <string_view>

#include "base/code_page.h"

namespace vellumkit {

// Database text in UTF-8 with every control character written as an escape, so that a note
// can neither break a line or a column nor drive the terminal: CR, LF and NUL as \r, \n and
// \0, ESC as \e and any other as \xHH (its Windows-1252 byte, or in UTF-8 its code point
// below 0x100; a byte that is no UTF-8 as itself). In a column, as `list` writes its fields,
// TAB and the backslash are escaped too (\t, \\).
std::string ListField(std::string_view field, CodePage code_page);
std::string TerminalLine(std::string_view line, CodePage code_page);

// UTF-8 text (a path, a message, exported text) with its control characters escaped by the
// same rules, the C1 controls among them, and bytes that are no UTF-8 as \xHH. TAB and the
// line ends are kept when `keep_lines`; else the text is escaped as `list` escapes its fields,
// as the tool's messages are, whatever names and arguments they repeat.
std::string TerminalUtf8(std::string_view utf8, bool keep_lines);

// Database text as `show` prints it, in UTF-8 with its CR LF line ends made LF; for a
// terminal, each line as TerminalLine writes it.
std::string ShowText(std::string_view field, CodePage code_page, bool terminal);

}  // namespace vellumkit
