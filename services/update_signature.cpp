#include "services/update_signature.h"

#include <sodium.h>

#include <algorithm>

namespace vellumkit {

std::optional<PublisherKey> ParsePublisherKey(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  constexpr std::size_t kBase64Length =
      sodium_base64_ENCODED_LEN(sizeof(PublisherKey), sodium_base64_VARIANT_ORIGINAL) - 1;
  PublisherKey key{};
  std::size_t length = 0;
  int failed = -1;  // libsodium refuses a text that it cannot read to its end
  if (text.size() == 2 * key.size()) {
    failed =
        sodium_hex2bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length, nullptr);
  } else if (text.size() == kBase64Length) {
    failed = sodium_base642bin(key.data(), key.size(), text.data(), text.size(), nullptr, &length,
                               nullptr, sodium_base64_VARIANT_ORIGINAL);
  }
  if (failed != 0 || length != key.size()) return std::nullopt;
  return key;
}

SignatureCheck CheckSignature(std::string_view signed_file, const PublisherKey& publisher) {
  if (signed_file.size() < kSignatureBytes) return SignatureCheck::kTooShort;
  if (sodium_init() < 0) return SignatureCheck::kWrong;
  const std::string_view program = SignedProgram(signed_file);
  const auto* signature =
      reinterpret_cast<const unsigned char*>(signed_file.data() + program.size());
  const int verified =
      crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(program.data()),
                                  program.size(), publisher.data());
  return verified == 0 ? SignatureCheck::kValid : SignatureCheck::kWrong;
}

std::string_view SignedProgram(std::string_view signed_file) {
  return signed_file.substr(0, signed_file.size() - std::min(signed_file.size(), kSignatureBytes));
}

}  // namespace vellumkit
