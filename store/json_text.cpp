/*
 * Writes strings as JSON and reads one JSON object back without building a tree. The parser goes
 * through the text once by recursive descent, its methods sharing a single position. Only the
 * outermost members are stored; nested objects and arrays pass the same checks and their contents
 * are dropped. A step that fails returns false up through its callers, and the first error noted
 * is the one the caller of ParseJsonObject gets.
 */
#include "store/json_text.h"

#include "base/utf8.h"

namespace vellumkit {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendEscape(std::string& out, char32_t c) {
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

bool NeedsEscape(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Deeper nesting than any note needs; it keeps a hostile line from exhausting the stack.
constexpr int kMaxDepth = 64;

// One parser serves one text and one call of Object, as position and error are not reset. `m_at`
// must not pass the end of the text: TakeWord calls `substr` with it, which throws for a start
// beyond the size.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : m_text(text) {}

  Result<JsonMembers> Object() {
    JsonMembers members;
    SkipSpace();
    if (!Take('{')) return Fail("a line must hold one JSON object, starting with \"{\"");
    // The outermost object counts as depth 1, so with kMaxDepth at 64 it may hold 63 further
    // levels.
    if (!Members(&members, 1)) return m_error;
    SkipSpace();
    if (m_at != m_text.size()) return Fail("more follows the end of the object");
    return members;
  }

 private:
  // Keeps the first message, because the inner step that failed knows best what was wrong: after a
  // bad digit in Hex4, the surrogate message of String changes nothing. The position is counted
  // from 1, so a fault at the very start reads "byte 1".
  Error Fail(const std::string& why) {
    if (m_error.message.empty()) {
      m_error =
          Error{ErrorKind::Damaged, "not JSON at byte " + std::to_string(m_at + 1) + ": " + why};
    }
    return m_error;
  }
  bool Failed(const std::string& why) {
    Fail(why);
    return false;
  }

  void SkipSpace() {
    while (m_at < m_text.size() && (m_text[m_at] == ' ' || m_text[m_at] == '\t' ||
                                    m_text[m_at] == '\r' || m_text[m_at] == '\n')) {
      ++m_at;
    }
  }
  bool Take(char c) {
    if (m_at < m_text.size() && m_text[m_at] == c) {
      ++m_at;
      return true;
    }
    return false;
  }
  bool TakeWord(std::string_view word) {
    if (m_text.substr(m_at, word.size()) != word) return false;
    m_at += word.size();
    return true;
  }

  // The members after "{" up to and with "}"; into `members` when given.
  bool Members(JsonMembers* members, int depth) {
    SkipSpace();
    // An empty object ends here. Inside the loop a name must follow each comma, so {"a":1,} is
    // refused.
    if (Take('}')) return true;
    for (;;) {
      SkipSpace();
      std::string key;
      if (!Take('"')) return Failed("a member's name must be a string");
      if (!String(key)) return false;
      SkipSpace();
      if (!Take(':')) return Failed("\":\" must follow a member's name");
      JsonValue value{JsonValue::Kind::Null, {}};
      if (!Value(value, depth)) return false;
      // A name that occurs twice gives two entries; nothing here merges them.
      if (members) members->emplace_back(std::move(key), std::move(value));
      SkipSpace();
      if (Take('}')) return true;
      if (!Take(',')) return Failed("\",\" or \"}\" must follow a member");
    }
  }

  bool Elements(int depth) {
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      JsonValue ignored{JsonValue::Kind::Null, {}};
      if (!Value(ignored, depth)) return false;
      SkipSpace();
      if (Take(']')) return true;
      if (!Take(',')) return Failed("\",\" or \"]\" must follow an element");
    }
  }

  bool Value(JsonValue& value, int depth) {
    SkipSpace();
    if (m_at >= m_text.size()) return Failed("a value is missing");
    const char c = m_text[m_at];
    if (c == '"') {
      ++m_at;
      value.kind = JsonValue::Kind::String;
      return String(value.text);
    }
    if (c == '{' || c == '[') {
      if (depth >= kMaxDepth)
        return Failed("nested more than " + std::to_string(kMaxDepth) + " deep");
      ++m_at;
      value.kind = c == '{' ? JsonValue::Kind::Object : JsonValue::Kind::Array;
      return c == '{' ? Members(nullptr, depth + 1) : Elements(depth + 1);
    }
    // A longer word such as "trueish" passes here but fails in the caller, which finds "i" where a
    // comma or a closing bracket must stand.
    if (TakeWord("true")) return value.kind = JsonValue::Kind::True, true;
    if (TakeWord("false")) return value.kind = JsonValue::Kind::False, true;
    if (TakeWord("null")) return value.kind = JsonValue::Kind::Null, true;
    value.kind = JsonValue::Kind::Number;
    return Number(value.text);
  }

  bool Digits() {
    const std::size_t start = m_at;
    while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9') ++m_at;
    return m_at > start;
  }

  // Checks the form and keeps the characters as written, so no digit is lost to rounding. A
  // leading 0 ends the whole part: of 012 only the 0 is taken, and the caller then fails on the 1.
  bool Number(std::string& text) {
    const std::size_t start = m_at;
    Take('-');
    if (!Take('0') && !Digits()) {
      return Failed("a value must be a string, number, object, array, true, false or null");
    }
    if (Take('.') && !Digits()) return Failed("digits must follow a decimal point");
    if (Take('e') || Take('E')) {
      if (!Take('+')) Take('-');
      if (!Digits()) return Failed("digits must follow an exponent");
    }
    text = m_text.substr(start, m_at - start);
    return true;
  }

  bool Hex4(char32_t& unit) {
    if (m_at + 4 > m_text.size()) return Failed("\\u needs four hexadecimal digits");
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = m_text[m_at++];
      const int digit = h >= '0' && h <= '9'   ? h - '0'
                        : h >= 'a' && h <= 'f' ? h - 'a' + 10
                        : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                               : -1;
      if (digit < 0) return Failed("\\u needs four hexadecimal digits");
      unit = unit * 16 + static_cast<char32_t>(digit);
    }
    return true;
  }

  // The rest of a string whose opening quote has been taken.
  bool String(std::string& out) {
    for (;;) {
      if (m_at >= m_text.size()) return Failed("a string is not closed");
      // Unsigned, so that bytes from 0x80 up cannot turn negative and be taken for control
      // characters.
      const auto c = static_cast<unsigned char>(m_text[m_at]);
      if (c == '"') {
        ++m_at;
        return true;
      }
      if (c < 0x20) return Failed("a control character must be escaped inside a string");
      if (c >= 0x80) {
        const auto character = DecodeUtf8At(m_text, m_at);
        if (!character) return Failed("the text is not UTF-8");
        out.append(m_text.substr(m_at, character->length));
        m_at += character->length;
        continue;
      }
      ++m_at;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (m_at >= m_text.size()) return Failed("a string is not closed");
      const char escape = m_text[m_at++];
      switch (escape) {
        case '"':
        case '\\':
        case '/':
          out += escape;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          char32_t unit = 0;
          if (!Hex4(unit)) return false;
          if (unit >= 0xDC00 && unit <= 0xDFFF) return Failed("a low surrogate stands alone");
          if (unit >= 0xD800 && unit <= 0xDBFF) {
            char32_t low = 0;
            if (!TakeWord("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
              return Failed("a high surrogate must be followed by a low one");
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, unit);
          break;
        }
        default:
          // Steps back so that the error names the byte of the unknown letter.
          --m_at;
          return Failed("unknown escape \\" + std::string(1, escape));
      }
    }
  }

  std::string_view m_text;
  std::size_t m_at = 0;
  Error m_error{ErrorKind::Damaged, {}};
};

}  // namespace

// Copies printable ASCII byte by byte and decodes the rest one character at a time. DEL is left to
// the decoding branch because it needs an escape.
void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 0x20 && byte < 0x7F) {
      if (byte == '"' || byte == '\\') out += '\\';
      out += static_cast<char>(byte);
      ++i;
      continue;
    }
    const auto c = DecodeUtf8At(utf8, i);
    const char32_t code_point = c ? c->code_point : U'\uFFFD';
    // A byte that does not decode is passed over alone, so reading resumes right after it: a,
    // 0xFF, b gives a, U+FFFD, b.
    i += c ? c->length : 1;
    switch (code_point) {
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (NeedsEscape(code_point)) {
          AppendEscape(out, code_point);
        } else {
          AppendUtf8(out, code_point);
        }
    }
  }
  out += '"';
}

Result<JsonMembers> ParseJsonObject(std::string_view text) { return JsonParser(text).Object(); }

}  // namespace vellumkit
