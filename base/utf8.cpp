/*
 * Encodes and decodes single UTF-8 characters and builds the checks on longer texts from that.
 * DecodeUtf8At alone decides what is well-formed; the span scan, the cut-off test and the backward
 * decoder call it, so a change to its rules reaches them too. No state is kept between calls.
 */
#include "base/utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumkit {

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::optional<Utf8Character> DecodeUtf8At(std::string_view text, std::size_t position) {
  // `position` must lie below text.size(), since this byte is read before the length is checked.
  const auto lead = static_cast<unsigned char>(text[position]);
  if (lead < 0x80) return Utf8Character{lead, 1};
  const std::size_t length = (lead >> 5) == 0x6    ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || position + length > text.size()) return std::nullopt;
  // Shifting 0x7F by the length leaves the lead byte's payload bits, 0x0F for three bytes. E2 82
  // AC gives 2, then 0x82, then 0x20AC.
  char32_t c = lead & (0x7F >> length);
  for (std::size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[position + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  // The shortest form only, and only what Unicode assigns to characters.
  constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // kLeast is indexed by length, so C0 80, which decodes to 0, falls below the 0x80 that two bytes
  // must reach.
  if (c < kLeast[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Utf8Character{c, length};
}

namespace {

// Whether the 16 bytes at `bytes` are all ASCII, in one test where the processor has one.
inline bool SixteenAscii(const char* bytes) {
#if defined(__SSE2__)
  // Gathers the top bit of each byte into a mask; this load needs no alignment.
  return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes))) == 0;
#else
  std::uint64_t words[2];
  std::memcpy(words, bytes, sizeof words);
  return ((words[0] | words[1]) & 0x8080808080808080u) == 0;
#endif
}

}  // namespace

Utf8Span WellFormedUtf8Span(std::string_view text) {
  Utf8Span span{0, false};
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    while (i + 16 <= size && SixteenAscii(text.data() + i)) i += 16;
    if (i >= size) break;
    // Here either a byte beyond ASCII lies within the next 16 or fewer than 16 remain, so go on by
    // one byte and try the wide test again.
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const auto c = DecodeUtf8At(text, i);
    if (!c) break;
    span.beyond_ascii = true;
    i += c->length;
  }
  span.length = std::min(i, size);
  return span;
}

bool IsAscii(std::string_view text) {
  std::size_t i = 0;
  while (i + 16 <= text.size() && SixteenAscii(text.data() + i)) i += 16;
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

bool IsValidUtf8(std::string_view text) { return WellFormedUtf8Span(text).length == text.size(); }

bool IsCutUtf8Character(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > 3) return false;
  // Filled up with the smallest continuation bytes that keep it well-formed, if any do.
  for (const char filler : {'\x80', '\x90', '\xA0'}) {
    // Three fillers are needed: E0 is well-formed only with A0 or more next, F0 only with 90 or
    // more, while ED and F4 need a low one such as 80.
    std::string whole(bytes);
    while (whole.size() < 4) whole += filler;
    const auto c = DecodeUtf8At(whole, 0);
    // A length within bytes.size() means the first character was already whole, so nothing was
    // cut.
    if (c && c->length > bytes.size()) return true;
  }
  return false;
}

std::optional<Utf8Character> DecodeUtf8Before(std::string_view text, std::size_t position) {
  std::size_t start = position;
  while (start > 0 && position - start < 4) {
    --start;
    if ((static_cast<unsigned char>(text[start]) & 0xC0) != 0x80) break;
  }
  if (start == position) return std::nullopt;
  const auto c = DecodeUtf8At(text, start);
  // For "A" and a stray 80 after it, the walk back stops at "A", whose length of 1 does not reach
  // `position`.
  if (!c || start + c->length != position) return std::nullopt;
  return c;
}

}  // namespace vellumkit
