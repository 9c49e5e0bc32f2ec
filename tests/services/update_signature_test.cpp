/*
 * Fixes what the update check accepts as a publisher key, a signed file, and a publishable name
 * and version. A signed file is a text statement closed by an empty line, then the program, then a
 * signature of fixed length at the end. TestPublisher makes such files with its own key, and the
 * tests damage them or sign incomplete content to see which SignatureCheck value comes back. The
 * cases together show the order of the checks: length first, then signature, then statement.
 */
#include "services/update_signature.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <cctype>
#include <string>

#include "services/test_publisher.h"

namespace vellumkit {
namespace {

using testing::TestPublisher;
using namespace std::string_view_literals;

std::string Hex(const PublisherKey& key) {
  // sodium_bin2hex() also writes a closing zero byte, so the buffer is one longer than the two
  // digits per key byte; pop_back() drops that zero again.
  std::string hex(2 * key.size() + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), key.data(), key.size());
  hex.pop_back();
  return hex;
}

std::string Base64(const PublisherKey& key) {
  // The encoded length counts the closing zero as well: a 32-byte key gives 43 characters, one "="
  // and the zero, 45 in all.
  std::string text(sodium_base64_ENCODED_LEN(key.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), key.data(), key.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

TEST(UpdateSignature, PublicKeyInHexOrBase64) {
  const TestPublisher publisher;
  const std::string hex = Hex(publisher.Key());
  std::string upper = hex;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Both cases of hex digits and the Base64 form must give the same key.
  for (const std::string& text : {hex, upper, Base64(publisher.Key())}) {
    EXPECT_EQ(ParsePublisherKey(text), publisher.Key()) << text;
  }

  const std::string base64 = Base64(publisher.Key());
  // Near misses of the two forms: one digit too few or too many, or the right length with one
  // character outside the alphabet. The ":" is the character right after "9", which a loose range
  // test would let through.
  const std::string refused[] = {
      "",
      hex.substr(1),
      hex + "0",
      "g" + hex.substr(1),
      " " + hex.substr(1),
      hex.substr(0, 62) + ":0",
      base64.substr(0, 43),        // without its "="
      base64.substr(0, 43) + "A",  // a 33rd byte instead of the "="
      "*" + base64.substr(1),
      base64.substr(0, 42) + "-=",  // the URL-safe alphabet
  };
  for (const std::string& text : refused) {
    EXPECT_FALSE(ParsePublisherKey(text).has_value()) << '"' << text << '"';
  }
}

TEST(UpdateSignature, OnlyTheUnchangedFileOfThePublisherChecksOut) {
  const TestPublisher publisher, someone_else;
  const std::string program = "#!/bin/sh\necho new version\n";
  const std::string signed_file = publisher.Signed(program, "1.3", "vellumkit");
  // Spells out the layout byte for byte. The signature is taken from the file itself, so this line
  // fixes its place and length, not its value.
  ASSERT_EQ(signed_file, "vellumkit update 1\nname vellumkit\nversion 1.3\n\n" + program +
                             signed_file.substr(signed_file.size() - kSignatureBytes));
  const CheckedUpdate checked = CheckSignature(signed_file, publisher.Key());
  ASSERT_EQ(checked.check, SignatureCheck::kValid);
  EXPECT_EQ(checked.update.name, "vellumkit");
  EXPECT_EQ(checked.update.version, "1.3");
  EXPECT_EQ(checked.update.program, program);
  // An empty program is still a whole statement with a valid signature.
  EXPECT_EQ(CheckSignature(publisher.Signed(""), publisher.Key()).check, SignatureCheck::kValid);

  const auto check = [&](const std::string& published) {
    return CheckSignature(published, publisher.Key()).check;
  };
  EXPECT_EQ(CheckSignature(signed_file, someone_else.Key()).check, SignatureCheck::kWrong);
  EXPECT_EQ(check(someone_else.Signed(program)), SignatureCheck::kWrong);
  // Every byte counts: the statement's (its name and version among them), the program's and
  // the signature's.
  for (std::size_t at = 0; at < signed_file.size(); ++at) {
    std::string changed = signed_file;
    changed[at] ^= 0x01;
    EXPECT_EQ(check(changed), SignatureCheck::kWrong) << at;
  }
  // With the last byte gone, the bytes taken for the signature start one place too early; with the
  // first gone, the signature is whole but the signed content is not.
  EXPECT_EQ(check(signed_file.substr(0, signed_file.size() - 1)), SignatureCheck::kWrong);
  EXPECT_EQ(check(signed_file.substr(1)), SignatureCheck::kWrong);
  const std::size_t program_at = signed_file.find(program);
  EXPECT_EQ(check(signed_file.substr(0, program_at) + "extra" + signed_file.substr(program_at)),
            SignatureCheck::kWrong);

  // 63 bytes cannot hold a signature, which is reported apart from a signature that does not
  // match.
  EXPECT_EQ(check(signed_file.substr(signed_file.size() - 63)), SignatureCheck::kTooShort);
  EXPECT_EQ(check(""), SignatureCheck::kTooShort);
}

// SignedAsIs() signs the content without adding a statement. The signature is therefore good in
// each case, and the refusal can only come from the statement.
TEST(UpdateSignature, ASignatureWithoutAWholeStatementIsRefused) {
  const TestPublisher publisher;
  // Written as two literals because "E" is a hex digit and would otherwise be read as part of the
  // \x7f escape.
  const std::string program =
      "\x7f"
      "ELF program";
  const std::string refused[] = {
      program,  // the program alone, as builds were signed before they stated what they are
      "",
      "vellumkit update 1\nname vellumkit\nversion 1.3\n" + program,  // no empty line
      "vellumkit update 2\nname vellumkit\nversion 1.3\n\n" + program,
      "vellumkit update 1\nversion 1.3\nname vellumkit\n\n" + program,
      "vellumkit update 1\nname \nversion 1.3\n\n" + program,
      "vellumkit update 1\nname vellumkit\nversion \n\n" + program,
      "vellumkit update 1\nname vellumkit\nversion 1.3beta\n\n" + program,
      "vellumkit update 1\nname vellumkit\nversion 0\n\n" + program,
      "vellumkit update 1\nname vellumkit\r\nversion 1.3\r\n\r\n" + program,
      "vellumkit update 1\r\nname vellumkit\nversion 1.3\n\n" + program,
      "Vellumkit update 1\nname vellumkit\nversion 1.3\n\n" + program,
  };
  for (const std::string& content : refused) {
    EXPECT_EQ(CheckSignature(publisher.SignedAsIs(content), publisher.Key()).check,
              SignatureCheck::kNoStatement)
        << content;
  }
}

TEST(UpdateSignature, PublishableNamesAndVersions) {
  for (const std::string_view name : {"vellumkit", "my notes", "notes-2", "n\xc3\xb6tes"}) {
    EXPECT_TRUE(IsPublishableName(name)) << name;
  }
  // The sv suffix keeps the full length of "nul\0x"; made from a plain literal, the view would end
  // at the zero byte and hold the acceptable name "nul".
  for (const std::string_view name :
       {""sv, "a\nb"sv, "a\rb"sv, "tab\there"sv, "nul\0x"sv, "del\x7f"sv}) {
    EXPECT_FALSE(IsPublishableName(name)) << name;
  }
  // Digits with at most one point, which may come first or last, as long as the value is not zero.
  for (const std::string_view version : {"1.3", "2", "10.25", "0.1", ".5", "1."}) {
    EXPECT_TRUE(IsPublishableVersion(version)) << version;
  }
  for (const std::string_view version :
       {"", "0", "0.0", ".", "1.2.3", "1,3", "-1", "+1", " 1.3", "1.3 ", "1e3", "v1.3", "1.3\n"}) {
    EXPECT_FALSE(IsPublishableVersion(version)) << version;
  }
}

}  // namespace
}  // namespace vellumkit
