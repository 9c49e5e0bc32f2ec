/*
 * Converts text between UTF-8 and a database's code page, and picks the encoding of outside text
 * from its bytes. Both conversions into a code page walk the UTF-8 through ForEachCharacter and
 * offer each character to AppendInCodePage; they differ in what a refusal does, one listing the
 * character, the other writing "?". A malformed byte travels between these helpers as U+FFFD with
 * an empty view, which keeps it apart from a real U+FFFD in the text.
 */
#include "base/code_page.h"

#include <algorithm>

#include "base/utf8.h"
#include "base/windows1252.h"

namespace vellumkit {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kReplacementCharacter = U'\uFFFD';

void AddOnce(std::u32string& characters, char32_t c) {
  if (characters.find(c) == std::u32string::npos) characters += c;
}

// Calls `each(code point, its bytes)` for every character of UTF-8 text; a byte of no
// well-formed character is U+FFFD and nothing is stored for it.
template <typename Each>
void ForEachCharacter(std::string_view utf8, Each each) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = DecodeUtf8At(utf8, i);
    if (!c) {
      each(kReplacementCharacter, std::string_view());
      // One byte only, so a good character right after a bad byte is still found: C3 41 gives
      // U+FFFD, then "A".
      ++i;
      continue;
    }
    each(c->code_point, utf8.substr(i, c->length));
    i += c->length;
  }
}

// Appends the character `c` whose UTF-8 is `utf8` in the code page; false when it has no
// place there.
bool AppendInCodePage(std::string& out, char32_t c, std::string_view utf8, CodePage code_page) {
  // A refusal leaves `out` untouched, so the caller can put a substitute there.
  if (utf8.empty()) return false;
  if (code_page == CodePage::Utf8) {
    out += utf8;
    return true;
  }
  const std::optional<char> byte = Windows1252Byte(c);
  if (byte) out += *byte;
  return byte.has_value();
}

}  // namespace

std::string_view CodePageName(CodePage code_page) {
  return code_page == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
}

std::optional<CodePage> CodePageNamed(std::string_view name) {
  std::string lower(name);
  // Lowers ASCII letters by hand, so the locale has no influence.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (lower == "windows-1252") return CodePage::Windows1252;
  if (lower == "utf-8") return CodePage::Utf8;
  return std::nullopt;
}

std::string DatabaseTextToUtf8(std::string_view bytes, CodePage code_page) {
  if (code_page == CodePage::Windows1252) return Windows1252ToUtf8(bytes);
  const Utf8Span whole = WellFormedUtf8Span(bytes);
  if (whole.length == bytes.size()) return std::string(bytes);
  std::string out(bytes.substr(0, whole.length));
  ForEachCharacter(bytes.substr(whole.length), [&](char32_t c, std::string_view utf8) {
    if (utf8.empty()) {
      AppendUtf8(out, c);
    } else {
      out += utf8;
    }
  });
  return out;
}

DatabaseText Utf8ToDatabaseText(std::string_view utf8, CodePage code_page) {
  DatabaseText result;
  result.bytes.reserve(utf8.size());
  ForEachCharacter(utf8, [&](char32_t c, std::string_view character) {
    if (!AppendInCodePage(result.bytes, c, character, code_page)) AddOnce(result.unstorable, c);
  });
  if (!result.unstorable.empty()) result.bytes.clear();
  return result;
}

std::string Utf8ToDatabaseBytes(std::string_view utf8, CodePage code_page) {
  std::string bytes;
  // Enough for either code page: a character or a malformed byte never yields more bytes than it
  // took.
  bytes.reserve(utf8.size());
  ForEachCharacter(utf8, [&](char32_t c, std::string_view character) {
    if (!AppendInCodePage(bytes, c, character, code_page)) bytes += '?';
  });
  return bytes;
}

bool CodePageCanHold(CodePage code_page, char32_t c) {
  if (code_page == CodePage::Windows1252) return Windows1252CanHold(c);
  // Surrogates and values above U+10FFFF have no UTF-8 form.
  return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
}

// Meaningful only for a character that CodePageCanHold accepts; Windows-1252 answers 1 for any
// value.
std::size_t CharacterSize(CodePage code_page, char32_t c) {
  if (code_page == CodePage::Windows1252) return 1;
  return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

std::size_t CutPoint(std::string_view bytes, std::size_t width, CodePage code_page) {
  if (bytes.size() <= width) return bytes.size();
  if (code_page == CodePage::Windows1252) return width;
  // Back to the start of the character that the width cuts, unless the bytes there make no
  // character at all: then they are cut as bytes, for they never were text.
  std::size_t start = width;
  // At most three steps back, as a UTF-8 sequence has no more than three continuation bytes. For
  // "a€" (61 E2 82 AC) and width 3, start goes from AC to E2 at 1; its three bytes end at 4, past
  // the width, so the cut is 1.
  while (start > 0 && width - start < 3 &&
         (static_cast<unsigned char>(bytes[start]) & 0xC0) == 0x80) {
    --start;
  }
  const auto c = DecodeUtf8At(bytes, start);
  if (c && start < width && start + c->length > width) return start;
  return width;
}

bool LooksLikeUtf8(std::string_view bytes) {
  const Utf8Span span = WellFormedUtf8Span(bytes);
  return span.length == bytes.size() && span.beyond_ascii;
}

std::string TextFileToUtf8(std::string_view bytes) {
  // Tested before LooksLikeUtf8, which also accepts a marked file and would leave the mark in the
  // text. If the bytes after the mark are malformed, everything is read as Windows-1252, mark
  // included.
  if (bytes.starts_with(kByteOrderMark) && IsValidUtf8(bytes)) {
    return std::string(bytes.substr(kByteOrderMark.size()));
  }
  if (LooksLikeUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

}  // namespace vellumkit
