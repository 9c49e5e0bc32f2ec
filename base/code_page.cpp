#include "base/code_page.h"

#include <algorithm>

#include "base/utf8.h"
#include "base/windows1252.h"

namespace vellumkit {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void AddOnce(std::u32string& characters, char32_t c) {
  if (characters.find(c) == std::u32string::npos) characters += c;
}

}  // namespace

std::string_view CodePageName(CodePage code_page) {
  return code_page == CodePage::Utf8 ? "UTF-8" : "Windows-1252";
}

std::string DatabaseTextToUtf8(std::string_view bytes, CodePage) {
  return Windows1252ToUtf8(bytes);
}

DatabaseText Utf8ToDatabaseText(std::string_view utf8, CodePage) {
  DatabaseText result;
  result.bytes.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) {
      result.bytes += static_cast<char>(lead);
      ++i;
      continue;
    }
    const auto c = DecodeUtf8At(utf8, i);
    const std::optional<char> byte = c ? Windows1252Byte(c->code_point) : std::nullopt;
    if (byte) {
      result.bytes += *byte;
    } else {
      AddOnce(result.unstorable, c ? c->code_point : U'\uFFFD');
    }
    i += c ? c->length : 1;
  }
  if (!result.unstorable.empty()) result.bytes.clear();
  return result;
}

std::size_t CutPoint(std::string_view bytes, std::size_t width, CodePage) {
  return std::min(bytes.size(), width);
}

bool LooksLikeUtf8(std::string_view bytes) {
  const bool beyond_ascii = std::any_of(
      bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  return beyond_ascii && IsValidUtf8(bytes);
}

std::string TextFileToUtf8(std::string_view bytes) {
  if (bytes.starts_with(kByteOrderMark) && IsValidUtf8(bytes)) {
    return std::string(bytes.substr(kByteOrderMark.size()));
  }
  if (LooksLikeUtf8(bytes)) return std::string(bytes);
  return Windows1252ToUtf8(bytes);
}

}  // namespace vellumkit
