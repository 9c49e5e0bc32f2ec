/*
 * XORs text with a repeating key and with the low byte of each position, so the same pass
 * enciphers and deciphers. Short texts go byte by byte; long ones go through a key stream laid out
 * once and applied eight bytes at a time. Both ways give the same bytes, because each depends only
 * on the absolute position.
 */
#include "store/text_cipher.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumkit {

namespace {

// The combined key stream repeats every lcm(L, 256) positions; XOR-ing whole words of a
// precomputed period is much faster than working out each byte's key.
constexpr std::size_t kMaxPeriod = 1 << 20;

// With the key "abc", position 1 takes key[1], 'b' (0x62), and XORs it with 1, which gives 0x63.
void EncryptBytewise(char* data, std::size_t size, std::string_view key, std::uint64_t position) {
  const std::uint64_t length = key.size();
  for (std::size_t k = 0; k < size; ++k, ++position) {
    const auto key_byte = static_cast<unsigned char>(key[position % length]);
    data[k] = static_cast<char>(static_cast<unsigned char>(data[k]) ^ key_byte ^
                                static_cast<unsigned char>(position & 0xFF));
  }
}

}  // namespace

KeyStream::KeyStream(std::string_view key, std::size_t window)
    : m_period(std::lcm<std::size_t>(key.size(), 256)) {
  // The stream stays empty, which is what Usable reports. A key of 4097 bytes would repeat only
  // after 1,048,832 positions, above the limit of 1,048,576.
  if (m_period > kMaxPeriod) return;
  m_stream.assign(m_period + window, '\0');
  // Enciphering zeros leaves the bare stream, since 0 XOR x is x.
  EncryptBytewise(m_stream.data(), m_stream.size(), key, 0);
}

void KeyStream::Combine(char* data, std::size_t size, std::uint64_t first_position) const {
  const char* stream = At(first_position);
  std::size_t k = 0;
  for (; k + 8 <= size; k += 8) {
    std::uint64_t a, b;
    // memcpy, because neither pointer need be aligned for a 64-bit word.
    std::memcpy(&a, data + k, 8);
    std::memcpy(&b, stream + k, 8);
    a ^= b;
    std::memcpy(data + k, &a, 8);
  }
  for (; k < size; ++k) data[k] ^= stream[k];
}

std::size_t KeyStream::LengthWithoutTrailingSpaces(const char* data, std::size_t size,
                                                   std::uint64_t first_position) const {
  // A byte deciphers to a space where it differs from the stream by a space.
  const char* stream = At(first_position);
  std::size_t end = size;
#if defined(__SSE2__)
  const __m128i spaces = _mm_set1_epi8(' ');
  // Whole blocks of spaces go first. Of 40 bytes with 20 spaces at the end, one block brings `end`
  // to 24, the next is mixed and stops the loop, and the byte loop below ends at 20.
  while (end >= 16) {
    const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + end - 16));
    const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stream + end - 16));
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_xor_si128(text, key), spaces)) != 0xFFFF) break;
    end -= 16;
  }
#endif
  while (end > 0 && (data[end - 1] ^ stream[end - 1]) == ' ') --end;
  return end;
}

void EncryptText(char* data, std::size_t size, std::string_view key, std::uint64_t first_position) {
  const std::size_t period = std::lcm<std::size_t>(key.size(), 256);
  // The stream costs two periods to lay out, so it is built only for four or more: from 3072 bytes
  // on for a key of 3.
  if (size < 4 * period || period > kMaxPeriod) {
    EncryptBytewise(data, size, key, first_position);
    return;
  }
  const KeyStream stream(key, period);
  for (std::size_t done = 0; done < size; done += period) {
    stream.Combine(data + done, std::min(period, size - done), first_position + done);
  }
}

}  // namespace vellumkit
