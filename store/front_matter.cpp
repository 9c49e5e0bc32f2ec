/*
 * Writes and reads the YAML block before a note's text. For writing, FormatFrontMatter sends each
 * field through AppendYamlString, whose escapes keep a value on one line whatever it contains. For
 * reading, SplitFrontMatter walks the lines with LineAt and hands the value of each known key to
 * ValueOf, which picks DoubleQuoted, SingleQuoted or the plain form by the first character. The
 * fields are copies, but the returned text is a view into the content, which must outlive it.
 */
#include "store/front_matter.h"

#include <array>

#include "base/utf8.h"

namespace vellumkit {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// What YAML prints as it is, less the characters that some readers take for line ends.
bool Printable(char32_t c) {
  return (c >= 0x20 && c < 0x7F) ||
         (c >= 0xA0 && c != 0x2028 && c != 0x2029 && c != 0xFEFF && c != 0xFFFE && c != 0xFFFF);
}

void AppendHexEscape(std::string& out, char prefix, char32_t c, int digits) {
  out += '\\';
  out += prefix;
  // The highest digit comes first: 0x2028 with four digits is shifted by 12, 8, 4 and 0 and gives
  // "2028".
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
}

// One line of the block and the line end after it; `next` is where the following line starts.
struct Line {
  std::string_view text;
  std::size_t next;
};

Line LineAt(std::string_view content, std::size_t start) {
  const std::size_t end = content.find('\n', start);
  // Without a line end the text runs to the end of the content and `next` is its size, which ends
  // the loop in SplitFrontMatter. `start` must not exceed the size, or substr throws.
  Line line{
      content.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start),
      end == std::string_view::npos ? content.size() : end + 1};
  if (line.text.ends_with('\r')) line.text.remove_suffix(1);
  return line;
}

std::string_view TrimBlanks(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// Eight digits are the most that fit into `value`; DoubleQuoted asks for 2, 4 or 8.
bool HexDigits(std::string_view digits, char32_t& value) {
  value = 0;
  for (const char h : digits) {
    const int digit = h >= '0' && h <= '9'   ? h - '0'
                      : h >= 'a' && h <= 'f' ? h - 'a' + 10
                      : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                             : -1;
    if (digit < 0) return false;
    value = value * 16 + static_cast<char32_t>(digit);
  }
  return true;
}

// What stands after a closing quote: nothing but blanks and perhaps a comment.
bool OnlyCommentAfter(std::string_view rest) {
  rest = TrimBlanks(rest);
  return rest.empty() || rest.front() == '#';
}

// The double-quoted string that `value` starts with, without its quotes.
std::optional<std::string> DoubleQuoted(std::string_view value) {
  static constexpr std::array<std::pair<char, char32_t>, 18> kEscapes = {{
      {'0', 0x00},
      {'a', 0x07},
      {'b', 0x08},
      {'t', 0x09},
      {'\t', 0x09},
      {'n', 0x0A},
      {'v', 0x0B},
      {'f', 0x0C},
      {'r', 0x0D},
      {'e', 0x1B},
      {' ', 0x20},
      {'"', 0x22},
      {'/', 0x2F},
      {'\\', 0x5C},
      {'N', 0x85},
      {'_', 0xA0},
      {'L', 0x2028},
      {'P', 0x2029},
  }};
  std::string out;
  for (std::size_t i = 1; i < value.size();) {
    const char c = value[i];
    if (c == '"') {
      // Other text after the closing quote, as in "a" b, makes the whole value broken rather than
      // cutting it short.
      if (!OnlyCommentAfter(value.substr(i + 1))) return std::nullopt;
      return out;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    // A backslash at the end of the line has nothing to escape; strings that go on over several
    // lines are not read.
    if (++i >= value.size()) return std::nullopt;
    const char escape = value[i++];
    const int digits = escape == 'x' ? 2 : escape == 'u' ? 4 : escape == 'U' ? 8 : 0;
    char32_t code_point = 0;
    if (digits > 0) {
      // The length is checked before the digits are taken. Surrogates are refused even as a pair,
      // since each escape must name a whole character by itself.
      if (i + digits > value.size() || !HexDigits(value.substr(i, digits), code_point) ||
          code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return std::nullopt;
      }
      i += digits;
    } else {
      bool known = false;
      for (const auto& [letter, meaning] : kEscapes) {
        if (letter == escape) {
          code_point = meaning;
          known = true;
        }
      }
      if (!known) return std::nullopt;
    }
    AppendUtf8(out, code_point);
  }
  return std::nullopt;  // never closed on its line
}

// A backslash is an ordinary character here; the doubled quote is the one escape, so 'it''s' gives
// it's.
std::optional<std::string> SingleQuoted(std::string_view value) {
  std::string out;
  for (std::size_t i = 1; i < value.size(); ++i) {
    if (value[i] != '\'') {
      out += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == '\'') {
      out += '\'';
      ++i;
    } else {
      if (!OnlyCommentAfter(value.substr(i + 1))) return std::nullopt;
      return out;
    }
  }
  return std::nullopt;
}

// A value read, a value of a kind that is not read (nothing), or a broken string (an error).
Result<std::optional<std::string>> ValueOf(std::string_view key, std::string_view value) {
  value = TrimBlanks(value);
  const auto broken = [&] {
    return Error{ErrorKind::Damaged,
                 "the " + std::string(key) + " in its front matter is no valid YAML string"};
  };
  if (value.starts_with('"')) {
    auto text = DoubleQuoted(value);
    if (!text) return broken();
    return std::optional<std::string>(std::move(*text));
  }
  if (value.starts_with('\'')) {
    auto text = SingleQuoted(value);
    if (!text) return broken();
    return std::optional<std::string>(std::move(*text));
  }
  if (!value.empty() &&
      std::string_view("|>[{&*!%@`").find(value.front()) != std::string_view::npos) {
    // Success with nothing inside: the field counts as not given, and the split goes on.
    return std::optional<std::string>();
  }
  if (value.starts_with('#')) return std::optional<std::string>(std::string());
  // A "#" starts a comment only after a blank: C# notes #1 becomes C# notes.
  if (const auto comment = value.find(" #"); comment != std::string_view::npos) {
    value = TrimBlanks(value.substr(0, comment));
  }
  // This searches what the first cut left, so the earlier of the two comment marks decides.
  if (const auto comment = value.find("\t#"); comment != std::string_view::npos) {
    value = TrimBlanks(value.substr(0, comment));
  }
  return std::optional<std::string>(std::string(value));
}

}  // namespace

void AppendYamlString(std::string& out, std::string_view utf8) {
  out += '"';
  for (std::size_t i = 0; i < utf8.size();) {
    // A byte that is no valid UTF-8 becomes U+FFFD and the loop moves on by one, so it cannot
    // stall and the bad byte is not written.
    const auto c = DecodeUtf8At(utf8, i);
    const char32_t code_point = c ? c->code_point : U'\uFFFD';
    const std::size_t length = c ? c->length : 1;
    if (code_point == '"' || code_point == '\\') {
      out += '\\';
      out += static_cast<char>(code_point);
    } else if (code_point == '\t') {
      out += "\\t";
    } else if (code_point == '\n') {
      out += "\\n";
    } else if (code_point == '\r') {
      out += "\\r";
    } else if (code_point == 0) {
      out += "\\0";
    } else if (code_point == 0x1B) {
      out += "\\e";
    } else if (code_point <= 0xFF && !Printable(code_point)) {
      AppendHexEscape(out, 'x', code_point, 2);
    } else if (!Printable(code_point)) {
      // Four digits are enough, because Printable refuses nothing above 0xFFFF.
      AppendHexEscape(out, 'u', code_point, 4);
    } else if (c) {
      out.append(utf8.substr(i, length));
    } else {
      AppendUtf8(out, code_point);
    }
    i += length;
  }
  out += '"';
}

std::string FormatFrontMatter(std::string_view name, std::string_view category,
                              std::string_view date) {
  std::string block = "---\nname: ";
  AppendYamlString(block, name);
  block += "\ncategory: ";
  AppendYamlString(block, category);
  block += "\ndate: ";
  AppendYamlString(block, date);
  block += "\n---\n";
  return block;
}

Result<FrontMatterSplit> SplitFrontMatter(std::string_view content) {
  const FrontMatterSplit none{{}, content};
  // The opening line must be exact, without trailing blanks, while the closing line may have them.
  if (LineAt(content, 0).text != "---") return none;
  FrontMatterSplit split = none;
  std::optional<std::string> title;
  for (std::size_t at = LineAt(content, 0).next; at < content.size();) {
    const Line line = LineAt(content, at);
    at = line.next;
    // For a blank line the search gives npos, and npos + 1 wraps to 0, an empty view. Leading
    // blanks stay, so an indented "---" closes nothing.
    const std::string_view closing = line.text.substr(0, line.text.find_last_not_of(" \t") + 1);
    if (closing == "---" || closing == "...") {
      // The title steps in only once the block is closed, so it does not matter whether it stands
      // before or after the name.
      if (!split.fields.name) split.fields.name = std::move(title);
      split.text = content.substr(at);
      return split;
    }
    const auto colon = line.text.find(':');
    if (colon == std::string_view::npos) continue;
    // The key is compared untrimmed, so an indented "name" inside a nested value is not taken for
    // the note's own.
    const std::string_view key = line.text.substr(0, colon);
    const std::string_view rest = line.text.substr(colon + 1);
    // YAML wants a blank or the line end after the colon: "name:x" is passed over.
    if (!rest.empty() && rest.front() != ' ' && rest.front() != '\t') continue;
    std::optional<std::string>* field = key == "name"       ? &split.fields.name
                                        : key == "category" ? &split.fields.category
                                        : key == "date"     ? &split.fields.date
                                        : key == "title"    ? &title
                                                            : nullptr;
    if (!field) continue;
    // When a key comes twice the later line wins, and one of a kind that is not read empties the
    // field again.
    auto value = ValueOf(key, rest);
    if (!value) return value.GetError();
    *field = std::move(value.Value());
  }
  // Fields gathered on the way are dropped with `split`.
  return none;  // never closed: the whole content is text
}

}  // namespace vellumkit
