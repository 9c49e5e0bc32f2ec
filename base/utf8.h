#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumkit {

// Appends the UTF-8 bytes of a code point (U+0000 to U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

// One character of UTF-8 text and the number of bytes it takes.
struct Utf8Character {
  char32_t code_point;
  std::size_t length;
};

// The character that starts at `position`; nothing when the bytes there are not well-formed
// UTF-8 (a stray or cut-off byte, an overlong form, a surrogate, a value past U+10FFFF).
std::optional<Utf8Character> DecodeUtf8At(std::string_view text, std::size_t position);

// Whether all of `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace vellumkit
