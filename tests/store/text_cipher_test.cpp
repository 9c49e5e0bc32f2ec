/*
 * Checks EncryptText against the rule that the byte at position i is XORed with key byte i modulo
 * the key length and with the low eight bits of i, where positions start at 1 unless told
 * otherwise. Short cases state the expected bytes by hand. Longer ones compare against Reference,
 * which applies the rule one byte at a time, or encipher twice to get the text back.
 */
#include "store/text_cipher.h"

#include <gtest/gtest.h>

#include <random>

#include "support/notes.h"

namespace vellumkit {
namespace {

using testing::Enciphered;

// `first` is the position of the first byte, and the key must not be empty because its size is a
// divisor.
std::string Reference(std::string_view text, std::string_view key, std::uint64_t first = 1) {
  std::string out(text);
  for (std::size_t k = 0; k < out.size(); ++k) {
    const std::uint64_t i = first + k;
    out[k] = static_cast<char>(static_cast<unsigned char>(out[k]) ^
                               static_cast<unsigned char>(key[i % key.size()]) ^ (i & 0xFF));
  }
  return out;
}

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

TEST(EncryptText, FirstByteUsesTheSecondKeyByteAndItsPosition) {
  EXPECT_EQ(Enciphered("AB", "xy"), std::string({char('A' ^ 'y' ^ 1), char('B' ^ 'x' ^ 2)}));
  EXPECT_EQ(Enciphered("", "key"), "");
}

TEST(EncryptText, OneByteKeyServesEveryPosition) {
  const std::string zeros(3, '\0');
  EXPECT_EQ(Enciphered(zeros, "k"), std::string({char('k' ^ 1), char('k' ^ 2), char('k' ^ 3)}));
}

TEST(EncryptText, PositionCounterWrapsEvery256Bytes) {
  const std::string text(300, '\0');
  const std::string out = Enciphered(text, "k");
  EXPECT_EQ(out[256], out[0]);  // positions 257 and 1 both combine with 1
}

TEST(EncryptText, RoundTripsAnyBytes) {
  // Enciphering twice cancels out, since both passes XOR the same key byte and counter at a
  // position.
  const std::string text = RandomBytes(20000, 1) + std::string(100, '\0');
  for (std::string_view key : {"a", "pass word", "\xE9t\xE9", "0123456789abcdefghij"}) {
    EXPECT_EQ(Enciphered(Enciphered(text, key), key), text) << key;
  }
}

TEST(EncryptText, BlockwiseMatchesTheByteRule) {
  const std::string text = RandomBytes(300000, 2);
  for (std::size_t length : {1u, 2u, 3u, 7u, 16u, 255u, 256u, 300u, 5000u}) {
    const std::string key = RandomBytes(length, static_cast<unsigned>(length));
    // 2^33 + 3 needs more than 32 bits: cut to 32 it becomes 3, which picks key byte 3 of a 7-byte
    // key instead of byte 4.
    for (std::uint64_t first : {1ull, 2ull, 5137ull, (1ull << 33) + 3}) {
      std::string out = text;
      EncryptText(out.data(), out.size(), key, first);
      ASSERT_EQ(out, Reference(text, key, first)) << "key length " << length << " at " << first;
    }
  }
}

TEST(EncryptText, DifferentKeyChangesExactlyThePositionsItSelects) {
  const std::string text(40, 'x');
  const std::string a = Enciphered(text, "abcd");
  const std::string b = Enciphered(text, "abXd");  // third key byte differs
  for (std::size_t k = 0; k < text.size(); ++k) {
    const std::size_t i = k + 1;
    EXPECT_EQ(a[k] != b[k], i % 4 == 2) << "position " << i;
  }
}

}  // namespace
}  // namespace vellumkit
