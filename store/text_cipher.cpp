#include "store/text_cipher.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace vellumkit {

namespace {

// The combined key stream repeats every lcm(L, 256) positions; XOR-ing whole words of a
// precomputed period is much faster than working out each byte's key.
constexpr std::size_t kMaxPeriod = 1 << 20;

void EncryptBytewise(char* data, std::size_t size, std::string_view key, std::uint64_t position) {
  const std::uint64_t length = key.size();
  for (std::size_t k = 0; k < size; ++k, ++position) {
    const auto key_byte = static_cast<unsigned char>(key[position % length]);
    data[k] = static_cast<char>(static_cast<unsigned char>(data[k]) ^ key_byte ^
                                static_cast<unsigned char>(position & 0xFF));
  }
}

}  // namespace

void EncryptInPlace(char* data, std::size_t size, std::string_view key,
                    std::uint64_t first_position) {
  const std::size_t period = std::lcm<std::size_t>(key.size(), 256);
  if (size < 4 * period || period > kMaxPeriod) {
    EncryptBytewise(data, size, key, first_position);
    return;
  }
  // Every block below starts a whole number of periods after data[0].
  std::vector<char> stream(period, 0);
  EncryptBytewise(stream.data(), stream.size(), key, first_position);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = std::min(period, size - done);
    char* out = data + done;
    const char* in = stream.data();
    std::size_t k = 0;
    for (; k + 8 <= n; k += 8) {
      std::uint64_t a, b;
      std::memcpy(&a, out + k, 8);
      std::memcpy(&b, in + k, 8);
      a ^= b;
      std::memcpy(out + k, &a, 8);
    }
    for (; k < n; ++k) out[k] ^= in[k];
    done += n;
  }
}

std::string EncryptText(std::string_view text, std::string_view key) {
  std::string result(text);
  EncryptInPlace(result.data(), result.size(), key);
  return result;
}

}  // namespace vellumkit
