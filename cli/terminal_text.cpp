#include "cli/terminal_text.h"

#include "base/windows1252.h"
#include "events/text_pieces.h"

namespace vellumkit {

namespace {

// The C0 controls, DEL, and the five Windows-1252 bytes that stand for C1 controls (a
// terminal may take U+009B for the start of a control sequence).
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

std::string Escaped(std::string_view text, bool in_column) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!in_column && (c == '\t' || c == '\\')) {
      out += c;
      continue;
    }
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
        if (const auto byte = static_cast<unsigned char>(c); IsControl(byte)) {
          out += "\\x";
          out += kHex[byte >> 4];
          out += kHex[byte & 0xF];
        } else {
          out += c;
        }
    }
  }
  return Windows1252ToUtf8(out);  // the escapes are ASCII and pass unchanged
}

}  // namespace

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
