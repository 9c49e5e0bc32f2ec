#include "cli/terminal_text.h"

#include "base/code_page.h"
#include "base/utf8.h"
#include "events/text_pieces.h"

namespace vellumkit {

namespace {

// What an escaped text keeps as it is besides the printable characters.
enum class Kept {
  kNothing,  // a column: TAB and the backslash are escaped too
  kTabs,     // a line: TAB and the backslash stay
  kLines,    // lines: TAB, CR, LF and the backslash stay
};

// C0, DEL and the C1 controls (a terminal may take U+009B for the start of a control
// sequence).
bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsKept(char32_t c, Kept kept) {
  switch (kept) {
    case Kept::kNothing:
      return false;
    case Kept::kTabs:
      return c == '\t' || c == '\\';
    case Kept::kLines:
      return c == '\t' || c == '\\' || c == '\r' || c == '\n';
  }
  return false;
}

// Appends the escape of a backslash or a control character (a code point below 0x100).
void AppendEscape(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  switch (c) {
    case '\\':
      out += "\\\\";
      break;
    case '\t':
      out += "\\t";
      break;
    case '\r':
      out += "\\r";
      break;
    case '\n':
      out += "\\n";
      break;
    case '\0':
      out += "\\0";
      break;
    case '\x1B':
      out += "\\e";
      break;
    default:
      out += "\\x";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
  }
}

// The one escaping of the tool: fields, lines, messages and exported text alike.
std::string Escaped(std::string_view utf8, Kept kept) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, i);
    if (!c) {
      AppendEscape(out, static_cast<unsigned char>(utf8[i]));  // a byte that is no UTF-8
      ++i;
      continue;
    }
    if ((IsControlCharacter(c->code_point) || c->code_point == '\\') &&
        !IsKept(c->code_point, kept)) {
      AppendEscape(out, c->code_point);
    } else {
      out.append(utf8.substr(i, c->length));
    }
    i += c->length;
  }
  return out;
}

}  // namespace

namespace {

// The five Windows-1252 bytes that stand for no character become the C1 controls of their
// value, and are escaped as those; a UTF-8 byte that starts no character is escaped itself.
std::string EscapedText(std::string_view text, CodePage code_page, Kept kept) {
  return Escaped(
      code_page == CodePage::Utf8 ? std::string(text) : DatabaseTextToUtf8(text, code_page), kept);
}

}  // namespace

std::string ListField(std::string_view field, CodePage code_page) {
  return EscapedText(field, code_page, Kept::kNothing);
}

std::string TerminalLine(std::string_view line, CodePage code_page) {
  return EscapedText(line, code_page, Kept::kTabs);
}

std::string TerminalUtf8(std::string_view utf8, bool keep_lines) {
  return Escaped(utf8, keep_lines ? Kept::kLines : Kept::kNothing);
}

std::string ShowText(std::string_view field, CodePage code_page, bool terminal) {
  const std::vector<std::string_view> lines = Pieces(field, "\r\n");
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += terminal ? TerminalLine(lines[i], code_page) : DatabaseTextToUtf8(lines[i], code_page);
  }
  return text;
}

}  // namespace vellumkit
