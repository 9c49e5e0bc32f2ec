#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vellumkit {

// Enciphers and deciphers alike, in place: byte i (counted from 1) of the whole text is
// combined with key byte (i mod L) + 1 and with the low 8 bits of i. `data` holds `size`
// bytes of the text from position `first_position` on, so that a long text can pass piece
// by piece. The key must not be empty.
void EncryptText(char* data, std::size_t size, std::string_view key,
                 std::uint64_t first_position = 1);

// The combined key stream of a key, laid out once: it repeats every lcm(L, 256) positions,
// so that combining a piece with it is a pass of whole words.
class KeyStream {
 public:
  // Pieces of up to `window` bytes at any position lie in the stream whole. Not usable when
  // the key's stream repeats too seldom to be laid out.
  KeyStream(std::string_view key, std::size_t window);
  bool Usable() const { return !m_stream.empty(); }

  // EncryptText of at most `window` bytes.
  void Combine(char* data, std::size_t size, std::uint64_t first_position) const;
  // How many of the `size` enciphered bytes (at most `window`) are left when those at the
  // end that decipher to spaces are left off, without deciphering any.
  std::size_t LengthWithoutTrailingSpaces(const char* data, std::size_t size,
                                          std::uint64_t first_position) const;

 private:
  const char* At(std::uint64_t position) const { return m_stream.data() + position % m_period; }

  std::size_t m_period;
  std::string m_stream;  // the stream from position 0 on, a window longer than the period
};

}  // namespace vellumkit
