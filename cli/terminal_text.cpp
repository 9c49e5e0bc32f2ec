#include "cli/terminal_text.h"

#include "base/utf8.h"
#include "base/windows1252.h"
#include "events/text_pieces.h"

namespace vellumkit {

namespace {

// The C0 controls, DEL, and the five Windows-1252 bytes that stand for C1 controls (a
// terminal may take U+009B for the start of a control sequence).
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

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

std::string Escaped(std::string_view text, bool in_column) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const bool escaped = in_column ? c == '\\' || IsControl(byte) : c != '\t' && IsControl(byte);
    if (escaped) {
      AppendEscape(out, byte);
    } else {
      out += c;
    }
  }
  return Windows1252ToUtf8(out);  // the escapes are ASCII and pass unchanged
}

}  // namespace

std::string TerminalUtf8(std::string_view utf8, bool keep_lines) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, i);
    if (!c) {
      AppendEscape(out, static_cast<unsigned char>(utf8[i]));  // a byte that is no UTF-8
      ++i;
      continue;
    }
    const bool line = c->code_point == '\t' || c->code_point == '\r' || c->code_point == '\n';
    if (IsControlCharacter(c->code_point) && !(keep_lines && line)) {
      AppendEscape(out, c->code_point);
    } else {
      out.append(utf8.substr(i, c->length));
    }
    i += c->length;
  }
  return out;
}

std::string ListField(std::string_view field) { return Escaped(field, true); }

std::string TerminalLine(std::string_view line) { return Escaped(line, false); }

std::string ShowText(std::string_view field, bool terminal) {
  const std::vector<std::string_view> lines = Pieces(field, "\r\n");
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += terminal ? TerminalLine(lines[i]) : Windows1252ToUtf8(lines[i]);
  }
  return text;
}

}  // namespace vellumkit
