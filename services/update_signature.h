#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellumkit {

// A published program file states the program's name and version ahead of the program,
// and ends in the publisher's Ed25519 signature (libsodium's detached signature) of every
// byte before it:
//
//   "vellumkit update 1\n" "name " NAME "\n" "version " VERSION "\n" "\n" PROGRAM SIGNATURE
//
// so that a signed build is taken only for the program and the version it was signed as.
inline constexpr std::size_t kSignatureBytes = 64;
using PublisherKey = std::array<unsigned char, 32>;

// A public key written as 64 hexadecimal digits or in base64 (44 characters, the last
// one "="); nothing for any other text.
std::optional<PublisherKey> ParsePublisherKey(std::string_view text);

// Whether a name or a version can be stated: a name of printable characters (bytes from 128
// on included), a version of digits with at most one point that reads as more than 0, such
// as "1.3".
bool IsPublishableName(std::string_view name);
bool IsPublishableVersion(std::string_view version);

// What the publisher signs: the statement of `name` and `version`, then the program. Both
// must be publishable.
std::string SignedContent(std::string_view name, std::string_view version,
                          std::string_view program);

// What a published file says of itself, read only once its signature checked out.
struct SignedUpdate {
  std::string_view name;
  std::string_view version;
  std::string_view program;
};

enum class SignatureCheck {
  kValid,
  kTooShort,     // not even a whole signature
  kWrong,        // not signed by this publisher, or changed since
  kNoStatement,  // signed, but without a statement of name and version
};
struct CheckedUpdate {
  SignatureCheck check;
  SignedUpdate update;  // for kValid
};
CheckedUpdate CheckSignature(std::string_view published, const PublisherKey& publisher);

}  // namespace vellumkit
