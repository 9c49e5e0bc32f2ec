/*
 * Defines the signed form of an update, a short text statement followed by the program's bytes,
 * and checks it with libsodium. SignedContent builds that form and ReadStatement takes it apart,
 * so the two must change together. CheckSignature expects the signature behind the content and
 * verifies it before the statement is parsed.
 */
#include "services/update_signature.h"

#include <sodium.h>

#include "services/update_exchange.h"

namespace vellumkit {

namespace {

// These labels are part of the signed bytes: with any of them changed, updates signed earlier no
// longer parse and end as kNoStatement.
constexpr std::string_view kForm = "vellumkit update 1\n";
constexpr std::string_view kName = "name ";
constexpr std::string_view kVersion = "version ";

// Takes `prefix` off the front of `text`; false when `text` does not begin with it.
bool Take(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) return false;
  text.remove_prefix(prefix.size());
  return true;
}

// Takes the rest of the line off the front of `text`, and its line end.
std::optional<std::string_view> TakeLine(std::string_view& text) {
  const std::size_t end = text.find('\n');
  if (end == std::string_view::npos) return std::nullopt;
  const std::string_view line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return line;
}

// From "name abc", "version 1.5" and an empty line after the form line, this yields "abc", "1.5"
// and all that follows. The program's bytes are not examined, so they may hold line ends or be
// missing altogether.
std::optional<SignedUpdate> ReadStatement(std::string_view content) {
  if (!Take(content, kForm) || !Take(content, kName)) return std::nullopt;
  const std::optional<std::string_view> name = TakeLine(content);
  if (!name || !IsPublishableName(*name) || !Take(content, kVersion)) return std::nullopt;
  const std::optional<std::string_view> version = TakeLine(content);
  if (!version || !IsPublishableVersion(*version) || !Take(content, "\n")) return std::nullopt;
  return SignedUpdate{*name, *version, content};
}

}  // namespace

std::optional<PublisherKey> ParsePublisherKey(std::string_view text) {
  if (sodium_init() < 0) return std::nullopt;
  // The macro counts a closing NUL, hence the 1 taken off: a 32-byte key is 44 characters in
  // base64 and 64 in hex, so the length alone tells the two apart.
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
  // The length test still matters after a successful decoding: 44 base64 characters ending in "=="
  // hold only 31 bytes.
  if (failed != 0 || length != key.size()) return std::nullopt;
  return key;
}

bool IsPublishableName(std::string_view name) {
  if (name.empty()) return false;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    // A line end inside the name would cut its line short in ReadStatement; bytes from 0x80 up
    // pass, so UTF-8 names work.
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool IsPublishableVersion(std::string_view version) {
  std::size_t points = 0;
  std::size_t digits = 0;
  for (const char c : version) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  // "7", "1.5" and ".5" pass; ".", "1.2.3" and "0.0" do not. Zero is excluded because ReadNumber
  // also returns it for text without a number.
  return digits > 0 && points <= 1 && ReadNumber(version) > 0;
}

// The arguments are not checked here: a name or version that fails the tests above gives content
// that ReadStatement refuses even when correctly signed.
std::string SignedContent(std::string_view name, std::string_view version,
                          std::string_view program) {
  std::string content;
  // The 3 stands for the line ends: one after the name, two after the version.
  content.reserve(kForm.size() + kName.size() + name.size() + kVersion.size() + version.size() + 3 +
                  program.size());
  content.append(kForm).append(kName).append(name).append("\n");
  content.append(kVersion).append(version).append("\n\n").append(program);
  return content;
}

CheckedUpdate CheckSignature(std::string_view published, const PublisherKey& publisher) {
  if (published.size() < kSignatureBytes) return {SignatureCheck::kTooShort, {}};
  // Without a working libsodium nothing can be verified, so the update counts as wrongly signed.
  if (sodium_init() < 0) return {SignatureCheck::kWrong, {}};
  const std::string_view content = published.substr(0, published.size() - kSignatureBytes);
  const auto* signature = reinterpret_cast<const unsigned char*>(published.data() + content.size());
  if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(content.data()),
                                  content.size(), publisher.data()) != 0) {
    return {SignatureCheck::kWrong, {}};
  }
  // Only what the publisher signed is read.
  const std::optional<SignedUpdate> update = ReadStatement(content);
  if (!update) return {SignatureCheck::kNoStatement, {}};
  return {SignatureCheck::kValid, *update};
}

}  // namespace vellumkit
