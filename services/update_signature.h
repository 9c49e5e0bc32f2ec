#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace vellumkit {

// A published program file is the program followed by the publisher's detached Ed25519
// signature of it.
inline constexpr std::size_t kSignatureBytes = 64;
using PublisherKey = std::array<unsigned char, 32>;

// A public key written as 64 hexadecimal digits or in base64 (44 characters, the last
// one "="); nothing for any other text.
std::optional<PublisherKey> ParsePublisherKey(std::string_view text);

enum class SignatureCheck {
  kValid,
  kTooShort,  // not even a whole signature
  kWrong,     // not signed by this publisher, or changed since
};
SignatureCheck CheckSignature(std::string_view signed_file, const PublisherKey& publisher);

// The program inside a signed file: everything before its signature.
std::string_view SignedProgram(std::string_view signed_file);

}  // namespace vellumkit
