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

// How far `text` is well-formed UTF-8 from its start, and whether that stretch holds a
// character beyond ASCII. Runs of ASCII, most of any text, are skipped 16 bytes at a time.
struct Utf8Span {
  std::size_t length;
  bool beyond_ascii;
};
Utf8Span WellFormedUtf8Span(std::string_view text);
// Whether every byte of `text` is ASCII, which reads the same in every code page.
bool IsAscii(std::string_view text);

// Whether `bytes` is the start of a well-formed character cut off before its end.
bool IsCutUtf8Character(std::string_view bytes);

// The character that ends right before byte `position`; nothing at the start of the text or
// after a byte that ends no well-formed character.
std::optional<Utf8Character> DecodeUtf8Before(std::string_view text, std::size_t position);

}  // namespace vellumkit
